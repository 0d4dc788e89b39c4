// The documents of the valve series and pump editors: what typed rows read
// as, what stops a save, the save's file and the workbook exchange.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/text.h"
#include "network/tablecatalogue.h"
#include "sheets/studyfiles.h"
#include "tests/support/killsteps.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using Rows = std::vector<std::vector<std::string>>;

// A document of one entry typed as given.
template <class Doc>
void Type(Doc &doc, const std::string &name, const std::string &dn, const Rows &rows) {
    const int e = doc.add();
    doc.setName(e, name);
    doc.setCode(e, "K-1");
    doc.setDn(e, dn);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            doc.setCell(e, static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
}

CellValue Text(const std::string &t) {
    return CellValue{CellValue::Kind::Text, t, 0};
}
CellValue Num(double v) {
    return CellValue{CellValue::Kind::Number, {}, v};
}

} // namespace

// What the typed rows of a valve series read as, under both keyboards' forms,
// and what is refused with its message and place.
TEST(TableCatalogue, ValveRowsReadAsTypedOrAreRefusedWithTheirPlace) {
    struct Case {
        const char *what;
        std::string name, dn;
        Rows rows;
        Separators seps;
        // sound: the presettings read; refused: a piece of the message,
        // the row and column it points at
        std::vector<ValvePresetting> read;
        const char *message;
        int row, col;
    };
    const Case cases[] = {
        {"Greek decimals, blanks around the name, an empty row between",
         "  Βάνα 1 ",
         "15",
         {{"1", "0,25"}, {}, {"1.000", "12,5"}},
         kGreekSeparators,
         {{1, 0.25}, {1000, 12.5}},
         nullptr,
         0,
         0},
        {"a point typed on a Greek keyboard is the decimal",
         "Β",
         "20",
         {{"0", "0.5"}, {"1", "2.75"}},
         kGreekSeparators,
         {{0, 0.5}, {1, 2.75}},
         nullptr,
         0,
         0},
        {"English separators",
         "Β",
         "20",
         {{"0", "0.5"}, {"1,000", "12.5"}},
         kEnglishSeparators,
         {{0, 0.5}, {1000, 12.5}},
         nullptr,
         0,
         0},
        {"a letter in a Kv",
         "Β",
         "15",
         {{"1", "0,2"}, {"2", "0,4x"}},
         kGreekSeparators,
         {},
         "γραμμή 2 του πίνακα: το «0,4x» δεν διαβάζεται ως το Kv",
         2,
         2},
        {"an empty presetting",
         "Β",
         "15",
         {{"1", "0,2"}, {"", "0,4"}},
         kGreekSeparators,
         {},
         "γραμμή 2 του πίνακα: λείπει η προρύθμιση",
         2,
         1},
        {"a DN with decimals",
         "Β",
         "15,5",
         {{"1", "0,2"}, {"2", "0,4"}},
         kGreekSeparators,
         {},
         "η ονομαστική διάμετρος DN είναι ακέραιος",
         0,
         kDnBox},
        {"a DN out of range",
         "Β",
         "400",
         {{"1", "0,2"}, {"2", "0,4"}},
         kGreekSeparators,
         {},
         "DN 300",
         0,
         kDnBox},
        {"one presetting", "Β", "15", {{"1", "0,2"}}, kGreekSeparators, {}, "λιγότερες από δύο", 1, 1},
        {"Kv falling", "Β", "15", {{"1", "0,2"}, {"2", "0,1"}}, kGreekSeparators, {}, "δεν αυξάνεται", 1, 1},
        {"no name", " ", "15", {{"1", "0,2"}, {"2", "0,4"}}, kGreekSeparators, {}, "χωρίς όνομα", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ValveSeriesDocument doc("/nonexistent", c.seps);
        Type(doc, c.name, c.dn, c.rows);
        ValveCatalogue out;
        const std::optional<TableFinding> finding = doc.catalogue(out);
        if (!c.message) {
            ASSERT_EQ(finding, std::nullopt) << finding->message;
            ASSERT_EQ(out.series.size(), 1u);
            EXPECT_EQ(out.series[0].name, TrimBlanks(c.name));
            EXPECT_EQ(out.series[0].presettings, c.read);
            continue;
        }
        ASSERT_TRUE(finding);
        EXPECT_NE(finding->message.find(c.message), std::string::npos) << finding->message;
        EXPECT_EQ(finding->entry, 0);
        EXPECT_EQ(finding->row, c.row);
        EXPECT_EQ(finding->col, c.col);
    }
}

// A pump's rows: an empty speed goes on with the speed above, a curve of two
// points is refused, and so is a repeated name.
TEST(TableCatalogue, PumpRowsMakeCurvesPerSpeed) {
    PumpsDocument doc("/nonexistent", kGreekSeparators);
    Type(doc, "Κ", "",
         {{"1", "0", "2", "20"},
          {"", "0,5", "1,7", "22"},
          {"", "1,1", "0,9", "23"},
          {"max", "0", "4", ""},
          {"", "1", "3", ""},
          {"max", "2", "1", ""}});
    PumpCatalogue out;
    ASSERT_EQ(doc.catalogue(out), std::nullopt);
    ASSERT_EQ(out.pumps.size(), 1u);
    ASSERT_EQ(out.pumps[0].speeds.size(), 2u);
    EXPECT_EQ(out.pumps[0].speeds[0].points.size(), 3u);
    EXPECT_EQ(out.pumps[0].speeds[0].points[1], (PumpPoint{0.5, 1.7, 22}));
    EXPECT_EQ(out.pumps[0].speeds[1].points[2], (PumpPoint{2, 1, std::nullopt}));

    struct Case {
        const char *what;
        Rows rows;
        const char *message;
    };
    const Case refused[] = {
        {"a curve of two points", {{"1", "0", "2", ""}, {"", "1", "1", ""}}, "τουλάχιστον τρία σημεία"},
        {"no speed on the first row", {{"", "0", "2", ""}}, "λείπει η βαθμίδα"},
        {"P1 on some points only", {{"1", "0", "2", "20"}, {"", "1", "1,5", ""}, {"", "2", "1", "30"}}, "P1"},
        {"H rising", {{"1", "0", "2", ""}, {"", "1", "2,5", ""}, {"", "2", "1", ""}}, "δεν μειώνεται"},
        {"a speed repeated apart",
         {{"1", "0", "2", ""},
          {"", "1", "1,5", ""},
          {"", "2", "1", ""},
          {"2", "0", "3", ""},
          {"", "1", "2", ""},
          {"", "2", "1", ""},
          {"1", "3", "0,5", ""}},
         "υπάρχει δύο φορές"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        PumpsDocument bad("/nonexistent", kGreekSeparators);
        Type(bad, "Κ", "", c.rows);
        const std::optional<TableFinding> finding = bad.catalogue(out);
        ASSERT_TRUE(finding);
        EXPECT_NE(finding->message.find(c.message), std::string::npos) << finding->message;
    }
    PumpsDocument twice("/nonexistent", kGreekSeparators);
    Type(twice, "Κ", "", {{"1", "0", "2", ""}, {"", "1", "1,5", ""}, {"", "2", "1", ""}});
    Type(twice, "Κ ", "", {{"1", "0", "2", ""}, {"", "1", "1,5", ""}, {"", "2", "1", ""}});
    const std::optional<TableFinding> finding = twice.catalogue(out);
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->entry, 1);
    EXPECT_NE(finding->message.find("δύο φορές"), std::string::npos);
}

class TableCatalogueFiles : public test::TempFolderTest {};

// A save writes the whole catalogue; a refused one, or one over a file of a
// later version, writes nothing and keeps the document's changes.
TEST_F(TableCatalogueFiles, SaveWritesAllOrNothing) {
    ValveSeriesDocument doc(dir, kGreekSeparators);
    EXPECT_TRUE(doc.load().empty());
    Type(doc, "Α", "15", {{"1", "0,1"}, {"2", "0,3"}});
    EXPECT_TRUE(doc.changed());
    ASSERT_EQ(doc.save(), std::nullopt);
    EXPECT_FALSE(doc.changed());
    const std::string written = Slurp(dir / kValveSeriesFile);
    EXPECT_EQ(written, "TERVAN VALVES 1\nseries\tΑ\tK-1\t15\nkv\t1\t0.1\nkv\t2\t0.3\n");

    Type(doc, "Β", "15", {{"1", "0,1"}});
    ASSERT_TRUE(doc.save());
    EXPECT_TRUE(doc.changed());
    EXPECT_EQ(Slurp(dir / kValveSeriesFile), written);

    const std::string later = "TERVAN VALVES 2\nwhatever\n";
    std::ofstream(dir / kValveSeriesFile, std::ios::binary) << later;
    ValveSeriesDocument reread(dir, kGreekSeparators);
    const std::vector<std::string> told = reread.load();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("νεότερης έκδοσης"), std::string::npos);
    EXPECT_TRUE(reread.entries().empty());
    Type(reread, "Α", "15", {{"1", "0,1"}, {"2", "0,3"}});
    const std::optional<TableFinding> refused = reread.save();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.find("νεότερης έκδοσης"), std::string::npos);
    EXPECT_EQ(Slurp(dir / kValveSeriesFile), later);
}

