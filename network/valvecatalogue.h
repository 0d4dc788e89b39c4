// The valve series the loops' balancing valves are chosen from: each with
// its name, the maker's code, its size (DN) and its table of presettings,
// each presetting with the valve's Kv there (m³/h at a drop of 1 bar).  The
// series live in a versioned side file of the program folder,
// "ValveSeries.txt", written whole through the folder's one all-or-nothing
// change; a folder without series holds no file.
//
// The file: the line "TERVAN VALVES 1", then per series one line
// "series<TAB>name<TAB>code<TAB>DN" and one line per presetting
// "kv<TAB>presetting<TAB>Kv", presettings rising.  Numbers in the file
// form (foundation/cnumbers.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervan {

inline constexpr const char *kValveSeriesFile = "ValveSeries.txt";
inline constexpr int kValveSeriesVersion = 1;

struct ValvePresetting {
    double setting = 0; // the mark on the valve's dial (discrete)
    double kv = 0;      // m³/h at 1 bar
    bool operator==(const ValvePresetting &) const = default;
};

struct ValveSeries {
    std::string name;
    std::string code; // the maker's code; may be empty
    int dn = 0;       // nominal size, mm
    // At least two, the presettings and their Kv both rising; the last is
    // the valve fully open.
    std::vector<ValvePresetting> presettings;
    bool operator==(const ValveSeries &) const = default;
};

struct ValveCatalogue {
    std::vector<ValveSeries> series; // names unique
    const ValveSeries *find(std::string_view name) const;
    bool operator==(const ValveCatalogue &) const = default;
};

// What is wrong with a series, as a Greek message naming it; nothing for a
// sound one.
std::optional<std::string> ValveSeriesFault(const ValveSeries &series);

// The side file's text (empty for no series); every series must be sound.
std::string ValveCatalogueBytes(const ValveCatalogue &catalogue);

// A side file read.  `refused`: the file is damaged, too large or of a later
// version and nothing of it was taken; a sound file may still leave out
// series that are not (a repeated name, too few presettings, a table that
// does not rise), each named in `messages`.
struct ValveCatalogueRead {
    ValveCatalogue catalogue;
    bool refused = false;
    bool laterVersion = false;
    std::vector<std::string> messages; // Greek, for the user
};
ValveCatalogueRead ParseValveCatalogue(std::string_view bytes);
// The program folder's series; a missing file gives none and no message.
ValveCatalogueRead ReadValveCatalogue(const std::filesystem::path &folder);

// The sound series a damaged text still holds: a line that does not read
// leaves out the series it belongs to, a torn last line is left out.
ValveCatalogue SalvageValveCatalogue(std::string_view bytes);

// Replaces the folder's series by `catalogue` through the folder's one
// all-or-nothing change; when the file there is damaged, the series it
// still holds (SalvageValveCatalogue) under other names are kept after
// them.  A series that is not sound writes nothing and gives its message; a
// side file of a later version is never written over (RecordFileError),
// nor is one that cannot be written (the file is then as it was).  Without
// `keepSalvaged` (an editor that showed what was salvaged, so that what
// the user removed stays removed) `catalogue` replaces the file whole.
std::optional<std::string> WriteValveCatalogue(const std::filesystem::path &folder,
                                               const ValveCatalogue &catalogue, bool keepSalvaged = true);

} // namespace tervan
