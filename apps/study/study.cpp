#include "apps/study/study.h"

#include "foundation/files.h"
#include "levels/levelfiles.h"

namespace tervan {

bool StudyStages::HaveLevels() const {
    return FileExists(folder_ / kFloorsFile);
}

void StudyStages::DiscardLevelsAndNetwork() {
    tervan::DiscardLevelsAndNetwork(folder_, study_.levels);
    study_.network.Reset();
}

} // namespace tervan
