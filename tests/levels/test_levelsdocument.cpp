// The levels document without a window: the model it reads once, its edits
// (the file and the model in step after each), the results it returns.
#include <gtest/gtest.h>

#include <fstream>

#include "levels/levelfiles.h"
#include "levels/levelsdocument.h"
#include "levels/networkstage.h"
#include "platform/recordcommit.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

class LevelsDoc : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        st.StudyTitle = "ΜΕΛΕΤΗ";
        net.closed = true;
        net.files = networkFiles;
        doc = std::make_unique<LevelsDocument>(st, net, dir, kGreekSeparators);
    }
    // The model holds exactly what the level file holds, record by record.
    void ExpectModelIsTheFile(const char *after) {
        const std::vector<FloorRecord> file = ReadLevels(dir);
        ASSERT_EQ(doc->levels().size(), file.size()) << after;
        for (size_t i = 0; i < file.size(); ++i)
            EXPECT_EQ(doc->levels()[i].ToRecord().bytes(), file[i].ToRecord().bytes())
                << after << ": level " << i + 1;
    }
    static constexpr const char *networkFiles[] = {"STATIST.TMP"};
    LevelsState st;
    LocalNetworkStage net;
    std::unique_ptr<LevelsDocument> doc;
};

} // namespace

TEST_F(LevelsDoc, LoadReadsOnceAnEmptyFileIsNoLevels) {
    WriteLoops(dir, RisingLoops(4));
    std::ofstream(dir / kFloorsFile).close();
    ASSERT_TRUE(doc->load().done);
    EXPECT_EQ(doc->levelCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));
    EXPECT_EQ(doc->sheetCount(), 4);
    EXPECT_EQ(doc->unplacedSheets(), 4);

    WriteLevels(dir, {Level(1, "1,2", 3.f), Level(2, "3", 4.f)});
    ASSERT_TRUE(doc->load().done);
    ExpectModelIsTheFile("load");
    EXPECT_EQ(doc->unplacedSheets(), 1);
    EXPECT_FALSE(doc->anyLevelWithoutLoops());
    EXPECT_EQ(doc->level(2)->Length, 4.f);
    EXPECT_FALSE(doc->level(3));
    EXPECT_EQ(doc->levelOrCleared(3).ToRecord().bytes(), FloorRecord{}.ToRecord().bytes());
    // the model is what the windows read: a file changed behind it is not seen
    std::filesystem::remove(dir / kFloorsFile);
    EXPECT_EQ(doc->levelCount(), 2);
}

