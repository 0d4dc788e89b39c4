#include <gtest/gtest.h>

#include <fstream>

#include "levels/floorsums.h"
#include "levels/leveledits.h"
#include "levels/levelfiles.h"
#include "platform/recordcommit.h"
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

class LevelEdits : public TempFolderTest {};

TEST_F(LevelEdits, UnusedLoopsCountedOverEveryLevel) {
    WriteLoops(dir, RisingLoops(5));
    WriteLevels(dir, {Level(1, "1,9"), Level(2, "3")});
    EXPECT_EQ(CountUnplacedSheets(ReadLevels(dir), 5), 3);
    EXPECT_EQ(CountUnplacedSheets({}, 4), 4);
}

// The one way the model's changes reach the level file: the records that
// differ written in place, the rest left byte for byte, a cut, a removal;
// a change stopped before its commit point leaves the file as it was.
TEST_F(LevelEdits, CommitWritesOnlyWhatChanged) {
    WriteLevel(dir, 3, Level(3, "3")); // levels 1 and 2 never written
    const std::vector<FloorRecord> now = ReadLevels(dir);
    ASSERT_EQ(now.size(), 3u);
    const std::string before = Bytes(dir / kFloorsFile);

    std::vector<FloorRecord> next = now;
    next[2].Valves = 4;
    int reached = 0;
    SetCommitHookForTest([&](const char *step) {
        if (std::string(step) == "prepared" && ++reached == 1)
            throw RecordFileError("disk full");
    });
    EXPECT_THROW(CommitLevels(dir, now, next), RecordFileError);
    SetCommitHookForTest(nullptr);
    EXPECT_EQ(Bytes(dir / kFloorsFile), before);
    EXPECT_FALSE(CommitPending(dir));

    CommitLevels(dir, now, next);
    const std::string after = Bytes(dir / kFloorsFile);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 2 * 558), std::string(2 * 558, '\0')); // never written, still
    EXPECT_EQ(ReadLevel(dir, 3)->Valves, 4);

    CommitLevels(dir, next, {next[0], next[1]});
    EXPECT_EQ(Bytes(dir / kFloorsFile), std::string(2 * 558, '\0'));
    CommitLevels(dir, {next[0], next[1]}, {});
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));
    EXPECT_FALSE(CommitPending(dir));
    CommitLevels(dir, {}, {}); // nothing to do: no file made
    EXPECT_FALSE(std::filesystem::exists(dir / kFloorsFile));

    // growing: a level skipped on the way is written as a never-written one
    const FloorRecord skipped = FloorRecord::FromRecord(Record(FloorRecord::kLength));
    CommitLevels(dir, {}, {skipped, Level(2, "1,3")});
    EXPECT_EQ(std::filesystem::file_size(dir / kFloorsFile), 1116u);
    EXPECT_EQ(Bytes(dir / kFloorsFile).substr(0, 558), std::string(558, '\0'));
    EXPECT_EQ(TrimmedText(ReadLevel(dir, 2)->LoopList), "1,3");
}
