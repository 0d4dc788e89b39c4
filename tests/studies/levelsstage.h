// The building command's stage of a whole-building test, as an engineer
// goes through it: the levels window on the study's subject, the loop
// distribution, each level's fittings in turn, the end of the entry with
// the boiler and pump, and the network files the network window's loading
// builds.  Kept apart from the network's headers, which name the final
// section files and the network sets on their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/leveledits.h"
#include "levels/levelsstate.h"

namespace tervan::test {

// One heated level: its loops and its supply section as the fittings window
// stores it.
struct LevelPlan {
    std::vector<std::int16_t> loops;
    FittingsEntry fittings;
};

// The fittings of level `level`'s supply section, with the start and end
// node the fittings window proposes ("ANT"/"1", then n-1/n).  `counts` are
// valves, straight and angle regulating valves, tees (branch, through,
// counterflow, junction) and check valves.
FittingsEntry LevelFittings(int level, float length, float elbows = 0, float bends = 0,
                            std::array<std::int16_t, 8> counts = {}, float otherDrop = 0,
                            float otherLength = 0);

// Runs the stage on the study of `folder`; empty when every step passed,
// else what went wrong.
std::string PlaceOnLevels(const std::filesystem::path &folder, const std::vector<LevelPlan> &levels,
                          std::int16_t boilerLevel, const char *pumpSide, LevelsState &st);

// The level file and the network files the stage may leave.
std::vector<std::string> LevelStageFiles();

} // namespace tervan::test
