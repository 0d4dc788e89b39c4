#include "tests/studies/levelsstage.h"

#include "foundation/text.h"
#include "levels/floorsums.h"
#include "levels/leveledits.h"
#include "levels/levelfiles.h"
#include "levels/networkstage.h"
#include "levels/networkbuild.h"
#include "sheets/sheetstore.h"

namespace tervan::test {

namespace fs = std::filesystem;

FittingsEntry LevelFittings(int level, float length, float elbows, float bends,
                            std::array<std::int16_t, 8> counts, float otherDrop, float otherLength) {
    FittingsEntry e;
    e.startNode = level == 1 ? "ANT" : std::to_string(level - 1);
    e.endNode = std::to_string(level);
    e.length = length;
    e.elbows = elbows;
    e.bends90 = bends;
    e.counts = counts;
    e.otherDrop = otherDrop;
    e.otherEqLength = otherLength;
    return e;
}

std::string PlaceOnLevels(const fs::path &folder, const std::vector<LevelPlan> &levels,
                          std::int16_t boilerLevel, const char *pumpSide, LevelsState &st) {
    const auto sheet1 = ReadSheet(folder, 1);
    if (!sheet1)
        return "no sheet 1";
    st.StudyTitle = TrimBlanks(sheet1->Subject);
    // the distribution: the number of levels, the loops of each, OK
    const auto n = static_cast<std::int16_t>(levels.size());
    CutLevels(folder, st, n);
    for (std::int16_t level = 1; level <= n; ++level)
        if (GiveLoops(folder, st, level, levels[static_cast<size_t>(level - 1)].loops) != GiveResult::Ok)
            return "loops of level " + std::to_string(level) + " refused";
    if (AnyLevelWithoutLoops(folder, st))
        return "a level without loops";
    AcceptDistribution(folder, st);
    // the walk through every level's fittings, each level stored after them
    for (std::int16_t level = 1; level <= n; ++level) {
        st.CurrentLevel = level;
        st.LevelCount = TidyLevelFile(folder);
        st.FloorRec = LevelOrCleared(folder, level);
        const FloorRecord stored =
            SaveAccessoriesFloorData(folder, st, levels[static_cast<size_t>(level - 1)].fittings);
        SaveLevel(folder, st, stored.Length, TrimmedText(stored.LoopList));
    }
    // the end command, then the network window's build
    if (CountUnplacedSheets(ReadLevels(folder), StudySheets::Read(folder).SheetCount()) != 0)
        return "loops left over";
    LocalNetworkStage network; // as the program starts: nothing calculated yet
    EndLevelEntry(folder, st, network);
    st.BoilerLevel = boilerLevel;
    st.PumpSide = pumpSide;
    if (st.LevelCount > 1) {
        const NetworkBuildResult built = BuildNetworkFiles(folder, st);
        if (built.edge != BuildStatus::Ok || built.inter != BuildStatus::Ok)
            return "network build refused: " +
                   BuildStatusText(built.edge != BuildStatus::Ok ? built.edge : built.inter) + " " +
                   built.error;
    }
    return {};
}

std::vector<std::string> LevelStageFiles() {
    return {kFloorsFile,      kEdgeDoubleFile, kEdgeFinalFile, kEdgeNodesFile,
            kInterDoubleFile, kInterFinalFile, kInterNodesFile};
}

} // namespace tervan::test
