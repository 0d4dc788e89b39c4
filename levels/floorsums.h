// The sums of a level's loops over the study's sheets, the splitting of a
// level's loop list, and the small helpers of the level records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "sheets/lowtempcheck.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// The study's stored sheets as the levels read them, taken in one read of
// "SHEETS.TMP" and "LOOPS.TMP" (missing files read as empty, nothing is
// created).
struct StudySheets {
    std::vector<SheetRecord> sheets; // record n - 1 = sheet record n
    struct LoopRow {
        std::int16_t sheet = 0;
        bool hasBody = false; // a body number in its first column
    };
    std::vector<LoopRow> loopRows;

    static StudySheets Read(const std::filesystem::path &folder);
    // The same of the two files read already (ReadStoredSheets,
    // ReadStoredLoops).
    static StudySheets Of(std::vector<SheetRecord> sheets, const std::vector<LoopRecord> &loops);
    std::int16_t SheetCount() const { return static_cast<std::int16_t>(sheets.size()); }

    // The sheet records carrying a sheet number, in file order.
    const std::vector<size_t> &RecordsOf(std::int16_t sheet) const;
    // The bodies of a sheet's loop (see GetSheetLoopData).
    std::int16_t BodiesOf(std::int16_t sheet) const;

private:
    // built on first use from the records above (one pass each)
    void index() const;
    mutable bool indexed_ = false;
    mutable size_t indexedSheets_ = 0, indexedRows_ = 0;
    mutable std::unordered_map<std::int16_t, std::vector<size_t>> byNumber_;
    mutable std::unordered_map<std::int16_t, std::int16_t> bodies_;
};

// The numbers of a comma list in order: each piece read as a number and
// rounded to a whole number; an empty piece, or one outside the 16-bit
// range, gives 0.  A final comma ends the last piece; an empty list gives
// the single entry 0.
std::vector<std::int16_t> ParseCommaList(std::string_view list, const Separators &seps = kGreekSeparators);

// The loops of each level (record n = level n) that holds any, in level
// order: what the check at a lower supply temperature groups by.
std::vector<LoopGroup> LoopsByLevel(const std::vector<FloorRecord> &levels);

// The numbers as a comma list ("3,7,12"; none gives ""): what
// ParseCommaList reads back.
std::string JoinCommaList(const std::vector<std::int16_t> &numbers);

// The number of bodies of a sheet's loop: its rows with a body number, up
// to the first row of a later sheet.
std::int16_t GetSheetLoopData(const StudySheets &study, std::int16_t sheet);

// A loop's pressure-drop term [mm water column]: R x L + (2n + 13.5) x R
// + E x R, held in single precision.
float LoopDrop(const StudySheets &study, const SheetRecord &sheet);

struct SheetSums {
    float load = 0;
    float output = 0;
    float flow = 0;
    float maxDrop = 0;
    std::int16_t maxSheet = 0;
};

// The sums of the loops of a comma list: each entry adds every sheet
// record that carries its number (an entry listed twice counts twice); the
// largest drop and its sheet are the first met in list order.
SheetSums SumSheetsData(const StudySheets &study, std::string_view list);

// A node label aligned in three characters: "From Initial-To-Final" left-
// aligned (an end node), "From Final-To-Initial" right-aligned (a start
// node); any other mode gives the empty text.
std::string PadFloorLabel(std::string_view label, std::string_view mode);

// Zeroes the fittings, the flow and the results of a level record and
// blanks its nominal diameter; the name, the length and the rest stay.
void ResetAccessoryVariables(FloorRecord &rec);

} // namespace tervan
