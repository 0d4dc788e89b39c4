// The pipe-data workbook: the exported cells, imports into a new file at the
// first free number or over a chosen file, renumbered; refusals leave every
// file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "pipelib/pipefiles.h"
#include "tests/support/filebytes.h"
#include "pipelib/pipeworkbook.h"
#include "tests/support/tempfolder.h"
#include "tests/support/xlsxnumbers.h"

namespace tervan {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = TERVAN_FIXTURE_DIR;

using tervan::test::Bytes;

TubeRecord Entry(int n, float out, float in, float area) {
    TubeRecord t;
    t.Titlos = "Χαλυβδοσωλήνες";
    t.RecordNumber = static_cast<std::int16_t>(n);
    t.Material = "ΧΑΛΥΒΑΣ";
    t.NomiDiameter = std::to_string(n) + "/" + std::to_string(n + 1);
    t.OutDiameter = out;
    t.InDiameter = in;
    t.PipeArea = area;
    t.Weight = 9.99f;
    t.Roughness = 0.045f;
    t.SpecGrav = 7850;
    return t;
}

// `count` entries whose cross-sections are those the workbook computes.
std::vector<TubeRecord> System(int count) {
    std::vector<TubeRecord> entries;
    for (int i = 1; i <= count; ++i) {
        const float in = 10.0f + 2.0f * float(i);
        entries.push_back(Entry(i, in + 3.0f, in, static_cast<float>(WorkbookArea(in))));
    }
    return entries;
}

WorkbookValues WriteAndRead(const fs::path &path, const std::vector<TubeRecord> &entries) {
    std::string error;
    EXPECT_TRUE(ReplaceWithWorkbook(path, PipeWorkbook(entries), &error)) << error;
    // every number of its XML with a point, whatever the run's locale
    const test::XmlNumbers xml = test::WorkbookXmlNumbers(path);
    EXPECT_EQ(xml.faults, "");
    EXPECT_GT(xml.withDecimals, 0);
    const WorkbookRead read = ReadWorkbook(path);
    EXPECT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    return read.book;
}

void WriteSystem(const fs::path &path, const std::vector<TubeRecord> &entries) {
    std::ofstream out(path, std::ios::binary);
    for (const TubeRecord &e : entries)
        out << e.ToRecord().bytes();
}

using PipeWorkbookTest = test::TempFolderTest;

TEST_F(PipeWorkbookTest, ExampleEntryGivesItsWeightPerMetre) {
    const TubeRecord e = Entry(1, 21.3f, 16.0f, 201.06f);
    EXPECT_NEAR(WorkbookWeight(e), 1.2188, 0.00005);
    const WorkbookValues book = WriteAndRead(dir / "one.xlsx", {e});
    const SheetValues &s = *book.sheet("Sheet1");
    EXPECT_EQ(s.at(1, 1).text, "Χαλυβδοσωλήνες");
    EXPECT_EQ(s.at(2, 3).text, "ΧΑΛΥΒΑΣ");
    EXPECT_EQ(s.at(2, 6).number, 1); // the count's formula, its value saved
    EXPECT_EQ(s.at(2, 8).number, 7850);
    EXPECT_EQ(s.at(6, 1).number, 1);
    EXPECT_EQ(s.at(6, 2).text, "1/2");
    EXPECT_EQ(s.at(6, 3).number, 21.3);
    EXPECT_EQ(s.at(6, 4).number, 16);
    EXPECT_NEAR(s.at(6, 5).number, 2.65, 1e-12); // wall thickness
    EXPECT_EQ(s.at(6, 6).number, 201.06);        // cross-section, mm²
    EXPECT_EQ(std::round(s.at(6, 7).number * 10000) / 10000, 1.2188);
    EXPECT_NEAR(s.at(6, 8).number, 0.20106, 1e-12); // water, l/m
    EXPECT_EQ(s.at(6, 9).number, 0.045);
    EXPECT_EQ(s.lastRow(), 6);
}

TEST_F(PipeWorkbookTest, ExportedSystemImportsAsItWas) {
    const std::vector<TubeRecord> entries = System(3);
    const WorkbookValues book = WriteAndRead(dir / "three.xlsx", entries);
    EXPECT_EQ(book.sheet("Sheet1")->lastRow(), 8);
    const PipeImport in = ReadPipeWorkbook(book);
    ASSERT_FALSE(in.problem) << CellProblemText(in.problem);
    ASSERT_EQ(in.entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        TubeRecord want = entries[i];
        want.Weight = static_cast<float>(WorkbookWeight(entries[i])); // column G replaces the stored weight
        EXPECT_EQ(in.entries[i].ToRecord().bytes(), want.ToRecord().bytes()) << i;
    }
}

TEST_F(PipeWorkbookTest, NewSystemTakesTheFirstFreeNumber) {
    for (int n : {1, 2, 4})
        WriteSystem(dir / PipeFileName(n), System(2));
    const std::string before = Bytes(dir / "0004.fvt");
    const PipeImport in = ReadPipeWorkbook(WriteAndRead(dir / "x.xlsx", System(5)));
    ASSERT_FALSE(in.problem);
    EXPECT_EQ(WriteImportedSystem(dir, in.entries, ""), "0003.fvt");
    EXPECT_EQ(ReadPipeEntries(dir / "0003.fvt").size(), 5u);
    EXPECT_EQ(Bytes(dir / "0004.fvt"), before);
    EXPECT_EQ(WriteImportedSystem(dir, in.entries, ""), "0005.fvt");
    // no scratch file stays behind
    for (const auto &f : fs::directory_iterator(dir))
        EXPECT_NE(f.path().filename().string()[0], '~') << f.path();
}

TEST_F(PipeWorkbookTest, ReplaceGivesExactlyTheRowsRenumbered) {
    WriteSystem(dir / "0002.fvt", System(40));
    std::vector<TubeRecord> twelve = System(12);
    for (TubeRecord &e : twelve)
        e.RecordNumber = static_cast<std::int16_t>(e.RecordNumber * 10 + 3); // as a user left column A
    const PipeImport in = ReadPipeWorkbook(WriteAndRead(dir / "twelve.xlsx", twelve));
    ASSERT_FALSE(in.problem);
    EXPECT_EQ(WriteImportedSystem(dir, in.entries, "0002.fvt"), "0002.fvt");
    EXPECT_EQ(fs::file_size(dir / "0002.fvt"), 12u * TubeRecord::kLength);
    const std::vector<TubeRecord> back = ReadPipeEntries(dir / "0002.fvt");
    ASSERT_EQ(back.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back[static_cast<size_t>(i)].RecordNumber, i + 1);
    EXPECT_THROW(WriteImportedSystem(dir, in.entries, "../0002.fvt"), std::exception);
    EXPECT_THROW(WriteImportedSystem(dir, in.entries, "notes.txt"), std::exception);
}

TEST_F(PipeWorkbookTest, CountOfZeroIsRefused) {
    WriteSystem(dir / "0001.fvt", System(4));
    const std::string before = Bytes(dir / "0001.fvt");
    WorkbookValues book = WriteAndRead(dir / "four.xlsx", System(4));
    const std::string workbookBefore = Bytes(dir / "four.xlsx");
    SheetValues &s = book.sheets[0];
    struct Case {
        const char *what;
        CellValue count;
        CellProblem::Kind kind;
    };
    CellValue zero, text, many;
    zero.kind = CellValue::Kind::Number;
    text.kind = CellValue::Kind::Text;
    text.text = "τέσσερα";
    many.kind = CellValue::Kind::Number;
    many.number = 5;
    for (const Case &c : {Case{"zero", zero, CellProblem::Kind::CountZero},
                          Case{"empty", CellValue{}, CellProblem::Kind::CountZero},
                          Case{"text", text, CellProblem::Kind::NotNumber},
                          Case{"more than present", many, CellProblem::Kind::CountMismatch}}) {
        s.cells[{2, 6}] = c.count;
        const PipeImport in = ReadPipeWorkbook(book);
        EXPECT_EQ(in.problem.kind, c.kind) << c.what;
        EXPECT_EQ(CellName(in.problem.row, in.problem.col), "F2") << c.what;
        EXPECT_TRUE(in.entries.empty()) << c.what;
    }
    EXPECT_EQ(Bytes(dir / "0001.fvt"), before);
    EXPECT_EQ(Bytes(dir / "four.xlsx"), workbookBefore);
}

TEST_F(PipeWorkbookTest, WorkbookOfAnotherToolImports) {
    const WorkbookRead read = ReadWorkbook(kFixtures / "other_pipes.xlsx");
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    const PipeImport in = ReadPipeWorkbook(read.book);
    ASSERT_FALSE(in.problem) << CellProblemText(in.problem);
    ASSERT_EQ(in.entries.size(), 2u);
    const TubeRecord &a = in.entries[0];
    EXPECT_EQ(a.Titlos, "Χαλκοσωλήνες (ξένο εργαλείο)");
    EXPECT_EQ(a.Material, "ΧΑΛΚΟΣ");
    EXPECT_EQ(a.RecordNumber, 1);    // column A held 7
    EXPECT_EQ(a.NomiDiameter, "20"); // typed as a number
    EXPECT_EQ(a.OutDiameter, 22.0f);
    EXPECT_EQ(a.PipeArea, 314.16f);
    EXPECT_EQ(a.Weight, 0.5f);
    EXPECT_EQ(a.SpecGrav, 8890.0f);
    EXPECT_EQ(in.entries[1].RecordNumber, 2);
    EXPECT_EQ(in.entries[1].NomiDiameter, "28 x 1");
}

// H2 is written as text by the layout (" 7850"), and spreadsheet programs
// keep it so: a number written as text is taken there.
TEST_F(PipeWorkbookTest, SpecificWeightWrittenAsTextIsTaken) {
    WorkbookValues book = WriteAndRead(dir / "text.xlsx", System(2));
    CellValue &h2 = book.sheets[0].cells[{2, 8}];
    struct Case {
        const char *text;
        float value; // < 0: refused
    };
    for (const Case &c : {Case{" 7850", 7850}, Case{"7800,5 ", 7800.5f}, Case{" 7800.5", 7800.5f},
                          Case{" 78 50", -1}, Case{"επτά", -1}, Case{"1,2,3", -1}}) {
        h2 = CellValue{};
        h2.kind = CellValue::Kind::Text;
        h2.text = c.text;
        const PipeImport in = ReadPipeWorkbook(book);
        if (c.value < 0) {
            EXPECT_EQ(in.problem.kind, CellProblem::Kind::NotNumber) << c.text;
            EXPECT_EQ(CellName(in.problem.row, in.problem.col), "H2") << c.text;
            EXPECT_TRUE(in.entries.empty()) << c.text;
            continue;
        }
        ASSERT_FALSE(in.failed()) << c.text << ": " << PipeImportProblemText(in);
        for (const TubeRecord &e : in.entries)
            EXPECT_EQ(e.SpecGrav, c.value) << c.text;
    }
}

// Every imported entry passes the editor's own check: a failing row is
// refused by its sheet and cell, and nothing is taken.
TEST_F(PipeWorkbookTest, EntriesTheEditorWouldRefuseAreRefused) {
    const WorkbookValues good = WriteAndRead(dir / "three.xlsx", System(3));
    struct Case {
        const char *what;
        int row, col;
        double number; // NaN: the cell holds `text`
        const char *text;
        TubeVariant variant;
        const char *cell;
    };
    const double kText = std::nan("");
    for (const Case &c : {Case{"negative inner diameter", 7, 4, -5, "", TubeVariant::Canalis, "D7"},
                          Case{"outer diameter 0", 6, 3, 0, "", TubeVariant::Canalis, "C6"},
                          Case{"no nominal size", 8, 2, kText, " ", TubeVariant::Canalis, "B8"},
                          Case{"nominal size repeated", 7, 2, kText, "1/2", TubeVariant::Canalis, "B7"},
                          Case{"weight 0", 8, 7, 0, "", TubeVariant::Canalis, "G8"},
                          Case{"roughness 0 in the main program", 6, 9, 0, "", TubeVariant::Main, "I6"},
                          Case{"negative specific weight", 2, 8, -1, "", TubeVariant::Canalis, "H2"}}) {
        WorkbookValues book = good;
        CellValue v;
        if (std::isnan(c.number)) {
            v.kind = CellValue::Kind::Text;
            v.text = c.text;
        } else {
            v.kind = CellValue::Kind::Number;
            v.number = c.number;
        }
        book.sheets[0].cells[{c.row, c.col}] = v;
        const PipeImport in = ReadPipeWorkbook(book, c.variant);
        EXPECT_TRUE(in.failed()) << c.what;
        EXPECT_TRUE(in.entries.empty()) << c.what;
        const std::string text = PipeImportProblemText(in);
        EXPECT_NE(text.find(std::string("Κελί < ") + c.cell + " >"), std::string::npos)
            << c.what << ": " << text;
    }
    // roughness 0 is no fault of the stand-alone editor's check
    WorkbookValues book = good;
    book.sheets[0].cells[{6, 9}].number = 0;
    EXPECT_FALSE(ReadPipeWorkbook(book, TubeVariant::Canalis).failed());
}

} // namespace
} // namespace tervan
