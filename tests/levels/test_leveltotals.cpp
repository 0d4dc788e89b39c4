#include <gtest/gtest.h>

#include "levels/leveltotals.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

class LevelTotalsTest : public TempFolderTest {};

// Three levels over five sheets, worked by hand: each level's figures are
// the sums of its sheets, and the building's the sums of the levels.
TEST_F(LevelTotalsTest, EachLevelIsTheSumOfItsSheets) {
    std::vector<LoopSpec> loops(5);
    loops[0] = {1000, 1100, 50, 10, 20, 2, 3};
    loops[1] = {2500, 2600, 125, 10, 20, 2, 4};
    loops[2] = {750.5f, 800, 37.5f, 10, 20, 2, 1};
    loops[3] = {4000, 4200, 200, 10, 20, 2, 8};
    loops[4] = {300, 320, 15, 10, 20, 2, 0};
    WriteLoops(dir, loops);
    const StudySheets study = StudySheets::Read(dir);
    // level 2 lists a sheet that is not stored (9) and an empty piece; level 3 holds none
    const std::vector<FloorRecord> levels = {Level(1, "1,3"), Level(2, "2,9,,4,5"), Level(3, "")};

    const LevelTotals t = TotalsPerLevel(levels, study);
    ASSERT_EQ(t.levels.size(), 3u);
    struct Row {
        double load, output, flow;
        int loops, bodies;
    } expected[] = {
        {1750.5, 1900, 87.5, 2, 4},
        {6800, 7120, 340, 3, 12},
        {0, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < 3; ++i) {
        const LevelTotalsRow &r = t.levels[i];
        EXPECT_EQ(r.level, static_cast<int>(i + 1));
        EXPECT_DOUBLE_EQ(r.load, expected[i].load) << "level " << i + 1;
        EXPECT_DOUBLE_EQ(r.output, expected[i].output) << "level " << i + 1;
        EXPECT_DOUBLE_EQ(r.flow, expected[i].flow) << "level " << i + 1;
        EXPECT_EQ(r.loops, expected[i].loops) << "level " << i + 1;
        EXPECT_EQ(r.bodies, expected[i].bodies) << "level " << i + 1;
        // the same figures as the level sums of the stored level
        const SheetSums sums = SumSheetsData(study, levels[i].LoopList);
        EXPECT_FLOAT_EQ(static_cast<float>(r.load), sums.load);
        EXPECT_FLOAT_EQ(static_cast<float>(r.flow), sums.flow);
    }
    EXPECT_DOUBLE_EQ(t.building.load, 8550.5);
    EXPECT_DOUBLE_EQ(t.building.output, 9020);
    EXPECT_DOUBLE_EQ(t.building.flow, 427.5);
    EXPECT_EQ(t.building.loops, 5);
    EXPECT_EQ(t.building.bodies, 16);
}

TEST_F(LevelTotalsTest, NoLevelsGiveAnEmptyBuilding) {
    WriteLoops(dir, RisingLoops(2));
    const LevelTotals t = TotalsPerLevel({}, StudySheets::Read(dir));
    EXPECT_TRUE(t.levels.empty());
    EXPECT_EQ(t.building.loops, 0);
    EXPECT_EQ(t.building.load, 0);
}

} // namespace
