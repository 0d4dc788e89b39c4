#include "levels/levelfiles.h"

#include "foundation/files.h"

namespace tervan {

void ResetFloorVariables(StudyState &state) { state.CurrentLevel = 0; }

void DiscardLevelsAndNetwork(const std::filesystem::path &folder, StudyState &state) {
    DeleteFileIfExists(folder / kFloorsFile);
    state.LevelCount = 0;
    state.LevelDataExist = false;
    ResetFloorVariables(state);
    for (const char *name : kNetworkWorkFiles)
        DeleteFileIfExists(folder / name);
    state.NetworkCalculated = false;
}

} // namespace tervan
