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

// The table the levels window shows and the report prints: a row per level
// in text with the study's units and separators, the building's row last
// as the one total row; the headings name the load unit.
TEST(LevelTotalsTable, RowsInTheStudysUnitsWithTheBuildingLast) {
    LevelTotals totals;
    totals.levels = {{1, 1800, 1900, 100, 2, 4}, {2, 2500, 2600, 50.26, 1, 2}};
    totals.building = {0, 4300, 4500, 150.26, 3, 6};
    struct Case {
        PowerUnits units;
        Separators seps;
        std::string unit, level1Load, buildingLoad, level2Flow;
    } cases[] = {
        {PowerUnits::KcalPerHour, kGreekSeparators, "kcal/h", "1.800", "4.300", "50,3"},
        {PowerUnits::KcalPerHour, kEnglishSeparators, "kcal/h", "1,800", "4,300", "50.3"},
        {PowerUnits::Kw, kGreekSeparators, "kW", "2,09", "5,00", "50,3"},
        {PowerUnits::Both, kGreekSeparators, "kcal/h (kW)", "1.800 (2,09)", "4.300 (5,00)", "50,3"},
    };
    for (const Case &c : cases) {
        const TextTable t = LevelTotalsTextTable(totals, c.units, c.seps);
        const std::string at = "unit " + c.unit;
        EXPECT_EQ(t.title, "ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ");
        ASSERT_EQ(t.columns.size(), 6u) << at;
        EXPECT_EQ(t.columns[1].heading, "ΦΟΡΤΙΟ\n[" + c.unit + "]") << at;
        EXPECT_EQ(t.columns[2].heading, "ΑΠΟΔΟΣΗ ΣΩΜΑΤΩΝ\n[" + c.unit + "]") << at;
        ASSERT_EQ(t.rows.size(), 3u) << at;
        EXPECT_EQ(t.totalRows, 1) << at;
        EXPECT_FALSE(t.isTotal(1)) << at;
        EXPECT_TRUE(t.isTotal(2)) << at;
        EXPECT_EQ(t.rows[0].cells[1], c.level1Load) << at;
        EXPECT_EQ(t.rows[1].cells[3], c.level2Flow) << at;
        EXPECT_EQ(t.rows[2].cells,
                  (std::vector<std::string>{"ΚΤΙΡΙΟ", c.buildingLoad, ShowLoad(4500, c.units, c.seps, false),
                                            FormatPattern(150.26, 1, true, c.seps), "3", "6"}))
            << at;
        for (const TextRow &r : t.rows)
            EXPECT_EQ(r.cells.size(), t.columns.size()) << at;
    }
    // no levels: the headings alone, no building row
    const TextTable none = LevelTotalsTextTable(LevelTotals{}, PowerUnits::KcalPerHour, kGreekSeparators);
    EXPECT_EQ(none.columns.size(), 6u);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.totalRows, 0);
}

} // namespace
