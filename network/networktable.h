// What the network window shows, in plain C++: the table of the riser
// network's sections with the building's total load and flow, the list of
// the pipe libraries, the caption, the checks of the two setting boxes, the
// printout's header and footer and the lines of the error list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "network/sections.h"
#include "pipelib/pipefiles.h"
#include "sheets/sheetrecords.h"

namespace tervan {

// The columns of the section table.
enum SectionCol : int {
    kColOrdinal = 1,
    kColStart = 2,
    kColSlash = 3,
    kColEnd = 4,
    kColLength = 5,
    kColOtherEqLength = 17, // columns 5 to 17: the section's figures
    kColLoad = 18,
    kColBody = 19,
    kColSize = 20,
    kSectionCols = 20,
};
inline constexpr int kSectionFigures = kColOtherEqLength - kColLength + 1;
inline constexpr int kSectionGridRows = 50;

// One row of the table.
struct SectionRow {
    int ordinal = 0;
    std::string start; // trimmed
    std::string end;   // trimmed
    // columns 5 to 17: length, elbows, 90° bends, the eight fitting counts,
    // the other drop (mm water column) and its equivalent length (m)
    std::array<double, kSectionFigures> figures{};
    std::optional<double> load; // column 18 with «ΝΑΙ» in 19: the level's body
    std::string size;           // column 20, the nominal size (empty: none)
};

struct NetworkTable {
    std::vector<SectionRow> rows;
    double totalLoad = 0;        // column 18 summed as shown, kcal/h
    double loopsFlow = 0;        // the loops' total flow, l/h
    std::int16_t sheetCount = 0; // the sheets stored
    // One heated level: the four sections of its network as read now (the
    // calculation merges them into one in the file).
    std::optional<std::vector<FloorRecord>> levelSections;
};

// The table of the final section file of the set (ChooseNetworkSet: the
// file the calculation works on); for one heated level the one row
// "ANT/ANT" of the end-feed file carrying every loop's load.  A missing or
// empty file gives no rows; the totals still come.
NetworkTable ReadNetworkTable(const std::filesystem::path &folder, bool singleLevel, SectionFileSet set);
// The same table of the stored sheets and the final section file of the
// set, read already (for one heated level the end-feed file's sections).
NetworkTable NetworkTableOf(const std::vector<SheetRecord> &sheets, std::vector<FloorRecord> finalSections,
                            bool singleLevel);

// The caption of the window for the boiler's place (-1 below the levels,
// n on level n, above the top beyond `levelCount`) and the pump side.
std::string NetworkCaption(std::int16_t boilerLevel, std::int16_t levelCount, const std::string &pumpSide);

// --- pipe libraries -----------------------------------------------------------

// The libraries themselves are listed by pipelib (ListPipeLibraries).

// The list entry opened when the window opens: the twelfth, the first when
// there are fewer; -1 with none.
int OpeningLibraryEntry(const PipeLibraryListing &listing);

// A fingerprint of a file's bytes (empty when it is missing), to tell
// whether the pipe editor changed a library.
std::string FileFingerprint(const std::filesystem::path &path);

// --- the setting boxes --------------------------------------------------------

bool MeanTempAccepted(double celsius);    // 50 to 90 °C
bool MeanVelocityAccepted(double metres); // 0.2 to 3.0 m/s

// --- the error list -------------------------------------------------------------

// --- the printout -----------------------------------------------------------------

struct SectionPrintTexts {
    std::string designer;
    std::string studyTitle;
    std::string meanTemp; // the boxes' texts as they are when printing
    std::string meanVelocity;
    std::string load;     // TxtLoaD
    std::string flow;     // TxtFlow
    std::string pumpFlow; // empty unless results are shown
    std::string pumpHead;
};

// The centred lines of the page header and of the page footer.
std::vector<std::string> SectionPrintHeader(const SectionPrintTexts &t, const Separators &seps);
std::vector<std::string> SectionPrintFooter(const SectionPrintTexts &t, const Separators &seps);

} // namespace tervan
