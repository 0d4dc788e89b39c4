// The changes the levels windows make to the level file, in plain C++: the
// loop distribution (give, take back, RESET, the count of levels, accept),
// the store of a level and of its fittings, and the end of the entry.
// Every change reads what is stored first and writes whole records (whole
// files through one rename); a failure throws RecordFileError and leaves
// the file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorsums.h"
#include "levels/levelsstate.h"
#include "levels/networkstage.h"

namespace tervan {

inline constexpr size_t kLoopListWidth = 200;
inline constexpr int kMaxLevels = 500;

// A level's loop list in ascending order, without blanks or a final comma:
// each piece read by its leading digits (0 without any), equal numbers kept.
std::string AnalyzeAndShortSheets(std::string_view list);

// The record of level n as stored, or a cleared record when the level is not
// yet in the file or was never written.
FloorRecord LevelOrCleared(const std::filesystem::path &folder, std::int16_t n);

enum class GiveResult { Ok, ListTooLong };

// --- the records the edits write -------------------------------------------
// Level `level`'s record `rec` with `loops` added to its list (sorted),
// numbered, with the subject `title`; empty when the list would pass the
// field's 200 characters.
std::optional<FloorRecord> WithLoopsGiven(FloorRecord rec, std::int16_t level,
                                          const std::vector<std::int16_t> &loops, const std::string &title);
// The record with `kept` as its list, numbered, with the subject.
FloorRecord WithLoopsKept(FloorRecord rec, std::int16_t level, const std::vector<std::int16_t> &kept,
                          const std::string &title);
// The record as the levels window stores it: numbered, the supply length,
// the sums of `loops` over the study's sheets and the subject (`title` is
// refreshed from the sheets).
FloorRecord WithLevelSums(FloorRecord rec, std::int16_t level, float length, std::string_view loops,
                          const StudySheets &study, std::string &title);
// How many of the study's sheets 1 .. `sheets` lie on no level.
int CountUnplacedSheets(const std::vector<FloorRecord> &levels, int sheets);

// Gives loops to a level: its list grows by them (sorted), the record is
// written with the level's number and the study subject.  A list that would
// pass the field's 200 characters is refused and nothing is written.
GiveResult GiveLoops(const std::filesystem::path &folder, LevelsState &state, std::int16_t level,
                     const std::vector<std::int16_t> &loops);
// Writes the level's list as the loops kept on it.
void KeepLoops(const std::filesystem::path &folder, LevelsState &state, std::int16_t level,
               const std::vector<std::int16_t> &kept);
// Empties every level's list; lengths and fittings stay.
void ResetDistribution(const std::filesystem::path &folder, LevelsState &state);
// Deletes the level file and forgets the levels and the single-level network.
void DeleteEverything(const std::filesystem::path &folder, LevelsState &state);
// Cuts the level file to `levels` records; returns the loops of the levels
// cut off.
std::vector<std::int16_t> CutLevels(const std::filesystem::path &folder, LevelsState &state,
                                    std::int16_t levels);
// Whether a stored level holds no loop (a never-written one included).
bool AnyLevelWithoutLoops(const std::filesystem::path &folder, LevelsState &state);
// Stores each level's totals over its loops and the study subject.
void AcceptDistribution(const std::filesystem::path &folder, LevelsState &state);

// The levels window's store of the current level: its numbers, the supply
// length and the sums of the loops shown for it.
void SaveLevel(const std::filesystem::path &folder, LevelsState &state, float length, std::string_view loops);

// The end of the entry: one level writes the single-level network files,
// several levels get the tee counts of their position; the network results
// are no longer valid.
void EndLevelEntry(const std::filesystem::path &folder, LevelsState &state, NetworkStage &network);

// The levels window's clear: the level file and the network work files
// deleted, the levels forgotten.
void ClearLevels(const std::filesystem::path &folder, LevelsState &state, const NetworkStage &network);

// What the fittings window stores of a level.
struct FittingsEntry {
    std::string startNode, endNode;
    float length = 0;
    float elbows = 0, bends90 = 0;
    std::array<std::int16_t, 8> counts{}; // valves .. check valves, in record order
    float otherDrop = 0, otherEqLength = 0;
};
// The record `rec` of `level` with the section name, length and fittings
// of the entry; the other fields keep what the record holds.
FloorRecord WithFittings(FloorRecord rec, std::int16_t level, const FittingsEntry &entry);
// Writes the current level's section name, length and fittings; the other
// fields keep what is stored.
FloorRecord SaveAccessoriesFloorData(const std::filesystem::path &folder, LevelsState &state,
                                     const FittingsEntry &entry);

// The shortest text that reads back as the same float, with the locale's
// decimal separator and no exponent.
std::string ShortestFloatText(float value, const Separators &seps);

} // namespace tervan
