// What the sheets need of the building levels: the level and network work
// files that refer to sheet numbers, and the reset of the level state.
#pragma once

#include <array>
#include <filesystem>

#include "levels/levelsstate.h"

namespace tervan {

inline constexpr const char *kFloorsFile = "UNARFLOORS.TMP";

// The network work files, in the order they are discarded.
inline constexpr std::array<const char *, 17> kNetworkWorkFiles = {"EDGE_DOUBLEFLOORS.TMP",
                                                                   "INTER_DOUBLEFLOORS.TMP",
                                                                   "EDGE_FINALFLOORS.TMP",
                                                                   "INTER_FINALFLOORS.TMP",
                                                                   "EDGE_SHEETSNODES.TMP",
                                                                   "INTER_SHEETSNODES.TMP",
                                                                   "RECNOFFF.TXT",
                                                                   "LEVEL_SHEETS.TXT",
                                                                   "LEVELSHEETS_TECH.TXT",
                                                                   "TMP.TMP",
                                                                   "DATARES.TMP",
                                                                   "SOMATA.@@@",
                                                                   "SOMATA.TMP",
                                                                   "STATIST.TMP",
                                                                   "SectionsFlows.txt",
                                                                   "LIQUID.TMP",
                                                                   "EDGE.TMP"};

// Clears the level being edited.
void ResetFloorVariables(LevelsState &state);

// Discards the building levels and every network work file: they refer to
// sheet numbers and no longer fit once a sheet is gone.
void DiscardLevelsAndNetwork(const std::filesystem::path &folder, LevelsState &state);

} // namespace tervan