// A damaged file: told, the editor shows what can still be read of it and
// the file stays as it is until a save.
TEST_F(TableCatalogueFiles, DamagedFileShowsWhatIsSalvaged) {
    const std::string damaged =
        "TERVAN PUMPS 1\npump\tΚαλός\t\nspeed\t1\npoint\t0\t2\t\npoint\t1\t1.5\t\npoint\t2\t1\t\n"
        "pump\tΧαλασμένος\t\nspeed\t1\npoint\tx\t2\t\n";
    std::ofstream(dir / kPumpsFile, std::ios::binary) << damaged;
    PumpsDocument doc(dir, kGreekSeparators);
    const std::vector<std::string> told = doc.load();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("κατεστραμμένο"), std::string::npos);
    ASSERT_EQ(doc.entries().size(), 1u);
    EXPECT_EQ(doc.entries()[0].name, "Καλός");
    EXPECT_EQ(doc.entries()[0].rows[1], (std::vector<std::string>{"1", "1", "1,5", ""}));
    EXPECT_FALSE(doc.changed());
    EXPECT_EQ(Slurp(dir / kPumpsFile), damaged);

    // what the user removes of it stays removed
    doc.remove(0);
    Type(doc, "Νέος", "", {{"1", "0", "3", ""}, {"", "1", "2", ""}, {"", "2", "1", ""}});
    ASSERT_EQ(doc.save(), std::nullopt);
    EXPECT_EQ(Slurp(dir / kPumpsFile),
              "TERVAN PUMPS 1\npump\tΝέος\tK-1\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\t\npoint\t2\t1\t\n");
}

