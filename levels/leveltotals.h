// The totals of each heated level over its loops, and the building's: the
// load (kcal/h), the emitted output (kcal/h), the water flow (l/h), the
// loops and the heating bodies.  They are the sums of the stored sheets the
// levels list, worked out again each time, never taken from the level
// records (which hold the sums as they were when the level was stored).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "foundation/texttable.h"
#include "levels/floorrecord.h"
#include "levels/floorsums.h"

namespace tervan {

struct LevelTotalsRow {
    std::int16_t level = 0; // its number (1 = the lowest heated level)
    double load = 0;        // kcal/h
    double output = 0;      // kcal/h
    double flow = 0;        // l/h
    int loops = 0;          // loops listed that are stored sheets
    int bodies = 0;         // heating bodies of those loops
};

struct LevelTotals {
    std::vector<LevelTotalsRow> levels; // in level order
    LevelTotalsRow building;            // the sum of the rows (level 0)
};

// Each level of `levels` (in file order, level n = record n) over the
// sheets of `study`.  A loop listed twice counts twice, as the level sums
// count it; a listed number with no stored sheet adds nothing.
LevelTotals TotalsPerLevel(const std::vector<FloorRecord> &levels, const StudySheets &study);

inline constexpr const char *kLevelTotalsTitle = "ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ";
inline constexpr const char *kBuildingRow = "ΚΤΙΡΙΟ";

// The table of `totals` as the levels window shows it and the study report
// prints it: a row per level, then the building's as the total row (none
// without levels); the loads in `units`, the numbers with `seps`.
TextTable LevelTotalsTextTable(const LevelTotals &totals, PowerUnits units, const Separators &seps);

} // namespace tervan
