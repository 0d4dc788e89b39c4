#include "tests/studies/levelsstage.h"

#include "foundation/text.h"
#include "levels/levelfiles.h"
#include "levels/levelsdocument.h"
#include "levels/networkbuild.h"
#include "levels/networkstage.h"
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

namespace {

std::string Failed(const char *step, const LevelsEdit &edit) {
    return std::string(step) + ": " + (edit.listTooLong ? "list too long" : edit.error);
}

} // namespace

std::string PlaceOnLevels(const fs::path &folder, const std::vector<LevelPlan> &levels,
                          std::int16_t boilerLevel, const char *pumpSide, LevelsState &st,
                          LevelsHandover &handover) {
    const auto sheet1 = ReadSheet(folder, 1);
    if (!sheet1)
        return "no sheet 1";
    // the building command: the levels window opens on the study's subject
    st.StudyTitle = TrimBlanks(sheet1->Subject);
    LocalNetworkStage network; // as the program starts: nothing calculated yet
    LevelsDocument doc(st, network, folder, kGreekSeparators);
    if (const LevelsEdit loaded = doc.load(); !loaded)
        return Failed("load", loaded);
    doc.setCurrentLevel(1);

    // the distribution window: the number of levels, the loops of each, OK
    const auto n = static_cast<std::int16_t>(levels.size());
    std::vector<std::int16_t> freed;
    if (const LevelsEdit cut = doc.cutLevels(n, freed); !cut)
        return Failed("levels", cut);
    for (std::int16_t level = 1; level <= n; ++level)
        if (const LevelsEdit given = doc.giveLoops(level, levels[static_cast<size_t>(level - 1)].loops);
            !given)
            return Failed(("loops of level " + std::to_string(level)).c_str(), given);
    if (doc.anyLevelWithoutLoops())
        return "a level without loops";
    if (const LevelsEdit accepted = doc.acceptDistribution(); !accepted)
        return Failed("accept", accepted);

    // the levels window walks through every level's fittings, storing each
    // level after them with the length and loops its boxes show
    for (std::int16_t level = 1; level <= n; ++level) {
        doc.setCurrentLevel(level);
        if (const LevelsEdit stored = doc.saveFittings(levels[static_cast<size_t>(level - 1)].fittings);
            !stored)
            return Failed("fittings", stored);
        const FloorRecord shown = doc.currentRecord();
        const auto length = static_cast<float>(
            ParseNumber(ShortestFloatText(shown.Length, doc.separators()), doc.separators()));
        if (const LevelsEdit saved = doc.saveLevel(length, TrimmedText(shown.LoopList)); !saved)
            return Failed("level", saved);
    }

    // the boiler and the pump chosen, then the end command
    if (const LevelsEdit moved = doc.setBoilerLevel(boilerLevel); !moved)
        return Failed("boiler", moved);
    doc.setPumpSide(pumpSide);
    if (doc.unplacedSheets() != 0)
        return "loops left over";
    if (const LevelsEdit ended = doc.endEntry(boilerLevel, pumpSide); !ended)
        return Failed("end", ended);

    // the network's load step, as the program takes it after the window
    const NetworkBuildResult built = doc.buildNetwork();
    if (built.edge != BuildStatus::Ok || built.inter != BuildStatus::Ok)
        return "network build refused: " +
               BuildStatusText(built.edge != BuildStatus::Ok ? built.edge : built.inter) + " " + built.error;
    handover = doc.handover();
    return {};
}

std::vector<std::string> LevelStageFiles() {
    return {kFloorsFile,      kEdgeDoubleFile, kEdgeFinalFile, kEdgeNodesFile,
            kInterDoubleFile, kInterFinalFile, kInterNodesFile};
}

} // namespace tervan::test
