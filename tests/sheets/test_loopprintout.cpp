#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "catalogue/somatyperecord.h"
#include "platform/workbook.h"
#include "sheets/loopprintout.h"
#include "tests/support/storedstudy.h"
#include "tests/support/tempfolder.h"
#include "tests/support/xlsxnumbers.h"

namespace tervan {
namespace {

using test::StoredBody;
using test::StoredSheetSpec;

void WriteCategory(const std::filesystem::path &file, std::int16_t number) {
    SomaTypeRecord r;
    r.CategoryNumber = number;
    r.RowNumber = 1;
    r.Category = "Κατηγορία";
    r.SomaType = "T1";
    WriteSomaFile(file, {r});
}

StoredSheetSpec Sheet(int n, int bodies) {
    StoredSheetSpec s;
    s.sheet.Subject = "  Κατοικία Ζωγράφου  ";
    s.sheet.Ownership = " Ιδιοκτησία " + std::to_string(n);
    s.sheet.LoopNo = "Κ-" + std::to_string(n);
    s.sheet.TempDrop = 20;
    s.sheet.Pipe = "Φ16x1";
    s.sheet.Flow = 100.5f + n;
    s.sheet.Load = 2000.0f + static_cast<float>(n);
    s.sheet.Velocity = 0.25f;
    s.sheet.SpecificResistance = 12;
    s.sheet.LoopLength = 40;
    s.sheet.InletTemp = 85;
    s.sheet.OtherRes = 3;
    s.sheet.Calculated = -1;
    s.sheet.Category = 0;
    for (int b = 1; b <= bodies; ++b) {
        StoredBody body;
        body.label = "Σ" + std::to_string(b);
        body.load = static_cast<float>(b == 1 ? 1200 : b == 2 ? 800 : 1000);
        body.body = "600/" + std::to_string(b);
        body.tempIn = 85.0f - static_cast<float>(b);
        s.bodies.push_back(body);
    }
    return s;
}

class LoopPrintoutTest : public test::TempFolderTest {};

// The pages that take the rows they are given, and the pages of rows a
// reader keeps in a form of its own, hold what the pages that copy them
// hold, in every layout of the rows: in sheet order or not, a sheet number
// repeated (both its pages hold its rows), a sheet of more rows than a page
// (its bodies counted over all of them).
TEST(LoopPagesTaken, HoldWhatTheCopiedPagesHold) {
    const auto sheet = [](std::int16_t n) {
        SheetRecord s;
        s.SheetNo = n;
        s.LoopNo = std::to_string(n);
        s.Pipe = "Φ16x1";
        s.Flow = 120;
        s.SpecificResistance = 10;
        s.LoopLength = 30;
        s.Category = 1;
        s.Calculated = -1;
        return s;
    };
    const auto rows = [](std::int16_t n, int count, int bodies) {
        std::vector<LoopRecord> out;
        for (int r = 1; r <= count; ++r) {
            LoopRecord l;
            l.SheetNo = n;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= bodies) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = "II/905";
                l.Load = static_cast<float>(100 * r + n);
            }
            out.push_back(l);
        }
        return out;
    };
    const auto join = [](std::initializer_list<std::vector<LoopRecord>> parts) {
        std::vector<LoopRecord> out;
        for (const auto &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char *what;
        std::vector<SheetRecord> sheets;
        std::vector<LoopRecord> loops;
    } cases[] = {
        {"in sheet order",
         {sheet(1), sheet(2), sheet(3)},
         join({rows(1, 8, 3), rows(2, 8, 8), rows(3, 8, 0)})},
        {"out of order", {sheet(1), sheet(2)}, join({rows(2, 8, 5), rows(1, 8, 2)})},
        {"a number repeated", {sheet(1), sheet(2), sheet(2)}, join({rows(1, 8, 4), rows(2, 8, 6)})},
        {"more rows than a page", {sheet(1), sheet(2)}, join({rows(1, 10, 10), rows(2, 8, 1)})},
    };
    const auto bytes = [](const std::vector<LoopRecord> &records) {
        std::string out;
        for (const LoopRecord &r : records)
            out += r.ToRecord().bytes();
        return out;
    };
    for (const auto &c : cases) {
        const std::vector<LoopPage> copied =
            LoopPagesOf(c.sheets, c.loops, {}, StudySizing{}, CategoryExponents{});
        std::vector<LoopRecord> given = c.loops;
        const std::vector<LoopPage> taken =
            LoopPagesOf(c.sheets, std::move(given), {}, StudySizing{}, CategoryExponents{});
        const std::vector<LoopPage> ownForm = LoopPagesOf(
            c.sheets, c.loops.size(), [&](size_t i) { return c.loops[i].SheetNo; },
            [&](size_t i) { return c.loops[i]; }, {}, StudySizing{}, CategoryExponents{});
        for (const auto &[how, pages] : {std::pair{"taken", &taken}, std::pair{"own form", &ownForm}}) {
            ASSERT_EQ(pages->size(), copied.size()) << c.what << ", " << how;
            for (size_t i = 0; i < copied.size(); ++i) {
                const LoopPage &p = (*pages)[i];
                const std::string at = std::string(c.what) + ", " + how + " " + std::to_string(i);
                EXPECT_EQ(p.sheet.ToRecord().bytes(), copied[i].sheet.ToRecord().bytes()) << at;
                EXPECT_EQ(bytes(p.records), bytes(copied[i].records)) << at;
                EXPECT_EQ(p.bodies, copied[i].bodies) << at;
                EXPECT_EQ(p.friction, copied[i].friction) << at;
            }
        }
    }
    // the pages themselves: a repeated number's pages both hold its rows,
    // a long sheet counts its bodies past its page
    std::vector<LoopRecord> repeated = join({rows(1, 8, 4), rows(2, 8, 6)});
    const auto twice = LoopPagesOf({sheet(1), sheet(2), sheet(2)}, std::move(repeated), {}, StudySizing{},
                                   CategoryExponents{});
    EXPECT_EQ(twice[1].bodies, 6);
    EXPECT_EQ(twice[2].bodies, 6);
    std::vector<LoopRecord> longer = rows(1, 10, 10);
    const auto page = LoopPagesOf({sheet(1)}, std::move(longer), {}, StudySizing{}, CategoryExponents{});
    EXPECT_EQ(page[0].records.size(), kPageRows);
    EXPECT_EQ(page[0].bodies, 10);
}

TEST_F(LoopPrintoutTest, FiguresOfThePrintWindow) {
    WriteCategory(dir / "Panel 600.ths", 1);
    WriteCategory(dir / "Άλλο.ths", 2);
    std::vector<StoredSheetSpec> study = {Sheet(1, 4), Sheet(2, 0), Sheet(3, 3)};
    study[2].sheet.Category = 2;
    test::WriteStudy(dir, study);

    const std::vector<LoopPage> pages = ReadLoopPages(dir);
    ASSERT_EQ(pages.size(), 3u);
    // 4 bodies, L 40 m, Ls 3 m, R 12 mm/m
    EXPECT_EQ(pages[0].bodies, 4);
    EXPECT_FLOAT_EQ(pages[0].lu, 21.5f);
    EXPECT_FLOAT_EQ(pages[0].lt, 64.5f);
    EXPECT_FLOAT_EQ(pages[0].friction, 774.0f);
    EXPECT_EQ(pages[0].category, "Panel 600") << "category 0 is looked up as 1";
    // no bodies: 13.5 m of usual local resistances
    EXPECT_EQ(pages[1].bodies, 0);
    EXPECT_FLOAT_EQ(pages[1].lu, 13.5f);
    EXPECT_EQ(pages[2].category, "Άλλο");
    EXPECT_EQ(pages[2].sheet.SheetNo, 3);
    EXPECT_EQ(pages[2].records.size(), 8u);
}

// The workbook as a spreadsheet program reads it back.
struct ReadBack {
    std::map<std::pair<int, int>, std::pair<char, std::string>> cells;
    std::vector<int> breaks;
    std::string area, paper;
    int maxRow = 0;

