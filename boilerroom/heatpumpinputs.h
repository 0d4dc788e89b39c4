// What the user typed for the move of the study to a heat pump, kept in a
// versioned side file of the study: the work side file "HEATPUMP.TMP" of
// the program folder while the study is open, "<name>.hpm" beside the saved
// set.  A study whose user never ran the check has no side file, so that its
// files are those of a program without this window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/heatpumpbodies.h"

namespace tervan {

inline constexpr const char *kHeatPumpFile = "HEATPUMP.TMP";
inline constexpr const char *kHeatPumpExtension = ".hpm";

struct HeatPumpInputs {
    double supply = 55;        // supply temperature of the loops, °C
    double loopDrop = 10;      // the loops' temperature drop at that supply, K
    double pumpDrop = 5;       // the heat pump's own drop, K
    double designOutdoor = -5; // design outdoor temperature, °C
    // the heat pump's capacity at two outdoor temperatures at that supply
    // (a maker's datasheet: at +7 °C and −7 °C), kW; 0 while not given
    double pointTemp1 = 7, pointPower1 = 0;
    double pointTemp2 = -7, pointPower2 = 0;
    double heatingLimit = 15; // outdoor temperature where the load ends, °C
    // the velocity limit of the loops' and sections' pipes, m/s; none: the
    // network settings' limit
    std::optional<double> velocityLimit;
    // a body short by less than this share of its load stays (%), as in
    // the check at a lower supply temperature; and what a replacing body
    // keeps of the installed one
    double tolerancePercent = 0;
    KeptDimension keep = KeptDimension::None;
    bool operator==(const HeatPumpInputs &) const = default;
};

// The bounds a box and the side file accept for each value.
struct HeatPumpBounds {
    double low, high;
};
inline constexpr HeatPumpBounds kSupplyBounds{25, 90};
inline constexpr HeatPumpBounds kDropBounds{1, 40};
inline constexpr HeatPumpBounds kOutdoorBounds{-40, 25};
inline constexpr HeatPumpBounds kPowerBounds{0, 100000};
inline constexpr HeatPumpBounds kVelocityBounds{0.1, 5};
inline constexpr HeatPumpBounds kToleranceBounds{0, 100};

// Whether the inputs hold together: each within its bounds, the two points
// at two outdoor temperatures, the heating limit above the design outdoor
// temperature and the loops' drop below the supply's rise over 20 °C.
// Empty when they do, else why not (Greek, for the user).
std::string HeatPumpInputsFault(const HeatPumpInputs &in);

// The side file's text and its reading; a text that is no side file of a
// version this program reads gives nothing.  Version 1 holds the entries
// of the first window; version 2 adds the tolerance and what a replacing
// body keeps ("tolerance", "keep length|height"), and is written only when
// one of them is not its default, so that a study that never used them is
// written as before.
std::string HeatPumpInputsBytes(const HeatPumpInputs &in);
std::optional<HeatPumpInputs> ParseHeatPumpInputs(std::string_view bytes);

// A side file read: nothing when there is none; `refused` when it is there
// but damaged, too large or of a later version, and `message` tells so
// (Greek, naming `file`): the window goes on with the defaults.
struct HeatPumpInputsRead {
    std::optional<HeatPumpInputs> inputs;
    bool refused = false;
    std::string message;
    std::string file; // the file named, of a refused one
    bool tooLarge = false;
};
HeatPumpInputsRead ReadHeatPumpInputsFile(const std::filesystem::path &file);
// The open study's side file in the program folder.
HeatPumpInputsRead ReadHeatPumpInputs(const std::filesystem::path &programFolder);
// The same for the open study saved as `studyFile` (its ".sht"; empty for a
// study never saved): a refused work file is the set's "<name>.hpm", which
// the open copied as it was, and is named so; without a work file a
// "<name>.hpm" beside the set that the open left behind (too large, or one
// that cannot be read) is told too.
HeatPumpInputsRead ReadStudyHeatPumpInputs(const std::filesystem::path &programFolder,
                                           const std::filesystem::path &studyFile);
// Writes it through the folder's one all-or-nothing change.  Throws
// RecordFileError when it cannot; then the file is as it was.
void WriteHeatPumpInputs(const std::filesystem::path &programFolder, const HeatPumpInputs &in);

// Whether `bytes` may go into the open study as its side file (the open of
// a saved set): a side file this program reads.
bool HeatPumpSideFileAccepted(std::string_view bytes);
// What the user is told of a refused side file `fileName` (`tooLarge`:
// larger than any side file); the one-line form for a report's contents.
std::string HeatPumpRefusedText(const std::string &fileName, bool tooLarge = false);
std::string HeatPumpRefusedLine(const std::string &fileName, bool tooLarge = false);

} // namespace tervan
