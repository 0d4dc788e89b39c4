// What the building levels keep of the open study between commands: the
// boiler position and pump side, the subject and the single-level network
// totals.  The levels themselves, their count and the level being edited
// are the levels document's; the network's flags are the network stage's
// (`NetworkStage`).  The program's study resets them with the others for a
// new study.  What a levels window came to is what it returns; what the
// network takes of it is one `LevelsHandover`.
#pragma once

#include <cstdint>
#include <string>

#include "levels/levelshandover.h"

namespace tervan {

inline constexpr const char *kPumpOnSupply = "Go";
inline constexpr const char *kPumpOnReturn = "Return";

struct LevelsState {
    std::int16_t BoilerLevel = 0; // -1 below level 1, n on level n, N + 1 above the top
    std::string PumpSide;         // "Go" (supply pipe) or "Return"
    std::string StudyTitle;       // the study subject

    // the single-level network, written by the levels window's end command
    bool SingleLevelNetwork = false;
    SingleLevelTotals SingleLevel;

    // What the network takes over for a building of `levelCount` levels.
    LevelsHandover HandOver(std::int16_t levelCount) const {
        return {levelCount, BoilerLevel, PumpSide, StudyTitle, SingleLevelNetwork, SingleLevel};
    }
    // A new study: every variable cleared.
    void Reset() { *this = LevelsState{}; }
    // Forgets the single-level network totals.
    void ClearSingleLevel() {
        SingleLevelNetwork = false;
        SingleLevel = SingleLevelTotals{};
    }
};

} // namespace tervan