    std::string text(int row, int col) const {
        auto it = cells.find({row, col});
        return it == cells.end() ? std::string() : it->second.second;
    }
    double number(int row, int col) const {
        auto it = cells.find({row, col});
        if (it == cells.end() || it->second.first != 'n')
            return -99999;
        const std::string &t = it->second.second;
        double v = -88888;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
};

ReadBack ReadWorkbook(const std::filesystem::path &file) {
    const std::string cmd =
        std::string("\"") + TERVAN_PYTHON3 + "\" \"" + TERVAN_READXLSX + "\" \"" + file.string() + "\"";
    FILE *pipe = ::popen(cmd.c_str(), "r");
    ReadBack r;
    if (!pipe)
        return r;
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    ::pclose(pipe);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '\t'))
            f.push_back(part);
        if (f[0] == "CELL" && f.size() >= 4)
            r.cells[{std::stoi(f[1]), std::stoi(f[2])}] = {f[3][0], f.size() > 4 ? f[4] : std::string()};
        else if (f[0] == "BREAK")
            r.breaks.push_back(std::stoi(f[1]));
        else if (f[0] == "AREA")
            r.area = f.size() > 1 ? f[1] : "";
        else if (f[0] == "PAPER")
            r.paper = f[1] + " " + (f.size() > 2 ? f[2] : "");
        else if (f[0] == "MAXROW")
            r.maxRow = std::stoi(f[1]);
    }
    return r;
}

class LoopWorkbookTest : public test::TempFolderTest {};