// The workbook: numbers as numbers, read back as the same entries; a book
// with a text where a number belongs, or an unsound curve, changes nothing.
TEST(TableCatalogue, WorkbookRoundTripAndRefusals) {
    PumpsDocument doc("/nonexistent", kGreekSeparators);
    std::vector<Workbook> book;
    EXPECT_TRUE(doc.exportBook(book)); // nothing to export
    Type(doc, "Κ 1", "", {{"1", "0", "2", "20"}, {"", "0,5", "1,7", "22"}, {"", "1,1", "0,9", "23"}});
    Type(doc, "Κ 2", "", {{"max", "0,1", "4,05", ""}, {"max", "1,2", "3,3", ""}, {"max", "2,8", "0,35", ""}});
    ASSERT_EQ(doc.exportBook(book), std::nullopt);
    ASSERT_EQ(book.size(), 1u);
    WorkbookValues values;
    values.sheets.push_back(SheetValues{book[0].sheetName, {}});
    for (const WorkbookCell &c : book[0].cells) {
        if (c.row > 1 && c.col >= 4) {
            EXPECT_EQ(c.kind, WorkbookCell::Kind::Number) << c.row << "," << c.col;
        }
        values.sheets[0].cells[{c.row, c.col}] =
            c.kind == WorkbookCell::Kind::Number ? Num(c.number) : Text(c.text);
    }
    EXPECT_EQ(values.sheets[0].at(3, 4).number, 0.5);
    PumpCatalogue before;
    ASSERT_EQ(doc.catalogue(before), std::nullopt);

    PumpsDocument back("/nonexistent", kEnglishSeparators);
    ASSERT_EQ(back.importBook(values), std::nullopt);
    EXPECT_TRUE(back.changed());
    PumpCatalogue after;
    ASSERT_EQ(back.catalogue(after), std::nullopt);
    EXPECT_EQ(after, before);

    struct Case {
        const char *what;
        std::pair<int, int> cell;
        CellValue value;
        const char *message;
    };
    const Case refused[] = {
        {"a text where Q belongs", {3, 4}, Text("0,5"), "D3"},
        {"a missing Q", {4, 4}, CellValue{}, "λείπει η παροχή Q"},
        {"H rising", {3, 5}, Num(2.5), "δεν μειώνεται"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        WorkbookValues spoiled = values;
        spoiled.sheets[0].cells[c.cell] = c.value;
        const std::vector<TableEntry> kept = back.entries();
        const std::optional<std::string> problem = back.importBook(spoiled);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.message), std::string::npos) << *problem;
        EXPECT_EQ(back.entries(), kept);
    }
    WorkbookValues cut = values;
    for (int col = 1; col <= 6; ++col)
        cut.sheets[0].cells.erase({4, col});
    const std::optional<std::string> two = back.importBook(cut);
    ASSERT_TRUE(two);
    EXPECT_NE(two->find("τουλάχιστον τρία σημεία"), std::string::npos) << *two;
    WorkbookValues elsewhere = values;
    elsewhere.sheets[0].name = "Sheet1";
    EXPECT_TRUE(back.importBook(elsewhere));
}