// Every edit writes the file and leaves the model equal to it.
TEST_F(LevelsDoc, EditsKeepTheModelAndTheFileInStep) {
    WriteLoops(dir, RisingLoops(6));
    ASSERT_TRUE(doc->load().done);
    // level 2 first: level 1 stays never written, in the file and the model
    ASSERT_TRUE(doc->giveLoops(2, {3, 1}).done);
    ExpectModelIsTheFile("give to level 2");
    EXPECT_EQ(Bytes(dir / kFloorsFile).substr(0, 558), std::string(558, '\0'));
    EXPECT_TRUE(doc->anyLevelWithoutLoops());
    EXPECT_EQ(doc->currentLevel(), 2);
    ASSERT_TRUE(doc->giveLoops(1, {6, 2}).done);
    ASSERT_TRUE(doc->giveLoops(3, {4, 5}).done);
    ExpectModelIsTheFile("give");
    EXPECT_EQ(TrimmedText(doc->level(1)->LoopList), "2,6");
    EXPECT_EQ(doc->unplacedSheets(), 0);
    ASSERT_TRUE(doc->keepLoops(3, {4}).done);
    ExpectModelIsTheFile("keep");
    EXPECT_EQ(doc->unplacedSheets(), 1);
    ASSERT_TRUE(doc->giveLoops(3, {5}).done);
    ASSERT_TRUE(doc->acceptDistribution().done);
    ExpectModelIsTheFile("accept");
    EXPECT_GT(doc->level(3)->LevelLoad, 0.f);

    doc->setCurrentLevel(2);
    FittingsEntry e;
    e.startNode = "1";
    e.endNode = "2";
    e.length = 4.5f;
    e.counts = {1, 0, 0, 2, 1, 0, 0, 1};
    ASSERT_TRUE(doc->saveFittings(e).done);
    ExpectModelIsTheFile("fittings");
    EXPECT_EQ(doc->level(2)->SectionName, "  1/2  ");
    EXPECT_EQ(doc->currentRecord().Length, 4.5f);
    ASSERT_TRUE(doc->saveLevel(5.f, "1,3").done);
    ExpectModelIsTheFile("save level");
    EXPECT_EQ(doc->level(2)->Length, 5.f);
    EXPECT_EQ(doc->level(2)->Valves, 1); // the fittings stay

    net.calculated = true;
    ASSERT_TRUE(doc->endEntry(2, kPumpOnReturn).done);
    ExpectModelIsTheFile("end");
    EXPECT_EQ(doc->level(1)->TeesThrough, 1);
    EXPECT_EQ(doc->level(3)->TeesThrough, 0);
    EXPECT_EQ(st.BoilerLevel, 2);
    EXPECT_EQ(st.PumpSide, kPumpOnReturn);
    EXPECT_FALSE(net.calculated);

    std::vector<std::int16_t> freed;
    ASSERT_TRUE(doc->cutLevels(2, freed).done);
    EXPECT_EQ(freed, (std::vector<std::int16_t>{4, 5}));
    ExpectModelIsTheFile("cut");
    ASSERT_TRUE(doc->resetDistribution().done);
    ExpectModelIsTheFile("reset");
    EXPECT_EQ(doc->unplacedSheets(), 6);
    EXPECT_EQ(doc->level(2)->Length, 5.f);

    int deleted = 0;
    QObject::connect(doc.get(), &LevelsDocument::levelsDeleted, [&] { ++deleted; });
    ASSERT_TRUE(doc->deleteEverything().done);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(doc->levelCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));
}

// A refused give and a failed change leave the model and the file alone and
// say why; the document shows nothing itself.
TEST_F(LevelsDoc, RefusalsAndFailuresChangeNothing) {
    WriteLoops(dir, RisingLoops(3));
    std::vector<std::int16_t> loops;
    for (int s = 100; s < 150; ++s) // 199 characters
        loops.push_back(static_cast<std::int16_t>(s));
    ASSERT_TRUE(doc->load().done);
    ASSERT_TRUE(doc->giveLoops(1, loops).done);
    const std::string before = Bytes(dir / kFloorsFile);
    const LevelsEdit tooLong = doc->giveLoops(1, {150});
    EXPECT_FALSE(tooLong.done);
    EXPECT_TRUE(tooLong.listTooLong);
    EXPECT_FALSE(tooLong.failed());
    EXPECT_EQ(Bytes(dir / kFloorsFile), before);
    ExpectModelIsTheFile("refused give");

    SetCommitHookForTest([](const char *step) {
        if (std::string(step) == "prepared")
            throw RecordFileError("disk full");
    });
    const LevelsEdit reset = doc->resetDistribution();
    const LevelsEdit give = doc->giveLoops(3, {2}); // the file would grow
    std::vector<std::int16_t> freed;
    const LevelsEdit cut = doc->cutLevels(0, freed);
    SetCommitHookForTest(nullptr);
    EXPECT_TRUE(reset.failed());
    EXPECT_NE(reset.error.find("disk full"), std::string::npos);
    EXPECT_TRUE(give.failed());
    EXPECT_TRUE(cut.failed());
    EXPECT_TRUE(freed.empty()); // no loop comes back from a cut not made
    EXPECT_EQ(Bytes(dir / kFloorsFile), before);
    EXPECT_EQ(doc->levelCount(), 1);
    ExpectModelIsTheFile("failed changes");
}

