// What the building levels keep of the open study between commands: the
// level being edited and its record buffer, the boiler position and pump
// side and the single-level network totals.  The network's flags are the
// network stage's (`NetworkStage`).  The program's study resets them with
// the others for a new study.  What a levels window came to is what it
// returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "levels/floorrecord.h"

namespace tervan {

inline constexpr const char *kPumpOnSupply = "Go";
inline constexpr const char *kPumpOnReturn = "Return";

struct LevelsState {
    FloorRecord FloorRec;          // the level record being edited
    std::int16_t CurrentLevel = 0; // its number = its record in the level file
    std::int16_t LevelCount = 0;   // records of the level file
    std::int16_t BoilerLevel = 0;  // -1 below level 1, n on level n, N + 1 above the top
    std::string PumpSide;          // "Go" (supply pipe) or "Return"
    std::string StudyTitle;        // the study subject
    bool LevelDataExist = false;   // level data exist for the level worked on
    // the fittings window's box values for its change detection
    std::array<std::string, 15> AccessoryValues;

    // the single-level network, written by the levels window's end command
    bool SingleLevelNetwork = false;
    std::string AllLoopsList;
    float AllLoopsLoad = 0;
    float AllLoopsOutput = 0;
    float AllLoopsFlow = 0;
    float MaxLoopPressure = 0;
    std::int16_t MaxLoopSheet = 0;

    // A new study: every variable but the record buffer cleared.
    void Reset() {
        FloorRecord keep = FloorRec;
        *this = LevelsState{};
        FloorRec = keep;
    }
    // Forgets the single-level network totals.
    void ClearSingleLevel() {
        SingleLevelNetwork = false;
        AllLoopsList.clear();
        AllLoopsLoad = AllLoopsOutput = AllLoopsFlow = MaxLoopPressure = 0;
        MaxLoopSheet = 0;
    }
};

} // namespace tervan
