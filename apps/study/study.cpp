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

void StudyStages::InitializeVariables() {
    study_.InitializeVariables();
}

void StudyStages::ResetFloorVariables() {
    tervan::ResetFloorVariables(study_.levels);
}

void StudyStages::ClearNetworkSections() {
    study_.network.SectionCount = 0;
    study_.network.ChangeCode = 0;
}

} // namespace tervan
