// The category exchange workbook: a category goes out and comes back to the
// last byte but its number; workbooks of other tools import; what is wrong
// is refused with its sheet and cell.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "catalogue/categorysheet.h"
#include "tests/support/filebytes.h"
#include "catalogue/categoryworkbook.h"
#include "catalogue/somatyperecord.h"
#include "tests/support/tempfolder.h"
#include "tests/support/xlsxnumbers.h"

namespace tervan {
namespace {

namespace fs = std::filesystem;
const fs::path kSeed = TERVAN_SEED_DIR;
const fs::path kFixtures = TERVAN_FIXTURE_DIR;

using tervan::test::Bytes;

using CategoryWorkbookTest = test::TempFolderTest;

WorkbookValues WriteAndRead(const fs::path &path, const std::vector<Workbook> &sheets) {
    std::string error;
    EXPECT_TRUE(ReplaceWithWorkbook(path, sheets, &error)) << error;
    // every number of its XML with a point, whatever the run's locale
    const test::XmlNumbers xml = test::WorkbookXmlNumbers(path);
    EXPECT_EQ(xml.faults, "");
    EXPECT_GT(xml.withDecimals, 0);
    WorkbookRead read = ReadWorkbook(path);
    EXPECT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    return read.book;
}

TEST_F(CategoryWorkbookTest, CategoryComesBackToTheByteButItsNumber) {
    const fs::path original = kSeed / "Πάνελ Χάλυβα.ths";
    const std::vector<SomaTypeRecord> records = ReadSomaFile(original);
    ASSERT_GT(records.size(), 1u);
    // as the editor holds it: open, then the records of the screen
    const CategorySheet onScreen = FromRecords(records, kInitialTypeRows, kGreekSeparators);
    const auto exported = ToRecords(onScreen, records.front().CategoryNumber, kGreekSeparators);
    const WorkbookValues book = WriteAndRead(dir / "Πάνελ Χάλυβα.xlsx", CategoryWorkbook(exported, 1.30));

    const CategoryImport imported = ReadCategoryWorkbook(book, 77);
    ASSERT_FALSE(imported.problem) << CellProblemText(imported.problem);
    ASSERT_EQ(imported.records.size(), records.size());
    const CategorySheet back = FromRecords(imported.records, kInitialTypeRows, kGreekSeparators);
    WriteSomaFile(dir / "back.ths", ToRecords(back, 77, kGreekSeparators));

    std::vector<SomaTypeRecord> expected = records;
    for (SomaTypeRecord &r : expected)
        r.CategoryNumber = 77;
    WriteSomaFile(dir / "expected.ths", expected);
    EXPECT_EQ(Bytes(dir / "back.ths"), Bytes(dir / "expected.ths"));
}

TEST_F(CategoryWorkbookTest, CellsOfTheExportedLayout) {
    SomaTypeRecord r;
    r.CategoryNumber = 5;
    r.RowNumber = 1;
    r.Category = "Δοκιμή";
    r.SomaType = "600/1";
    r.MeanActiveTemp = 60;
    r.Step = 1;
    r.StepUnits = "Στοιχεία";
    r.FirstSoma = "600/1";
    r.MinSteps = 3;
    r.MaxSteps = 30;
    r.UnitOutput = 150.1f;
    r.Discon = "12, 18,24,";
    const WorkbookValues book = WriteAndRead(dir / "x.xlsx", CategoryWorkbook({r, r}, 1.30));
    const SheetValues &s = *book.sheet("Sheet1");
    EXPECT_EQ(s.at(2, 8).text, "Στοιχεία        "); // the field's 16 characters
    EXPECT_EQ(s.at(2, 1).text, "Δοκιμή");
    EXPECT_EQ(s.at(3, 8).number, 5);
    EXPECT_EQ(s.at(10, 1).text, "600/1");
    EXPECT_EQ(s.at(10, 2).number, 150.1); // not 150.100006103516
    EXPECT_EQ(s.at(10, 7).kind, CellValue::Kind::Number);
    EXPECT_EQ(s.at(10, 10).text, "12");
    EXPECT_EQ(s.at(10, 11).text, " 18");
    EXPECT_EQ(s.at(10, 12).text, "24");
    EXPECT_TRUE(s.at(10, 13).empty()); // the empty last item
    EXPECT_EQ(s.at(11, 1).text, "600/1");
    EXPECT_EQ(book.sheet("Sheet2")->at(1, 256).number, 2);
    // an empty trailing item ends the list on import: the comma goes
    const CategoryImport back = ReadCategoryWorkbook(book, 5);
    ASSERT_FALSE(back.problem);
    EXPECT_EQ(back.records[0].Discon, "12, 18,24");
}

TEST_F(CategoryWorkbookTest, WorkbookOfAnotherToolImports) {
    const fs::path path = kFixtures / "other_catalogue.xlsx";
    const std::string before = Bytes(path);
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    const CategoryImport in = ReadCategoryWorkbook(read.book, 9);
    ASSERT_FALSE(in.problem) << CellProblemText(in.problem);
    ASSERT_EQ(in.records.size(), 3u);
    const SomaTypeRecord &a = in.records[0];
    EXPECT_EQ(a.CategoryNumber, 9); // not H3's 99
    EXPECT_EQ(a.RowNumber, 1);
    EXPECT_EQ(a.Category, "Αλουμινίου (ξένο εργαλείο)");
    EXPECT_EQ(a.MeanActiveTemp, 60.0f); // an empty cell
    EXPECT_EQ(a.StepUnits, "Στοιχεία");
    EXPECT_EQ(a.FirstSoma, "600/2");
    EXPECT_EQ(a.UnitOutput, 150.5f);
    EXPECT_EQ(a.MinSteps, 3); // a text of digits
    EXPECT_EQ(a.MaxSteps, 30);
    EXPECT_EQ(a.Discon, "12,18,24");
    EXPECT_EQ(in.records[1].SomaType, "700"); // typed as a number
    EXPECT_EQ(in.records[1].Discon, "");
    EXPECT_EQ(in.records[2].Discon, ""); // a gap before the first item
    EXPECT_EQ(in.records[2].RowNumber, 3);
    EXPECT_EQ(Bytes(path), before);
}

// A workbook of the exported layout with one cell changed.
WorkbookValues Changed(const std::function<void(WorkbookValues &)> &change) {
    SomaTypeRecord r;
    r.Category = "Κ";
    r.SomaType = "Α";
    r.UnitOutput = 100;
    r.MinSteps = 1;
    r.MaxSteps = 9;
    WorkbookValues book;
    for (const Workbook &w : CategoryWorkbook({r, r}, 1.30)) {
        SheetValues s;
        s.name = w.sheetName;
        for (const WorkbookCell &c : w.cells) {
            CellValue v;
            v.kind = c.kind == WorkbookCell::Kind::Text ? CellValue::Kind::Text : CellValue::Kind::Number;
            v.text = c.kind == WorkbookCell::Kind::Text ? c.text : std::string();
            v.number = c.number;
            s.cells[{c.row, c.col}] = v;
        }
        book.sheets.push_back(s);
    }
    change(book);
    return book;
}

CellValue T(std::string t) {
    CellValue v;
    v.kind = CellValue::Kind::Text;
    v.text = std::move(t);
    return v;
}
CellValue N(double n) {
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = n;
    return v;
}

TEST(CategoryImportRefusals, EachNamesItsSheetAndCell) {
    struct Case {
        const char *what;
        std::function<void(WorkbookValues &)> change;
        CellProblem::Kind kind;
        const char *sheet;
        const char *cell;
    };
    auto set = [](const char *sheet, int row, int col, CellValue v) {
        return [=](WorkbookValues &b) {
            for (SheetValues &s : b.sheets)
                if (s.name == sheet)
                    s.cells[{row, col}] = v;
        };
    };
    const std::vector<Case> cases = {
        {"no Sheet2", [](WorkbookValues &b) { b.sheets.pop_back(); }, CellProblem::Kind::MissingSheet,
         "Sheet2", "A0"},
        {"no Sheet1", [](WorkbookValues &b) { b.sheets.erase(b.sheets.begin()); },
         CellProblem::Kind::MissingSheet, "Sheet1", "A0"},
        {"count 0", set("Sheet2", 1, 256, N(0)), CellProblem::Kind::CountZero, "Sheet2", "IV1"},
        {"count empty", set("Sheet2", 1, 256, T("")), CellProblem::Kind::CountZero, "Sheet2", "IV1"},
        {"count as a word", set("Sheet2", 1, 256, T("δύο")), CellProblem::Kind::NotNumber, "Sheet2", "IV1"},
        {"count beyond 16 bits", set("Sheet2", 1, 256, N(70000)), CellProblem::Kind::OutOfRange, "Sheet2",
         "IV1"},
        {"count above the rows", set("Sheet2", 1, 256, N(3)), CellProblem::Kind::CountMismatch, "Sheet2",
         "IV1"},
        {"a row beyond the count", set("Sheet1", 12, 2, N(5)), CellProblem::Kind::CountMismatch, "Sheet2",
         "IV1"},
        {"text as output", set("Sheet1", 11, 2, T("12,5")), CellProblem::Kind::NotNumber, "Sheet1", "B11"},
        {"fraction of a body", set("Sheet1", 10, 7, N(2.5)), CellProblem::Kind::NotWhole, "Sheet1", "G10"},
        {"mean temperature as text", set("Sheet1", 3, 2, T("εξήντα")), CellProblem::Kind::NotNumber, "Sheet1",
         "B3"},
        {"a type no file holds", set("Sheet1", 10, 1, T("暖")), CellProblem::Kind::NotEncodable, "Sheet1",
         "A10"},
        {"exponent above 2", set("Sheet1", 3, 10, N(2.5)), CellProblem::Kind::OutOfRange, "Sheet1", "J3"},
        {"exponent below 1", set("Sheet1", 3, 10, N(0.99)), CellProblem::Kind::OutOfRange, "Sheet1", "J3"},
        {"exponent as text", set("Sheet1", 3, 10, T("1,3")), CellProblem::Kind::NotNumber, "Sheet1", "J3"},
    };
    for (const Case &c : cases) {
        const CategoryImport in = ReadCategoryWorkbook(Changed(c.change), 3);
        EXPECT_EQ(in.problem.kind, c.kind) << c.what;
        EXPECT_EQ(in.problem.sheet, c.sheet) << c.what;
        if (c.kind != CellProblem::Kind::MissingSheet) {
            EXPECT_EQ(CellName(in.problem.row, in.problem.col), c.cell) << c.what;
        }
        EXPECT_TRUE(in.records.empty()) << c.what;
    }
    // a number in a refusal is written as the interface writes it
    const CategoryImport half = ReadCategoryWorkbook(Changed(set("Sheet1", 10, 7, N(4.5))), 3);
    EXPECT_NE(CellProblemText(half.problem, ',').find("(4,5)"), std::string::npos)
        << CellProblemText(half.problem, ',');
    const CategoryImport fine = ReadCategoryWorkbook(Changed([](WorkbookValues &) {}), 3);
    EXPECT_FALSE(fine.problem);
    EXPECT_EQ(fine.records.size(), 2u);
    // the exponent in J3, and 1,30 for a workbook written before it had one
    EXPECT_EQ(ReadCategoryWorkbook(Changed(set("Sheet1", 3, 10, N(1.25))), 3).exponent, 1.25);
    const CategoryImport older = ReadCategoryWorkbook(Changed([](WorkbookValues &b) {
                                                          b.sheets[0].cells.erase({3, 10});
                                                          b.sheets[0].cells.erase({2, 10});
                                                      }),
                                                      3);
    EXPECT_FALSE(older.problem);
    EXPECT_EQ(older.exponent, 1.30);
}

TEST(CategoryImportTexts, LongTextsAreCutToTheirFields) {
    const std::string longText(200, 'x');
    const CategoryImport in = ReadCategoryWorkbook(Changed([&](WorkbookValues &b) {
                                                       SheetValues &s = b.sheets[0];
                                                       s.cells[{2, 1}] = T(std::string(130, 'k'));
                                                       s.cells[{2, 8}] = T("ΣτοιχείαΣτοιχείαΣτοιχεία");
                                                       s.cells[{3, 5}] = T("12345678901234");
                                                       s.cells[{10, 1}] = T(std::string(30, 't'));
                                                       for (int c = 10; c < 70; ++c)
                                                           s.cells[{10, c}] = T("12");
                                                   }),
                                                   1);
    ASSERT_FALSE(in.problem);
    const SomaTypeRecord &r = in.records[0];
    EXPECT_EQ(r.Category.size(), 120u);
    EXPECT_EQ(r.StepUnits, "ΣτοιχείαΣτοιχεία"); // 16 characters
    EXPECT_EQ(r.FirstSoma, "1234567890");
    EXPECT_EQ(r.SomaType.size(), 25u);
    EXPECT_EQ(r.Discon.size(), 100u);
}

TEST(CategoryExchangeNames, DisconItemsAndFileNames) {
    EXPECT_EQ(DisconItems(""), std::vector<std::string>{});
    EXPECT_EQ(DisconItems("12,18,24"), (std::vector<std::string>{"12", "18", "24"}));
    EXPECT_EQ(DisconItems("12,,24,"), (std::vector<std::string>{"12", "", "24", ""}));
    EXPECT_EQ(CategoryFileOfWorkbook("/a/b/Πάνελ Χάλυβα.xlsx"), "Πάνελ Χάλυβα.ths");
    EXPECT_EQ(CategoryFileOfWorkbook("../../x/Παλιό.xls"), "Παλιό.ths");
    EXPECT_EQ(CategoryFileOfWorkbook("/a/.xlsx"), "");
    EXPECT_EQ(CategoryFileOfWorkbook("/a/noext"), "");
}

} // namespace
} // namespace tervan
