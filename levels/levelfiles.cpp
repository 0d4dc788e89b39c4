#include "levels/levelfiles.h"

#include "foundation/files.h"

namespace tervan {

void ResetFloorVariables(LevelsState &state) {
    state.Reset();
}

void DiscardLevelsAndNetwork(const std::filesystem::path &folder, LevelsState &state) {
    DeleteFileIfExists(folder / kFloorsFile);
    ResetFloorVariables(state);
    for (const char *name : kNetworkWorkFiles)
        DeleteFileIfExists(folder / name);
}

} // namespace tervan
