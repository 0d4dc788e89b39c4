/*
 * Tests the sums over the sheet store that fill a level (load, output, flow, largest drop and its
 * sheet) and the comma lists they read. They also cover the count of bodies per sheet, the level
 * file UNARFLOORS.TMP with its 558-byte records and gaps, and the removal of work files. Each
 * fixture test runs in the temporary folder `dir` given by TempFolderTest. The stores are written
 * there by fixture helpers, then read back through StudySheets::Read or the level-file functions.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
using namespace tervan::test;

TEST(ParseCommaList, Pieces) {
    // Each piece becomes a 16-bit number. An empty piece or one outside the int16 range reads as
    // 0, and leading zeros are dropped.
    struct Case {
        const char *list;
        std::vector<std::int16_t> numbers;
    } cases[] = {
        {"3", {3}},
        {"1,2,5", {1, 2, 5}},
        {"1,2,5,", {1, 2, 5}}, // a final comma ends the last piece
        {"1,,2", {1, 0, 2}},   // an empty piece
        {"", {0}},             // an empty list
        {"40000,7", {0, 7}},   // beyond 16 bits
        {"-40000,12", {0, 12}},
        {"007,12", {7, 12}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseCommaList(c.list), c.numbers) << c.list;
}

// In "From Initial-To-Final" mode a label is left-aligned to three columns, and in "From
// Final-To-Initial" mode it is right-aligned. A three-character label fills the columns either
// way, and any other mode gives an empty text.
TEST(PadFloorLabel, Modes) {
    EXPECT_EQ(PadFloorLabel("7", "From Initial-To-Final"), "7  ");
    EXPECT_EQ(PadFloorLabel("7", "From Final-To-Initial"), "  7");
    EXPECT_EQ(PadFloorLabel("ANT", "From Initial-To-Final"), "ANT");
    EXPECT_EQ(PadFloorLabel("ANT", "From Final-To-Initial"), "ANT");
    EXPECT_EQ(PadFloorLabel(" 12 ", "From Final-To-Initial"), " 12");
    EXPECT_EQ(PadFloorLabel("7", "sideways"), "");
}

class FloorSums : public TempFolderTest {};

TEST_F(FloorSums, SumsOverTheSheetStore) {
    // drop D = R x L + (2n + 13.5) x R + E x R
    std::vector<LoopSpec> loops(4);
    loops[0] = {1000, 1100, 50, 10, 20, 2, 2, "ΠΡΩΤΟ"};   // 200 + 175 + 20 = 395
    loops[1] = {2000, 2100, 100, 10, 20, 2, 2, "ΜΕΣΑΙΟ"}; // 395, a tie with sheet 1
    loops[2] = {500, 600, 25, 0, 30, 1, 1, "ΜΕΣΑΙΟ"};     // 0
    loops[3] = {700, 800, 35, 10, 30, 0, 1, "ΤΕΛΕΥΤΑΙΟ"}; // 300 + 155 = 455
    WriteLoops(dir, loops);
    const StudySheets study = StudySheets::Read(dir);
    ASSERT_EQ(study.SheetCount(), 4);

    // Worked case "3,4,1": load 500 + 700 + 1000 = 2200, output 600 + 800 + 1100 = 2500, flow 25 +
    // 35 + 50 = 110, and the largest drop is 455, on sheet 4.
    struct Case {
        const char *list;
        float load, output, flow, maxDrop;
        std::int16_t maxSheet;
    } cases[] = {
        {"1", 1000, 1100, 50, 395, 1},
        {"2,1", 3000, 3200, 150, 395, 2}, // a tie goes to the first in list order
        {"1,2", 3000, 3200, 150, 395, 1},
        {"3", 500, 600, 25, 0, 0},        // a zero drop never becomes the largest
        {"1,1", 2000, 2200, 100, 395, 1}, // listed twice, counted twice
        {"9", 0, 0, 0, 0, 0},             // no such sheet
        {"3,4,1", 2200, 2500, 110, 455, 4},
    };
    for (const Case &c : cases) {
        const SheetSums s = SumSheetsData(study, c.list);
        EXPECT_EQ(s.load, c.load) << c.list;
        EXPECT_EQ(s.output, c.output) << c.list;
        EXPECT_EQ(s.flow, c.flow) << c.list;
        EXPECT_EQ(s.maxDrop, c.maxDrop) << c.list;
        EXPECT_EQ(s.maxSheet, c.maxSheet) << c.list;
    }
    // An empty list parses to the single number 0, and no sheet has that number, so every sum is
    // zero.
    const SheetSums none = SumSheetsData(study, "");
    EXPECT_EQ(none.load, 0);
    EXPECT_EQ(none.maxSheet, 0);

    // the levels' subject: the last record's, whatever the levels hold
    EXPECT_EQ(SubjectOf(study.sheets, "ΑΛΛΟ"), "ΤΕΛΕΥΤΑΙΟ");
    EXPECT_EQ(SubjectOf(std::vector<SheetRecord>{}, "ΑΛΛΟ"), "ΑΛΛΟ"); // no sheets stored, no subject
}

// Sheet 1 has five bodies, two with an empty number, and counts 3. Sheet 3 is stored with no
// bodies and sheet 7 is not stored at all, so both give 0.
TEST_F(FloorSums, BodiesCountedByTheirNumbersOnly) {
    std::vector<StoredSheetSpec> specs(3);
    specs[0].bodies = {Body("A1"), Body(""), Body("A3"), Body(""), Body("A5")};
    specs[1].bodies = {Body("B1")};
    WriteStudy(dir, specs);
    const StudySheets study = StudySheets::Read(dir);
    EXPECT_EQ(GetSheetLoopData(study, 1), 3);
    EXPECT_EQ(GetSheetLoopData(study, 2), 1);
    EXPECT_EQ(GetSheetLoopData(study, 3), 0);
    EXPECT_EQ(GetSheetLoopData(study, 7), 0);
    // Counting bodies does not create the level file.
    EXPECT_FALSE(std::filesystem::exists(dir / "UNARFLOORS.TMP"));
    const StudySheets nothing = StudySheets::Read(dir / "missing");
    EXPECT_EQ(nothing.SheetCount(), 0); // reading creates nothing
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// Every listed file except EDGE_FINALFLOORS.TMP, EDGE_SHEETSNODES.TMP and UNARFLOORS.TMP must be
// deleted.
TEST_F(FloorSums, KillFloorWorkFilesKeepsTheEndFeedSet) {
    const char *names[] = {"Studies.std",
                           "DUMMY.TMP",
                           "INTER_DOUBLEFLOORS.TMP",
                           "INTER_FINALFLOORS.TMP",
                           "INTER_SHEETSNODES.TMP",
                           "RECNOFFF.TXT",
                           "LEVEL_SHEETS.TXT",
                           "LEVELSHEETS_TECH.TXT",
                           "TMP.TMP",
                           "EDGE_FINALFLOORS.TMP",
                           "EDGE_SHEETSNODES.TMP",
                           "UNARFLOORS.TMP"};
    for (const char *n : names)
        std::ofstream(dir / n) << "x";
    KillFloorWorkFiles(dir);
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"EDGE_FINALFLOORS.TMP", "EDGE_SHEETSNODES.TMP", "UNARFLOORS.TMP"}));
    KillFloorWorkFiles(dir); // nothing left to delete is no error
}

TEST_F(FloorSums, ResetsTouchOnlyTheirFields) {
    LevelsState st;
    st.BoilerLevel = 3;
    st.SingleLevelNetwork = true;
    st.Reset();
    EXPECT_EQ(st.BoilerLevel, 0);
    EXPECT_FALSE(st.SingleLevelNetwork);
    FloorRecord rec = Level(2, "1,2", 4.5f);
    rec.Valves = 3;
    rec.TeesJunction = 1;
    rec.PumpFlow = 1;
    rec.NominalDiameter = "DN20";
    // Only the fittings counts, the pump values and the nominal diameter are cleared; the length,
    // section name and loop list stay.
    ResetAccessoryVariables(rec);
    EXPECT_EQ(rec.Valves, 0);
    EXPECT_EQ(rec.TeesJunction, 0);
    EXPECT_EQ(rec.PumpFlow, 0);
    EXPECT_EQ(TrimmedText(rec.NominalDiameter), "");
    EXPECT_EQ(rec.Length, 4.5f);
    EXPECT_EQ(rec.SectionName, "  1/2  ");
    EXPECT_EQ(rec.LoopList, "1,2");
}

TEST_F(FloorSums, LevelFileWithAGapAndItsCount) {
    // Writing only level 2 makes a file of 2 × 558 = 1116 bytes whose first record is all zeros.
    WriteLevel(dir, 2, Level(2, "1,3"));
    EXPECT_EQ(std::filesystem::file_size(dir / "UNARFLOORS.TMP"), 1116u);
    EXPECT_EQ(Bytes(dir / "UNARFLOORS.TMP").substr(0, 558), std::string(558, '\0'));
    EXPECT_EQ(LevelFileCount(dir), 2);
    const auto levels = ReadLevels(dir);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_TRUE(IsEmptyText(levels[0].LoopList));
    EXPECT_FALSE(ReadLevel(dir, 3).has_value());
    // Appending seven bytes makes 1123 bytes, and 1123 / 558 still rounds down to 2 records.
    std::ofstream(dir / "UNARFLOORS.TMP", std::ios::app) << "partial";
    EXPECT_EQ(LevelFileCount(dir), 2); // whole records only
    std::ofstream(dir / "UNARFLOORS.TMP", std::ios::trunc).close();
    // Once the file has been truncated to zero bytes, TidyLevelFile removes it.
    TidyLevelFile(dir);
    EXPECT_EQ(LevelFileCount(dir), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "UNARFLOORS.TMP"));
}

TEST(StudySheetsIndex, CountStopsAtTheFirstRowOfALaterSheet) {
    StudySheets study;
    // Rows are pairs of a sheet number and a flag. Sheet 1 has two rows flagged true among its
    // first three rows. Sheet 2's only row comes after a row of sheet 3, so the count for sheet 2
    // stops at 0. Sheet 3's count goes past the lower sheet 2 and takes both of its rows, giving
    // 2.
    study.loopRows = {{1, true}, {1, false}, {1, true}, {3, true}, {2, true}, {3, true}};
    EXPECT_EQ(GetSheetLoopData(study, 1), 2);
    EXPECT_EQ(GetSheetLoopData(study, 2), 0); // a row of sheet 3 came first
    EXPECT_EQ(GetSheetLoopData(study, 3), 2);
    study.loopRows.push_back({4, true}); // a changed study is counted afresh
    EXPECT_EQ(GetSheetLoopData(study, 4), 1);
    SheetRecord a, b;
    a.SheetNo = b.SheetNo = 5;
    a.Load = 1;
    b.Load = 2;
    study.sheets = {a, b};
    // Both records carry sheet number 5, so the load is 1 + 2 = 3.
    EXPECT_EQ(SumSheetsData(study, "5").load, 3); // every record of the number
}

TEST_F(FloorSums, SheetDeletionDiscardsTheLevelFiles) {
    WriteLevels(dir, {Level(1, "1")});
    std::ofstream(dir / "EDGE_FINALFLOORS.TMP") << "x";
    std::ofstream(dir / "LIQUID.TMP") << "x";
    const char *networkFiles[] = {"LIQUID.TMP"};
    // The level file, EDGE_FINALFLOORS.TMP and the named network file are all removed, which
    // leaves the folder empty.
    DiscardLevelsAndNetwork(dir, networkFiles);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}
