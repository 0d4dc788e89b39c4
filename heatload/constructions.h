// The catalogue of constructions the rooms' surfaces are built of: each a
// name, the kind of surface it is for and its U-value.  A versioned side
// file of the program folder, "Constructions.txt": the line
// "TERVAN CONSTRUCTIONS 1", then one line a construction,
// "construction<TAB>name<TAB>kind<TAB>U<TAB>note" (kind "wall", "opening",
// "roof", "floor" or "inner"; U in W/(m²·K) in the file form of numbers; the
// note free, «παράδειγμα» on the shipped examples).  Read through
// ReadSideFile (1 MiB at most) and written whole through the folder's one
// all-or-nothing change.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "heatload/building.h"

namespace tervan {

inline constexpr const char *kConstructionsFile = "Constructions.txt";
inline constexpr int kConstructionsVersion = 1;
// The bounds of a construction's U, W/(m²·K).
inline constexpr double kLeastU = 0.01, kMostU = 10;

enum class ConstructionKind { Wall, Opening, Roof, Floor, Inner };
const char *ConstructionKindWord(ConstructionKind kind);
const char *ConstructionKindCaption(ConstructionKind kind);

struct Construction {
    std::string name;
    ConstructionKind kind = ConstructionKind::Wall;
    double u = 0;
    std::string note;
    bool operator==(const Construction &) const = default;
};

struct Constructions {
    std::vector<Construction> entries;
    const Construction *Find(std::string_view name) const;
    bool operator==(const Constructions &) const = default;
};

// Why a construction cannot be kept (Greek), or nothing.
std::optional<std::string> ConstructionFault(const Construction &c);

// The file's text.
std::string ConstructionsBytes(const Constructions &catalogue);

// A file read.  `refused` when it is there but damaged (a line that does not
// read, a torn last line), too large or of a later version (`laterVersion`):
// then nothing of it is taken and `messages` say why.  In a sound file a
// construction out of bounds is left out and a repeated name keeps the
// first, each told.  A missing file is an empty catalogue, no message.
struct ConstructionsRead {
    Constructions catalogue;
    bool refused = false;
    bool laterVersion = false;
    std::vector<std::string> messages;
};
ConstructionsRead ParseConstructions(std::string_view bytes);
ConstructionsRead ReadConstructions(const std::filesystem::path &folder);

// Writes the folder's catalogue.  Gives the fault of a construction (or a
// repeated name) and writes nothing; a file of a later version is never
// written over (RecordFileError); one that holds these bytes already is
// left as it is.  Throws RecordFileError when it cannot be written.
std::optional<std::string> WriteConstructions(const std::filesystem::path &folder,
                                              const Constructions &catalogue);

// Takes into the building's surfaces the U of the construction each names;
// gives how many surfaces changed.  A name not in the catalogue keeps the
// surface's U.
int ApplyConstructions(Building &building, const Constructions &catalogue);

} // namespace tervan