TEST_F(LevelsDoc, BoilerMovesAndClearing) {
    WriteLoops(dir, RisingLoops(2));
    WriteLevels(dir, {Level(1, "1"), Level(2, "2")});
    ASSERT_TRUE(doc->load().done);
    std::ofstream(dir / "INTER_FINALFLOORS.TMP") << "x";
    st.BoilerLevel = -1;
    ASSERT_TRUE(doc->setBoilerLevel(-1).done); // the same position: the files stay
    EXPECT_TRUE(std::filesystem::exists(dir / "INTER_FINALFLOORS.TMP"));
    ASSERT_TRUE(doc->setBoilerLevel(2).done);
    EXPECT_EQ(st.BoilerLevel, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "INTER_FINALFLOORS.TMP"));
    // a plan of the old position that cannot be removed stops the move: the
    // boiler stays where it is
    std::filesystem::create_directories(dir / "INTER_DOUBLEFLOORS.TMP" / "held");
    const LevelsEdit refused = doc->setBoilerLevel(1);
    EXPECT_TRUE(refused.failed());
    EXPECT_NE(refused.error.find("INTER_DOUBLEFLOORS.TMP"), std::string::npos) << refused.error;
    EXPECT_EQ(st.BoilerLevel, 2);
    std::filesystem::remove_all(dir / "INTER_DOUBLEFLOORS.TMP");
    ASSERT_TRUE(doc->setBoilerLevel(1).done);
    EXPECT_EQ(st.BoilerLevel, 1);

    std::ofstream(dir / "EDGE_FINALFLOORS.TMP") << "x";
    std::ofstream(dir / "STATIST.TMP") << "x";
    ASSERT_TRUE(doc->clearLevels().done);
    EXPECT_EQ(doc->levelCount(), 0);
    EXPECT_EQ(doc->unplacedSheets(), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));
    EXPECT_FALSE(std::filesystem::exists(dir / "EDGE_FINALFLOORS.TMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "STATIST.TMP")); // the network stage's files too
}

// Giving composes on a clean record (a level not in the file never inherits
// what another level holds) and leaves the levels skipped never written.
TEST_F(LevelsDoc, GivingComposesOnACleanRecordAndLeavesAGap) {
    WriteLoops(dir, RisingLoops(12));
    WriteLevel(dir, 1, Level(1, "9,10", 44.f));
    std::filesystem::remove(dir / kFloorsFile);
    ASSERT_TRUE(doc->load().done);
    ASSERT_TRUE(doc->giveLoops(2, {3, 1}).done);
    EXPECT_EQ(std::filesystem::file_size(dir / kFloorsFile), 1116u);
    EXPECT_EQ(Bytes(dir / kFloorsFile).substr(0, 558), std::string(558, '\0'));
    const FloorRecord two = *ReadLevel(dir, 2);
    EXPECT_EQ(TrimmedText(two.LoopList), "1,3");
    EXPECT_EQ(two.RecNo, 2);
    EXPECT_EQ(two.LevelNo, 2);
    EXPECT_EQ(two.SectionNo, 2);
    EXPECT_EQ(two.Length, 0);
    EXPECT_EQ(TrimmedText(two.Subject), "ΜΕΛΕΤΗ");
    EXPECT_EQ(doc->currentLevel(), 2);
    EXPECT_EQ(doc->levelCount(), 2);

    ASSERT_TRUE(doc->giveLoops(1, {12}).done);
    ASSERT_TRUE(doc->giveLoops(1, {7, 3}).done);
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 1)->LoopList), "3,7,12");
    ASSERT_TRUE(doc->keepLoops(1, {}).done);
    EXPECT_TRUE(IsEmptyText(ReadLevel(dir, 1)->LoopList));
    EXPECT_TRUE(doc->anyLevelWithoutLoops());
    ExpectModelIsTheFile("give and keep");
}

