// The riser network built from the level records: the end-feed set (boiler
// below, on or above the end levels), the intermediate-feed set derived
// from it (boiler on an intermediate level), and the single-level network of
// the levels window's end command.
//
// The builders work in memory on the level records and the study's sheets;
// nothing is written unless every precondition holds.  Each file is written
// whole through a temporary file and one rename.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "levels/floorrecord.h"
#include "levels/floorsums.h"
#include "levels/levelshandover.h"

namespace tervan {

enum class BuildStatus {
    Ok,
    TooFewLevels,      // fewer than two levels
    LevelMisnumbered,  // level record n does not carry the number n
    LevelWithoutLoops, // a level holds no loop
    SheetNotPlaced,    // a sheet lies on no level
    SheetTwice,        // a sheet is listed twice
    UnknownSheet,      // a level lists a sheet the study does not have
    NodeTooLarge,      // a node number beyond 999
    NodeNotFound,      // the intermediate relabelling found no node for a section
    BoilerNotIntermediate,
    FileError,
};

// The Greek text a window shows for a refused build (empty for Ok).
std::string BuildStatusText(BuildStatus status);

struct NetworkSet {
    std::vector<FloorRecord> doubleFloors; // riser sections
    std::vector<FloorRecord> finalFloors;  // riser sections and level bodies
    std::vector<SheetNodeRecord> nodes;    // record s = sheet s
};

struct EdgeBuild {
    BuildStatus status = BuildStatus::Ok;
    NetworkSet set;
};

// The end-feed network of the levels (N >= 2); the level bodies carry the
// subject of the sheet store (`title` when it is empty).
EdgeBuild BuildEdgeNetwork(const std::vector<FloorRecord> &levels, const StudySheets &study,
                           const std::string &title);

// The intermediate-feed network for the boiler on level `boiler`
// (1 < boiler < N), derived from the end-feed set of the same levels.
EdgeBuild BuildInterNetwork(const std::vector<FloorRecord> &levels, const NetworkSet &edge,
                            const StudySheets &study, std::int16_t boiler, const std::string &title);

struct SingleLevelBuild {
    NetworkSet set;
    SingleLevelTotals totals;
    std::string subject; // the sections' subject: the sheet store's (`title` when it is empty)
};

// The single-level network: the double file (3 records) and the final file
// (4 records), with its totals.
SingleLevelBuild BuildSingleLevelNetwork(const FloorRecord &level1, const StudySheets &study,
                                         const std::string &title);

// --- the files ---------------------------------------------------------------

struct NetworkBuildResult {
    BuildStatus edge = BuildStatus::Ok;  // Ok when the end-feed set was written
    BuildStatus inter = BuildStatus::Ok; // Ok when written or not needed
    bool interBuilt = false;
    // The level bodies' subject (the sheet store's), once the end-feed
    // checks passed.
    std::optional<std::string> subject;
    std::string error; // the failure of a file operation
};

// The network window's load step: with more than one level the end-feed
// files are built and, for a boiler on an intermediate level, the
// intermediate-feed ones (`boilerLevel` as the levels keep it).  A refused
// end-feed build writes nothing; a refused intermediate build removes the
// previous intermediate files.
NetworkBuildResult BuildNetworkFiles(const std::filesystem::path &folder,
                                     const std::vector<FloorRecord> &levels, std::int16_t boilerLevel,
                                     const std::string &title);

// Writes the single-level network files of the building's one level and
// returns what it wrote.  Throws when a file cannot be written (nothing
// of the set changed then).
SingleLevelBuild WriteSingleLevelNetwork(const std::filesystem::path &folder, const FloorRecord &level1,
                                         const std::string &title);

} // namespace tervan