// The editor's save killed at each of its steps: the next start's recovery
// leaves the file as it was before or as saved, never anything between,
// and no scratch file.
TEST_F(TableCatalogueFiles, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
    const auto prepare = [](const fs::path &folder) {
        fs::create_directories(folder);
        PumpsDocument first(folder, kGreekSeparators);
        Type(first, "Α", "", {{"1", "0", "2", ""}, {"", "1", "1,5", ""}, {"", "2", "1", ""}});
        ASSERT_EQ(first.save(), std::nullopt);
    };
    const auto change = [](const fs::path &folder) {
        PumpsDocument doc(folder, kGreekSeparators);
        doc.load();
        doc.setCell(0, 2, 3, "1,25");
        Type(doc, "Β", "", {{"2", "0", "3", "30"}, {"", "1", "2", "35"}, {"", "2", "1", "40"}});
        if (doc.save())
            throw std::runtime_error("refused");
    };
    const fs::path whole = dir / "whole";
    prepare(whole);
    const std::string before = Slurp(whole / kPumpsFile);
    const int steps = test::CountCommitSteps([&] { change(whole); });
    const std::string after = Slurp(whole / kPumpsFile);
    ASSERT_NE(before, after);
    ASSERT_GT(steps, 1);
    int sawBefore = 0, sawAfter = 0;
    for (int k = 1; k <= steps; ++k) {
        const fs::path folder = dir / std::to_string(k);
        prepare(folder);
        ASSERT_TRUE(test::RunKilledAtStep(k, [&] { change(folder); })) << "step " << k;
        ASSERT_TRUE(RecoverWorkFilesAtStart(folder, StudyWorkFiles{}).ok) << "step " << k; // the next start
        const std::string now = Slurp(folder / kPumpsFile);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << k;
        sawBefore += now == before;
        sawAfter += now == after;
        for (const auto &e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().front(), '~') << "step " << k << ": " << e.path();
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}