TEST_F(LoopWorkbookTest, ElevenSheetsOnPagesOfFiftyRows) {
    std::vector<StoredSheetSpec> study;
    for (int n = 1; n <= 11; ++n)
        study.push_back(Sheet(n, n == 2 ? 3 : 1 + (n % 8)));
    test::WriteStudy(dir, study);
    const Workbook book = BuildLoopWorkbook(ReadLoopPages(dir), "  Γ. Μηχανικός ", kGreekSeparators);
    const auto file = dir / "loops.xlsx";
    std::string error;
    ASSERT_TRUE(WriteWorkbook(file, book, &error)) << error;
    // the figures, the widths and the margins with points, whatever the
    // run's locale (a comma there is read as a whole number)
    const test::XmlNumbers xml = test::WorkbookXmlNumbers(file);
    EXPECT_EQ(xml.faults, "");
    EXPECT_GT(xml.withDecimals, 20);

    const ReadBack wb = ReadWorkbook(file);
    ASSERT_FALSE(wb.cells.empty()) << "the workbook could not be read back";
    EXPECT_EQ(wb.maxRow, 550);
    EXPECT_EQ(wb.breaks, (std::vector<int>{50, 100, 150, 200, 250, 300, 350, 400, 450, 500}));
    EXPECT_NE(wb.area.find("$A$1:$M$550"), std::string::npos) << wb.area;
    EXPECT_EQ(wb.paper, "9 portrait");

    for (int s = 1; s <= 11; ++s) {
        const int base = (s - 1) * 50;
        SCOPED_TRACE("sheet " + std::to_string(s));
        EXPECT_EQ(wb.text(base + 1, 1), "Μελετητής : Γ. Μηχανικός");
        EXPECT_EQ(wb.text(base + 3, 1), "Κατοικία Ζωγράφου");
        EXPECT_EQ(wb.number(base + 5, 13), s);
        EXPECT_EQ(wb.text(base + 7, 3), "Ιδιοκτησία " + std::to_string(s));
        EXPECT_EQ(wb.text(base + 7, 12), "Κ-" + std::to_string(s));
        EXPECT_EQ(wb.number(base + 8, 12), 20);
        EXPECT_EQ(wb.number(base + 9, 3), static_cast<double>(100.5f + s));
        EXPECT_EQ(wb.text(base + 9, 12), "Φ16x1");
        EXPECT_EQ(wb.number(base + 10, 3), static_cast<double>(0.25f));
        EXPECT_EQ(wb.number(base + 10, 12), 12);
        EXPECT_EQ(wb.number(base + 37, 6), 3);
        EXPECT_EQ(wb.number(base + 42, 12), 40);
        // the loop load, the equivalent lengths and the friction as the page
        // gives them: L 40 m, Ls 3 m, R 12 mm/m, 2 m a body and 13,5 m
        const int bodies = s == 2 ? 3 : 1 + (s % 8);
        EXPECT_EQ(wb.text(base + 8, 1), "ΘΕΡΜΙΚΟ ΦΟΡΤΙΟ ΚΥΚΛΩΜΑΤΟΣ, Kcal/h :");
        EXPECT_EQ(wb.number(base + 8, 5), 2000 + s);
        EXPECT_EQ(wb.text(base + 38, 1), "ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΥΝΗΘΩΝ ΤΟΠΙΚΩΝ ΑΝΤΙΣΤΑΣΕΩΝ, m :");
        EXPECT_EQ(wb.number(base + 38, 6), 2 * bodies + 13.5);
        EXPECT_EQ(wb.text(base + 39, 1), "ΣΥΝΟΛΙΚΟ ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΩΛΗΝΩΝ, m :");
        EXPECT_EQ(wb.number(base + 39, 6), 43 + 2 * bodies + 13.5);
        EXPECT_EQ(wb.text(base + 40, 1), "ΣΥΝΟΛΙΚΗ ΑΝΤΙΣΤΑΣΗ ΤΡΙΒΩΝ ΘΕΡΜΙΚΟΥ ΚΥΚΛΩΜΑΤΟΣ, mm ΥΣ :");
        EXPECT_EQ(wb.number(base + 40, 6), 12 * (43 + 2 * bodies + 13.5));
        // the first body row
        EXPECT_EQ(wb.text(base + 15, 1), "Σ1");
        EXPECT_EQ(wb.number(base + 15, 2), 1200);
        EXPECT_EQ(wb.number(base + 15, 5), static_cast<double>(84.0f));
        EXPECT_EQ(wb.text(base + 15, 10), "600/1");
        // nothing of the page beyond its rows
        EXPECT_EQ(wb.text(base + 23, 1), "");
    }
    // a 3-body sheet: rows 15 to 17 filled, 18 to 22 blank
    for (int row = 15; row <= 17; ++row)
        EXPECT_EQ(wb.text(50 + row, 1), "Σ" + std::to_string(row - 14));
    for (int row = 18; row <= 22; ++row)
        for (int col = 1; col <= 13; ++col) {
            if (col != 3) {
                EXPECT_EQ(wb.text(50 + row, col), "") << row << "," << col;
            }
        }
    // column C adds up the page's losses
    EXPECT_EQ(wb.text(50 + 17, 3), "=IF(A67=\"\",\"\",SUM(B65:B67))");
}

} // namespace
} // namespace tervan
