// The building and its rooms kept in a versioned side file of the study:
// "ROOMS.TMP" in the program folder while the study is open, "<name>.rms"
// beside the saved set.  A study without rooms has no such file, so that its
// files are those of a program without rooms.
//
// The file, lines of tab-separated fields, numbers in the file form of
// foundation/cnumbers.h, an empty field for a figure not typed:
//
//   TERVAN ROOMS 1
//   building  θ_e  θ_m,e  n50  shielding  A_g  P  groundwater  w  θ_neighbour  setback  hours
//   default   key  value                      (each figure of the table that is not the standard's)
//   level     name  elevation
//   room      name  use  θ_int  area  height  n_min  heated  reheat  supply  θ_su  extract
//   surface   kind  orientation  width  height  area  count  construction  U  wall
//             bridge  ΔU|ψ  length  space  θ_other  depth
//
// in that order: the building once, its defaults, then each level with its
// rooms and each room with its surfaces.  "shielding" is none, moderate or
// heavy; "groundwater" near or far; "heated" and "reheat" yes or no;
// "bridge" std, du or psi (ΔU for du, ψ and its length for psi); "wall"
// the index of an opening's wall among the room's surfaces.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "heatload/building.h"

namespace tervan {

class FileCommit;

inline constexpr const char *kRoomsFile = "ROOMS.TMP";
inline constexpr const char *kRoomsExtension = ".rms";
inline constexpr int kRoomsVersion = 1;
// The most bytes a rooms' file may hold: a room of a dozen surfaces for each
// of the largest study's 32.760 bodies, a few hundred bytes each, with room
// to spare; a larger one is damaged and refused before it is read.
inline constexpr std::uint64_t kMostRoomsFileBytes = std::uint64_t{64} << 20;

// The file's text; empty for a building that holds nothing but defaults.
std::string RoomsBytes(const Building &building);

// A file read: nothing when there is none; `refused` when it is there but
// damaged, too large or of a later version (`laterVersion`, `tooLarge`),
// and then `message` tells so (Greek, naming `file`), and nothing of it is
// taken.
struct RoomsRead {
    // only a building BuildingFault finds nothing in: what takes it hands
    // that check on (BuildingChecked) in place of making it again
    std::optional<Building> building;
    bool refused = false;
    bool laterVersion = false;
    bool tooLarge = false;
    std::string file;
    std::string message;
};
RoomsRead ParseRooms(std::string_view bytes, const std::string &file = kRoomsFile);
RoomsRead ReadRoomsFile(const std::filesystem::path &file);
// The open study's, in the program folder.
RoomsRead ReadRooms(const std::filesystem::path &programFolder);

// Writes the open study's rooms through the folder's one all-or-nothing
// change (removes the file for a building of defaults only).  Gives why
// the building cannot be kept, writing nothing; a file of a later version is
// never written over (RecordFileError).  Throws RecordFileError when it
// cannot be written; the file is then as it was.
std::optional<std::string> WriteRooms(const std::filesystem::path &programFolder, const Building &building);

// WriteRooms' step in `change`, a change that holds other files too: the
// building's file replaced when its bytes change (the building must be one
// BuildingFault accepts).  Throws RecordFileError for a file of a later
// version.
void AddRoomsStep(FileCommit &change, const std::filesystem::path &programFolder, const Building &building);

// Whether `bytes` may go into the open study as its rooms (the open of a
// saved set).
bool RoomsSideFileAccepted(std::string_view bytes);

} // namespace tervan