TEST_F(LevelsDoc, AListOfTwoHundredCharactersAtMost) {
    ASSERT_TRUE(doc->load().done);
    // exactly 200 characters are taken: 67 numbers of two digits
    std::vector<std::int16_t> two;
    for (int s = 10; s <= 76; ++s)
        two.push_back(static_cast<std::int16_t>(s));
    ASSERT_TRUE(doc->giveLoops(1, two).done);
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 1)->LoopList).size(), 200u);
    const LevelsEdit refused = doc->giveLoops(1, {77});
    EXPECT_TRUE(refused.listTooLong);
    EXPECT_EQ(TrimmedText(doc->level(1)->LoopList).size(), 200u);
}

// Fewer levels, RESET, accept: each a change of the model written through
// the file commit.
TEST_F(LevelsDoc, CutResetAndAccept) {
    WriteLoops(dir, RisingLoops(5));
    std::vector<FloorRecord> levels = {Level(1, "1,2", 3), Level(2, "3", 4), Level(3, "4,5", 5)};
    levels[2].Valves = 2;
    WriteLevels(dir, levels);
    ASSERT_TRUE(doc->load().done);
    // fewer levels: exactly that many records, the loops beyond come back
    std::vector<std::int16_t> freed;
    ASSERT_TRUE(doc->cutLevels(2, freed).done);
    EXPECT_EQ(freed, (std::vector<std::int16_t>{4, 5}));
    EXPECT_EQ(LevelFileCount(dir), 2);
    EXPECT_EQ(doc->levelCount(), 2);
    freed.clear();
    ASSERT_TRUE(doc->cutLevels(3, freed).done); // more than there are: nothing changes
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(LevelFileCount(dir), 2);
    // RESET: lists emptied, lengths kept
    ASSERT_TRUE(doc->resetDistribution().done);
    for (const FloorRecord &f : ReadLevels(dir))
        EXPECT_TRUE(IsEmptyText(f.LoopList));
    EXPECT_EQ(ReadLevel(dir, 2)->Length, 4.f);
    ExpectModelIsTheFile("reset");

    WriteLevels(dir, {Level(1, "1,2"), Level(2, "3,4,5")});
    ASSERT_TRUE(doc->load().done);
    st.StudyTitle = "ΑΛΛΟ";
    ASSERT_TRUE(doc->acceptDistribution().done);
    const StudySheets study = StudySheets::Read(dir);
    const SheetSums sums = SumSheetsData(study, "3,4,5");
    const FloorRecord two = *ReadLevel(dir, 2);
    EXPECT_EQ(two.LevelLoad, sums.load);
    EXPECT_EQ(two.LevelOutput, sums.output);
    EXPECT_EQ(two.Flow, sums.flow);
    EXPECT_EQ(two.MaxLoopDrop, sums.maxDrop);
    EXPECT_EQ(two.MaxDropSheet, 5);
    EXPECT_EQ(TrimmedText(two.Subject), "ΜΕΛΕΤΗ"); // the sheet store's subject
    EXPECT_EQ(st.StudyTitle, "ΜΕΛΕΤΗ");
    ExpectModelIsTheFile("accept");

    // every level cut off: the file goes and every loop comes back
    freed.clear();
    ASSERT_TRUE(doc->cutLevels(0, freed).done);
    EXPECT_EQ(freed, (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));
    EXPECT_EQ(doc->levelCount(), 0);
}

