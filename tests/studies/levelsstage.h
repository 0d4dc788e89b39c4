// The building command's stage of a whole-building test, as an engineer
// goes through it and as the program's levels windows change the levels
// document: the loop distribution, each level's fittings in turn, the
// boiler and pump, the end of the entry, and the network files the network
// window's loading builds.  What the levels hand the network comes back.
// Kept apart from the network's headers, which name the final section files
// and the network sets on their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/leveledits.h"
#include "levels/levelshandover.h"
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

// Runs the stage on the study of `folder` with the study state `st`; empty
// when every step passed, else what went wrong.  `handover` receives what
// the levels window ended with.
std::string PlaceOnLevels(const std::filesystem::path &folder, const std::vector<LevelPlan> &levels,
                          std::int16_t boilerLevel, const char *pumpSide, LevelsState &st,
                          LevelsHandover &handover);

// The level file and the network files the stage may leave.
std::vector<std::string> LevelStageFiles();

} // namespace tervan::test
