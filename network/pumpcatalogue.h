// The circulators the pump is chosen from: each with its name, the maker's
// code and one curve per speed, a curve being points of flow Q (m³/h), head
// H (m) and, where the maker gives it, the electrical power P1 (W).  The
// pumps live in a versioned side file of the program folder, "Pumps.txt",
// written whole through the folder's one all-or-nothing change; a folder
// without pumps holds no file.
//
// The file: the line "TERVAN PUMPS 1", then per pump one line
// "pump<TAB>name<TAB>code", per speed one line "speed<TAB>name" and per
// point one line "point<TAB>Q<TAB>H<TAB>P1" (P1 empty when not given).
// Numbers in the file form (foundation/cnumbers.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervan {

inline constexpr const char *kPumpsFile = "Pumps.txt";
inline constexpr int kPumpsVersion = 1;
// The fewest points of a curve.
inline constexpr size_t kLeastCurvePoints = 3;

struct PumpPoint {
    double q = 0;             // m³/h
    double h = 0;             // m
    std::optional<double> p1; // W
    bool operator==(const PumpPoint &) const = default;
};

struct PumpSpeed {
    std::string name; // "1", "2", "3", "max", ...
    // At least three points, Q rising and H falling; P1 on every point or
    // on none.
    std::vector<PumpPoint> points;
    bool operator==(const PumpSpeed &) const = default;
};

struct Pump {
    std::string name;
    std::string code;              // the maker's code; may be empty
    std::vector<PumpSpeed> speeds; // at least one, names unique
    bool operator==(const Pump &) const = default;
};

struct PumpCatalogue {
    std::vector<Pump> pumps; // names unique
    const Pump *find(std::string_view name) const;
    bool operator==(const PumpCatalogue &) const = default;
};

// What is wrong with one curve, as a Greek message naming the pump and the
// speed; nothing for a sound one.
std::optional<std::string> PumpCurveFault(const std::string &pump, const PumpSpeed &speed);
// What is wrong with a pump (its name, its speeds, each curve).
std::optional<std::string> PumpFault(const Pump &pump);

// The side file's text (empty for no pumps); every pump must be sound.
std::string PumpCatalogueBytes(const PumpCatalogue &catalogue);

// A side file read.  `refused`: the file is damaged, too large or of a later
// version and nothing of it was taken; a sound file may still leave out
// pumps that are not (a repeated name, a curve of two points, a curve whose
// head does not fall), each named in `messages`.
struct PumpCatalogueRead {
    PumpCatalogue catalogue;
    bool refused = false;
    bool laterVersion = false;
    std::vector<std::string> messages; // Greek, for the user
};
PumpCatalogueRead ParsePumpCatalogue(std::string_view bytes);
// The program folder's pumps; a missing file gives none and no message.
PumpCatalogueRead ReadPumpCatalogue(const std::filesystem::path &folder);

// The sound pumps a damaged text still holds: a line that does not read
// leaves out the pump it belongs to, a torn last line is left out.
PumpCatalogue SalvagePumpCatalogue(std::string_view bytes);

// Replaces the folder's pumps by `catalogue` through the folder's one
// all-or-nothing change; when the file there is damaged, the pumps it still
// holds (SalvagePumpCatalogue) under other names are kept after them.  A
// pump that is not sound writes nothing and gives its message; a side file
// of a later version is never written over (RecordFileError), nor is one
// that cannot be written (the file is then as it was).  Without
// `keepSalvaged` (an editor that showed what was salvaged, so that what
// the user removed stays removed) `catalogue` replaces the file whole.
std::optional<std::string> WritePumpCatalogue(const std::filesystem::path &folder,
                                              const PumpCatalogue &catalogue, bool keepSalvaged = true);

} // namespace tervan
