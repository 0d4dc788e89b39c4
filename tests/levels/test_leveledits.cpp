#include <gtest/gtest.h>

#include <fstream>

#include "levels/floorsums.h"
#include "levels/leveledits.h"
#include "levels/networkbuild.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

TEST(AnalyzeAndShortSheets, SortsNumerically) {
    EXPECT_EQ(AnalyzeAndShortSheets("12,7,3"), "3,7,12");
    EXPECT_EQ(AnalyzeAndShortSheets("101,99,100"), "99,100,101");
    EXPECT_EQ(AnalyzeAndShortSheets("5,5,1"), "1,5,5");
    EXPECT_EQ(AnalyzeAndShortSheets("  "), "");
    EXPECT_EQ(AnalyzeAndShortSheets("7a,x,003"), "0,3,7");
}

TEST(ShortestFloatText, LocaleSeparatorNoExponent) {
    EXPECT_EQ(ShortestFloatText(12.5f, kGreekSeparators), "12,5");
    EXPECT_EQ(ShortestFloatText(0.1f, kGreekSeparators), "0,1");
    EXPECT_EQ(ShortestFloatText(3.f, kGreekSeparators), "3");
    EXPECT_EQ(ShortestFloatText(0.00001f, kEnglishSeparators), "0.00001");
    EXPECT_EQ(static_cast<float>(ParseNumber(ShortestFloatText(3.3f, kGreekSeparators), kGreekSeparators)),
              3.3f);
}

class LevelEdits : public TempFolderTest {
protected:
    LevelsState st;
};

TEST_F(LevelEdits, GivingComposesOnACleanRecordAndLeavesAGap) {
    WriteLoops(dir, RisingLoops(12));
    st.StudyTitle = "ΜΕΛΕΤΗ";
    st.FloorRec = Level(1, "9,10");
    st.FloorRec.Length = 44; // a level not in the file never inherits the buffer
    ASSERT_EQ(GiveLoops(dir, st, 2, {3, 1}), GiveResult::Ok);
    EXPECT_EQ(std::filesystem::file_size(dir / "UNARFLOORS.TMP"), 1116u);
    EXPECT_EQ(Bytes(dir / "UNARFLOORS.TMP").substr(0, 558), std::string(558, '\0'));
    FloorRecord two = *ReadLevel(dir, 2);
    EXPECT_EQ(TrimmedText(two.LoopList), "1,3");
    EXPECT_EQ(two.RecNo, 2);
    EXPECT_EQ(two.LevelNo, 2);
    EXPECT_EQ(two.SectionNo, 2);
    EXPECT_EQ(two.Length, 0);
    EXPECT_EQ(TrimmedText(two.Subject), "ΜΕΛΕΤΗ");
    EXPECT_EQ(st.CurrentLevel, 2);
    EXPECT_EQ(st.LevelCount, 2);

    ASSERT_EQ(GiveLoops(dir, st, 1, {12}), GiveResult::Ok);
    ASSERT_EQ(GiveLoops(dir, st, 1, {7, 3}), GiveResult::Ok);
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 1)->LoopList), "3,7,12");
    KeepLoops(dir, st, 1, {});
    EXPECT_TRUE(IsEmptyText(ReadLevel(dir, 1)->LoopList));
    EXPECT_TRUE(AnyLevelWithoutLoops(dir, st));
}

TEST_F(LevelEdits, AListBeyondTwoHundredCharactersIsRefused) {
    std::vector<std::int16_t> loops;
    for (int s = 100; s < 150; ++s) // 50 numbers of three digits: 199 characters
        loops.push_back(static_cast<std::int16_t>(s));
    ASSERT_EQ(GiveLoops(dir, st, 1, loops), GiveResult::Ok);
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 1)->LoopList).size(), 199u);
    const std::string before = Bytes(dir / "UNARFLOORS.TMP");
    EXPECT_EQ(GiveLoops(dir, st, 1, {150}), GiveResult::ListTooLong);
    EXPECT_EQ(Bytes(dir / "UNARFLOORS.TMP"), before);

    // exactly 200 characters are taken: 67 numbers of two digits
    KeepLoops(dir, st, 1, {});
    std::vector<std::int16_t> two;
    for (int s = 10; s <= 76; ++s)
        two.push_back(static_cast<std::int16_t>(s));
    ASSERT_EQ(GiveLoops(dir, st, 1, two), GiveResult::Ok);
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 1)->LoopList).size(), 200u);
    EXPECT_EQ(GiveLoops(dir, st, 1, {77}), GiveResult::ListTooLong);
}

