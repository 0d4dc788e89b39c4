// The changes the levels windows make to the levels, in plain C++: the
// records each change comes to (the loop distribution: give, take back,
// RESET, the count of levels, accept; the store of a level and of its
// fittings; the tees of the end of the entry), and the one way they reach
// the level file (CommitLevels).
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

namespace tervan {

inline constexpr size_t kLoopListWidth = 200;
inline constexpr int kMaxLevels = 500;

// A level's loop list in ascending order, without blanks or a final comma:
// each piece read by its leading digits (0 without any), equal numbers kept.
std::string AnalyzeAndShortSheets(std::string_view list);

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
// the sums of `loops` over the study's sheets and the subject `title`.
FloorRecord WithLevelSums(FloorRecord rec, std::int16_t level, float length, std::string_view loops,
                          const StudySheets &study, const std::string &title);
// How many of the study's sheets 1 .. `sheets` lie on no level.
int CountUnplacedSheets(const std::vector<FloorRecord> &levels, int sheets);

// The levels with every list emptied; lengths and fittings stay.
std::vector<FloorRecord> WithDistributionReset(std::vector<FloorRecord> levels);
// The first `levels` levels (none when `levels` <= 0); the loops of the
// levels cut off go to `freed`, in level order.
std::vector<FloorRecord> WithLevelsCut(std::vector<FloorRecord> levels, std::int16_t count,
                                       std::vector<std::int16_t> &freed);
// Each level with its totals over its loops and the subject `title`.
std::vector<FloorRecord> WithDistributionAccepted(std::vector<FloorRecord> levels, const StudySheets &study,
                                                  const std::string &title);
// The tee counts of several levels as the end of the entry fixes them: one
// tee passed through on every level below the top, no branch or junction.
std::vector<FloorRecord> WithRiserTees(std::vector<FloorRecord> levels);

// Writes the levels `next` over `now` (the level file's records as read)
// as one file commit: the records that differ are written in place (a
// level skipped on the way as a never-written record of zero bytes), the
// file is cut when `next` is shorter and removed when no level stays.  A
// record left alone keeps its bytes (never-written ones too).  Throws
// RecordFileError when the change cannot be made, and then the file is as
// it was.
void CommitLevels(const std::filesystem::path &folder, const std::vector<FloorRecord> &now,
                  const std::vector<FloorRecord> &next);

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

// The shortest text that reads back as the same float, with the locale's
// decimal separator and no exponent.
std::string ShortestFloatText(float value, const Separators &seps);

} // namespace tervan
