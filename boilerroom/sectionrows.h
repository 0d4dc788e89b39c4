// The boiler room's table of the riser network: one row per section of the
// final section file, with the results the network calculation wrote back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "network/sections.h"

namespace tervan {

inline constexpr int kSectionColumns = 12;
inline constexpr int kSectionRowsLaidOut = 20;

struct Rgb {
    int r, g, b;
};

struct SectionColumn {
    double widthChars;                // in the grid's character widths
    std::vector<std::string> heading; // its lines
    bool number;                      // a number cell (right-aligned)
    Rgb background;
};

// The twelve columns: widths, heading lines, kinds and colours.
const std::array<SectionColumn, kSectionColumns> &SectionColumns();

// The section files the boiler position reads: the network's set
// (ChooseNetworkSet), the intermediate-feed one for a boiler on a level in
// between.
SectionFileSet BoilerSectionSet(std::int16_t levelCount, std::int16_t boilerLevel);

using Spread2Row = std::array<std::string, kSectionColumns>;

// The table's texts: at least 20 rows, one per whole record of the section
// file (read-only; a missing file is never created), and "ANT" preset in
// row 1, column 2.  Numbers with the separators: the section number whole,
// the others with 2 decimals (a negative value keeps its sign).  Columns 6
// and 7 only for a section that carries a level's body; columns 8 to 12
// only for a section with results.  With the section file that could not
// be read, or held a value that is not a number (a damaged file), the rows
// are all empty but for "ANT" and `unreadable` names it.
struct SectionTable {
    std::vector<Spread2Row> rows;
    std::optional<std::string> unreadable;
};
SectionTable ReadSectionTable(const std::filesystem::path &folder, std::int16_t levelCount,
                              std::int16_t boilerLevel, const Separators &seps);
// The same of that file's sections read already (none: it could not be
// read).
SectionTable SectionTableOf(const std::optional<std::vector<FloorRecord>> &sections, std::int16_t levelCount,
                            std::int16_t boilerLevel, const Separators &seps);

} // namespace tervan