// The end of the entry: several levels get the tee counts of the riser,
// one level its own network files; the hand-over carries what the network
// reads.
TEST_F(LevelsDoc, EndOfEntryAndTheHandover) {
    WriteLoops(dir, RisingLoops(4));
    std::vector<FloorRecord> levels = {Level(1, "1"), Level(2, "2"), Level(3, "3"), Level(4, "4")};
    for (FloorRecord &f : levels) {
        f.TeesBranch = 3;
        f.TeesJunction = 2;
        f.TeesCounterflow = 5;
    }
    WriteLevels(dir, levels);
    ASSERT_TRUE(doc->load().done);
    net.calculated = true;
    st.SingleLevelNetwork = true;
    ASSERT_TRUE(doc->endEntry(5, kPumpOnSupply).done);
    const auto after = ReadLevels(dir);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i].TeesThrough, i < 3 ? 1 : 0);
        EXPECT_EQ(after[i].TeesBranch, 0);
        EXPECT_EQ(after[i].TeesJunction, 0);
        EXPECT_EQ(after[i].TeesCounterflow, 5);
    }
    ExpectModelIsTheFile("end");
    EXPECT_FALSE(net.calculated);
    LevelsHandover h = doc->handover();
    EXPECT_EQ(h.LevelCount, 4);
    EXPECT_EQ(h.BoilerLevel, 5);
    EXPECT_EQ(h.PumpSide, kPumpOnSupply);
    EXPECT_FALSE(h.SingleLevelNetwork);

    WriteLevels(dir, {Level(1, "1,2,3,4", 2.5f)});
    ASSERT_TRUE(doc->load().done);
    // one level whose network files cannot be written: the end fails and
    // hands the network no single level
    SetCommitHookForTest([](const char *step) {
        if (std::string(step) == "scratch written")
            throw RecordFileError("disk full");
    });
    const LevelsEdit failed = doc->endEntry(1, kPumpOnReturn);
    SetCommitHookForTest(nullptr);
    EXPECT_TRUE(failed.failed());
    EXPECT_FALSE(std::filesystem::exists(dir / "EDGE_FINALFLOORS.TMP"));
    h = doc->handover();
    EXPECT_FALSE(h.SingleLevelNetwork);
    EXPECT_TRUE(h.SingleLevel.AllLoopsList.empty());
    EXPECT_EQ(h.PumpSide, kPumpOnSupply);

    ASSERT_TRUE(doc->endEntry(1, kPumpOnReturn).done);
    EXPECT_EQ(ReadAs<FloorRecord>(dir / "EDGE_FINALFLOORS.TMP").size(), 4u);
    h = doc->handover();
    EXPECT_EQ(h.LevelCount, 1);
    EXPECT_TRUE(h.SingleLevelNetwork);
    EXPECT_EQ(h.SingleLevel.AllLoopsList, "1,2,3,4");
    EXPECT_GT(h.SingleLevel.AllLoopsLoad, 0.f);
    EXPECT_EQ(h.StudyTitle, "ΜΕΛΕΤΗ");
    EXPECT_EQ(h.PumpSide, kPumpOnReturn);
}

// The fittings store keeps what the fittings window does not own; a level
// beyond the file is composed on a cleared record.
TEST_F(LevelsDoc, FittingsStoreKeepsWhatTheWindowDoesNotOwn) {
    FloorRecord level = Level(2, "1,2", 3);
    level.PumpHead = 12.5f;
    level.LevelLoad = 900;
    WriteLevels(dir, {Level(1, "3"), level});
    ASSERT_TRUE(doc->load().done);
    doc->setCurrentLevel(2);
    FittingsEntry e;
    e.startNode = "1";
    e.endNode = "ANT";
    e.length = 12.5f;
    e.counts = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(doc->saveFittings(e).done);
    const FloorRecord back = *ReadLevel(dir, 2);
    EXPECT_EQ(back.ToRecord().bytes(), doc->currentRecord().ToRecord().bytes());
    EXPECT_EQ(back.SectionName, "  1/ANT");
    EXPECT_EQ(back.Length, 12.5f);
    EXPECT_EQ(back.Valves, 1);
    EXPECT_EQ(back.CheckValves, 8);
    EXPECT_EQ(back.PumpHead, 12.5f);
    EXPECT_EQ(back.LevelLoad, 900);
    EXPECT_EQ(TrimmedText(back.LoopList), "1,2");
    doc->setCurrentLevel(4);
    ASSERT_TRUE(doc->saveFittings(e).done);
    EXPECT_EQ(LevelFileCount(dir), 4);
    EXPECT_TRUE(IsEmptyText(ReadLevel(dir, 4)->LoopList));
    EXPECT_EQ(ReadLevel(dir, 4)->LevelLoad, 0);
    ExpectModelIsTheFile("fittings beyond the file");
}