TEST_F(LevelEdits, CutResetAcceptAndClear) {
    WriteLoops(dir, RisingLoops(5));
    std::vector<FloorRecord> levels = {Level(1, "1,2", 3), Level(2, "3", 4), Level(3, "4,5", 5)};
    levels[2].Valves = 2;
    WriteLevels(dir, levels);
    // fewer levels: exactly that many records, the loops beyond come back
    EXPECT_EQ(CutLevels(dir, st, 2), (std::vector<std::int16_t>{4, 5}));
    EXPECT_EQ(LevelFileCount(dir), 2);
    EXPECT_EQ(st.LevelCount, 2);
    // RESET: lists emptied, lengths kept
    ResetDistribution(dir, st);
    for (const FloorRecord &f : ReadLevels(dir))
        EXPECT_TRUE(IsEmptyText(f.LoopList));
    EXPECT_EQ(ReadLevel(dir, 2)->Length, 4.f);

    WriteLevels(dir, {Level(1, "1,2"), Level(2, "3,4,5")});
    st.StudyTitle = "ΑΛΛΟ";
    AcceptDistribution(dir, st);
    const StudySheets study = StudySheets::Read(dir);
    std::string title;
    const SheetSums sums = SumSheetsData(study, "3,4,5", title);
    const FloorRecord two = *ReadLevel(dir, 2);
    EXPECT_EQ(two.LevelLoad, sums.load);
    EXPECT_EQ(two.LevelOutput, sums.output);
    EXPECT_EQ(two.Flow, sums.flow);
    EXPECT_EQ(two.MaxLoopDrop, sums.maxDrop);
    EXPECT_EQ(two.MaxDropSheet, 5);
    EXPECT_EQ(TrimmedText(two.Subject), "ΜΕΛΕΤΗ");

    std::ofstream(dir / "EDGE_FINALFLOORS.TMP") << "x";
    std::ofstream(dir / "STATIST.TMP") << "x";
    st.FloorRec = Level(1, "1");
    const char *networkFiles[] = {"STATIST.TMP"};
    LocalNetworkStage network;
    network.files = networkFiles;
    ClearLevels(dir, st, network);
    EXPECT_FALSE(std::filesystem::exists(dir / "UNARFLOORS.TMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "EDGE_FINALFLOORS.TMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "STATIST.TMP"));
    EXPECT_EQ(st.LevelCount, 0);
    EXPECT_TRUE(IsEmptyText(st.FloorRec.LoopList));
}

TEST_F(LevelEdits, UnusedLoopsCountedOverEveryLevel) {
    WriteLoops(dir, RisingLoops(5));
    WriteLevels(dir, {Level(1, "1,9"), Level(2, "3")});
    EXPECT_EQ(CountUnplacedSheets(ReadLevels(dir), 5), 3);
    EXPECT_EQ(CountUnplacedSheets({}, 4), 4);
}

TEST_F(LevelEdits, EndOfEntryFixesTheTeesOfFourLevels) {
    WriteLoops(dir, RisingLoops(4));
    std::vector<FloorRecord> levels = {Level(1, "1"), Level(2, "2"), Level(3, "3"), Level(4, "4")};
    for (FloorRecord &f : levels) {
        f.TeesBranch = 3;
        f.TeesJunction = 2;
        f.TeesCounterflow = 5;
    }
    WriteLevels(dir, levels);
    LocalNetworkStage network;
    network.calculated = true;
    st.SingleLevelNetwork = true;
    EndLevelEntry(dir, st, network);
    const auto after = ReadLevels(dir);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i].TeesThrough, i < 3 ? 1 : 0);
        EXPECT_EQ(after[i].TeesBranch, 0);
        EXPECT_EQ(after[i].TeesJunction, 0);
        EXPECT_EQ(after[i].TeesCounterflow, 5);
    }
    EXPECT_FALSE(network.calculated);
    EXPECT_FALSE(st.SingleLevelNetwork);

    WriteLevels(dir, {Level(1, "1,2,3,4", 2.5f)});
    EndLevelEntry(dir, st, network);
    EXPECT_TRUE(st.SingleLevelNetwork);
    EXPECT_EQ(ReadAs<FloorRecord>(dir / "EDGE_FINALFLOORS.TMP").size(), 4u);
}

TEST_F(LevelEdits, FittingsStoreKeepsWhatTheWindowDoesNotOwn) {
    FloorRecord level = Level(2, "1,2", 3);
    level.PumpHead = 12.5f;
    level.LevelLoad = 900;
    WriteLevels(dir, {Level(1, "3"), level});
    st.CurrentLevel = 2;
    FittingsEntry e;
    e.startNode = "1";
    e.endNode = "ANT";
    e.length = 12.5f;
    e.counts = {1, 2, 3, 4, 5, 6, 7, 8};
    const FloorRecord stored = SaveAccessoriesFloorData(dir, st, e);
    const FloorRecord back = *ReadLevel(dir, 2);
    EXPECT_EQ(back.ToRecord().bytes(), stored.ToRecord().bytes());
    EXPECT_EQ(back.SectionName, "  1/ANT");
    EXPECT_EQ(back.Length, 12.5f);
    EXPECT_EQ(back.Valves, 1);
    EXPECT_EQ(back.CheckValves, 8);
    EXPECT_EQ(back.PumpHead, 12.5f);
    EXPECT_EQ(back.LevelLoad, 900);
    EXPECT_EQ(TrimmedText(back.LoopList), "1,2");
    // a level beyond the file: composed on a cleared record
    st.CurrentLevel = 4;
    st.FloorRec = level;
    SaveAccessoriesFloorData(dir, st, e);
    EXPECT_EQ(LevelFileCount(dir), 4);
    EXPECT_TRUE(IsEmptyText(ReadLevel(dir, 4)->LoopList));
    EXPECT_EQ(ReadLevel(dir, 4)->LevelLoad, 0);
}
