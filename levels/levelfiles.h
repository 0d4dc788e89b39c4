// The level file "UNARFLOORS.TMP" (one FloorRecord per heated level, record
// n = level n) and the network work files built from it: their names, the
// reading and writing of level records, and the deletions.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/floorrecord.h"
#include "levels/levelsstate.h"
#include "sheets/studyfiles.h"

namespace tervan {

inline constexpr const char *kFloorsFile = "UNARFLOORS.TMP";
inline constexpr const char *kEdgeDoubleFile = "EDGE_DOUBLEFLOORS.TMP";
inline constexpr const char *kEdgeFinalFile = "EDGE_FINALFLOORS.TMP";
inline constexpr const char *kEdgeNodesFile = "EDGE_SHEETSNODES.TMP";
inline constexpr const char *kInterDoubleFile = "INTER_DOUBLEFLOORS.TMP";
inline constexpr const char *kInterFinalFile = "INTER_FINALFLOORS.TMP";
inline constexpr const char *kInterNodesFile = "INTER_SHEETSNODES.TMP";
// Scratch files of earlier builds, neither read nor written: discarded.
inline constexpr const char *kDummyFile = "DUMMY.TMP";
inline constexpr const char *kRecNoFile = "RECNOFFF.TXT";
inline constexpr const char *kLevelSheetsFile = "LEVEL_SHEETS.TXT";
inline constexpr const char *kLevelSheetsTechFile = "LEVELSHEETS_TECH.TXT";
inline constexpr const char *kLevelsScratchFile = "TMP.TMP";

// The levels' own work file (the study set keeps its copy).
inline constexpr std::array<const char *, 1> kLevelsWorkFiles = {kFloorsFile};
// The levels' scratch file, derived again.
inline constexpr std::array<const char *, 1> kLevelsScratchFiles = {kDummyFile};
// The network files the levels build, in the order they are discarded.
inline constexpr std::array<const char *, 10> kLevelNetworkFiles = {
    kEdgeDoubleFile, kInterDoubleFile, kEdgeFinalFile,   kInterFinalFile,      kEdgeNodesFile,
    kInterNodesFile, kRecNoFile,       kLevelSheetsFile, kLevelSheetsTechFile, kLevelsScratchFile};

// The work files of an intermediate boiler position, deleted when the
// boiler moves, in this order; the end-feed files stay.
inline constexpr std::array<const char *, 9> kFloorWorkFiles = {
    kStudiesIndexFile, kDummyFile,       kInterDoubleFile,     kInterFinalFile,   kInterNodesFile,
    kRecNoFile,        kLevelSheetsFile, kLevelSheetsTechFile, kLevelsScratchFile};

// Deletes a file; a missing file is no error, any other failure throws
// RecordFileError.
void RemoveIfPresent(const std::filesystem::path &path);

// Deletes the work files of an intermediate boiler position.
void KillFloorWorkFiles(const std::filesystem::path &folder);

// Discards the building levels, the network files they built and the
// network stage's files `networkFiles`: they refer to sheet numbers and no
// longer fit once a sheet is gone.  A file that cannot be deleted is
// reported (RecordFileError) after the others are gone.
void DiscardLevelsAndNetwork(const std::filesystem::path &folder, std::span<const char *const> networkFiles);

// --- the level file ----------------------------------------------------------

// Deletes a level file that exists but is empty.
void TidyLevelFile(const std::filesystem::path &folder);
// Every level record in file order (never-written ones as zero records).
std::vector<FloorRecord> ReadLevels(const std::filesystem::path &folder);

} // namespace tervan