// A change stopped past its commit point counts as made: the model shows it
// at once, and the next change finishes the file first.
TEST_F(LevelsDoc, AChangeStoppedPastItsCommitPointIsFinishedByTheNext) {
    WriteLoops(dir, RisingLoops(3));
    WriteLevels(dir, {Level(1, "1", 3.f), Level(2, "2", 4.f)});
    ASSERT_TRUE(doc->load().done);
    SetCommitHookForTest([](const char *step) {
        if (std::string(step) == "written")
            throw RecordFileError("disk full");
    });
    const LevelsEdit reset = doc->resetDistribution();
    SetCommitHookForTest(nullptr);
    EXPECT_TRUE(reset.failed());
    EXPECT_TRUE(CommitPending(dir));
    EXPECT_TRUE(IsEmptyText(doc->level(1)->LoopList));
    EXPECT_TRUE(IsEmptyText(doc->level(2)->LoopList));
    ASSERT_TRUE(doc->giveLoops(2, {3}).done);
    EXPECT_FALSE(CommitPending(dir));
    ExpectModelIsTheFile("finished by the next change");
    EXPECT_TRUE(IsEmptyText(ReadLevel(dir, 1)->LoopList));
}

// The totals per level follow the levels as edited, over the stored sheets
// as the load read them (they do not change while the levels are edited).
TEST_F(LevelsDoc, TotalsFollowTheLevelsOverTheSheetsRead) {
    EXPECT_TRUE(doc->totals().levels.empty()); // nothing loaded
    WriteLoops(dir, RisingLoops(3));           // loads 1000, 1010, 1020
    WriteLevels(dir, {Level(1, "1"), Level(2, "2")});
    ASSERT_TRUE(doc->load().done);
    std::filesystem::remove(dir / kSheetsFile);
    std::filesystem::remove(dir / kLoopsFile);
    ASSERT_TRUE(doc->giveLoops(2, {3}).done);
    const LevelTotals t = doc->totals();
    ASSERT_EQ(t.levels.size(), 2u);
    EXPECT_DOUBLE_EQ(t.levels[0].load, 1000);
    EXPECT_DOUBLE_EQ(t.levels[1].load, 2030);
    EXPECT_EQ(t.levels[1].loops, 2);
    EXPECT_DOUBLE_EQ(t.building.load, 3030);
    EXPECT_EQ(t.building.loops, 3);
    ASSERT_TRUE(doc->deleteEverything().done);
    EXPECT_TRUE(doc->totals().levels.empty());
}

// A level's section data were entered when its section name holds a start
// node: what makes the fittings window a correction.
TEST_F(LevelsDoc, CurrentLevelEnteredByItsSectionName) {
    WriteLoops(dir, RisingLoops(2));
    FloorRecord bare = Level(2, "2");
    bare.SectionName.clear();
    WriteLevels(dir, {Level(1, "1"), bare});
    ASSERT_TRUE(doc->load().done);
    const struct {
        std::int16_t level;
        bool entered;
    } cases[] = {{1, true}, {2, false}, {3, false}, {0, false}};
    for (const auto &c : cases) {
        doc->setCurrentLevel(c.level);
        EXPECT_EQ(doc->currentLevelEntered(), c.entered) << "level " << c.level;
    }
}
