// What the levels hand the network when the levels window ends: the
// building's level count, where the boiler stands and on which pipe the
// pump sits, the study subject, and for a single heated level its totals.
// The network reads nothing else of the levels.
#pragma once

#include <cstdint>
#include <string>

namespace tervan {

// The totals of a single heated level over every stored loop: the sums of
// the loops' sheets, the largest loop drop and its sheet.  The levels'
// end command works them out, the levels keep them and the network's
// merged section takes them.
struct SingleLevelTotals {
    std::string AllLoopsList; // every stored sheet, as a comma list
    float AllLoopsLoad = 0;   // kcal/h
    float AllLoopsOutput = 0; // kcal/h
    float AllLoopsFlow = 0;   // l/h
    float MaxLoopPressure = 0;
    std::int16_t MaxLoopSheet = 0; // the sheet of MaxLoopPressure
};

struct LevelsHandover {
    std::int16_t LevelCount = 0;  // heated levels of the level file
    std::int16_t BoilerLevel = 0; // -1 below level 1, n on level n, N + 1 above the top
    std::string PumpSide;         // "Go" (supply pipe) or "Return"
    std::string StudyTitle;       // the study subject

    // one heated level: the network of the end command and its totals
    bool SingleLevelNetwork = false;
    SingleLevelTotals SingleLevel;
};

} // namespace tervan
