// Workbooks written by the project and saved by another tool read back cell
// by cell; a failed write leaves the old file; the checked reads refuse what
// an exchange must not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

#include <zlib.h>

#include "platform/workbook.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"
#include "tests/support/xlsxnumbers.h"

namespace tervan {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = TERVAN_FIXTURE_DIR;

using tervan::test::Bytes;

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

CellValue Text(std::string t) {
    CellValue v;
    v.kind = CellValue::Kind::Text;
    v.text = std::move(t);
    return v;
}
CellValue Number(double n) {
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = n;
    return v;
}
void ExpectCell(const SheetValues &s, int row, int col, const CellValue &want) {
    const CellValue &got = s.at(row, col);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(want.kind)) << s.name << " " << CellName(row, col);
    EXPECT_EQ(got.text, want.text) << s.name << " " << CellName(row, col);
    EXPECT_EQ(got.number, want.number) << s.name << " " << CellName(row, col);
}

using WorkbookTest = test::TempFolderTest;

// ---- packages made here: the five parts a workbook needs, stored unpacked --

void Le(std::string &out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A zip of `parts` (name, bytes), stored without packing.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>> &parts) {
    std::string zip, directory;
    for (const auto &[name, bytes] : parts) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(bytes.size())));
        const auto size = static_cast<std::uint32_t>(bytes.size());
        const auto at = static_cast<std::uint32_t>(zip.size());
        std::string common; // version, flags, method, time, date, crc, sizes, name length
        Le(common, 20, 2), Le(common, 0, 2), Le(common, 0, 2), Le(common, 0, 2), Le(common, 0x21, 2);
        Le(common, crc, 4), Le(common, size, 4), Le(common, size, 4),
            Le(common, std::uint32_t(name.size()), 2);
        Le(zip, 0x04034b50, 4), zip += common, Le(zip, 0, 2), zip += name, zip += bytes;
        Le(directory, 0x02014b50, 4), Le(directory, 20, 2), directory += common;
        Le(directory, 0, 2), Le(directory, 0, 2), Le(directory, 0, 2), Le(directory, 0, 2),
            Le(directory, 0, 4);
        Le(directory, at, 4), directory += name;
    }
    const auto dirAt = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    Le(zip, 0x06054b50, 4), Le(zip, 0, 2), Le(zip, 0, 2);
    Le(zip, std::uint32_t(parts.size()), 2), Le(zip, std::uint32_t(parts.size()), 2);
    Le(zip, std::uint32_t(directory.size()), 4), Le(zip, dirAt, 4), Le(zip, 0, 2);
    return zip;
}

// A workbook of one sheet "Φύλλο" with 7 in C2 (five elements deep: the
// worksheet, its data, the row, the cell, the value), and `more` after the
// sheet's data.
std::string OneSheetPackage(const std::string &more) {
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return StoredZip(
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
              rels + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
              rels + "\"><sheets><sheet name=\"Φύλλο\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
              rels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<sheetData><row r=\"2\"><c r=\"C2\"><v>7</v></c></row></sheetData>" +
              more + "</worksheet>"}});
}

// The sheet's elements nested `levels` deep, the worksheet's own included.
std::string NestedLevels(int levels) {
    std::string more;
    for (int i = 1; i < levels; ++i)
        more += "<a>";
    for (int i = 1; i < levels; ++i)
        more += "</a>";
    return OneSheetPackage(more);
}

// The sheet of `count` elements in all.
std::string Elements(int count) {
    std::string more;
    more.reserve(static_cast<size_t>(count) * 4);
    for (int i = 5; i < count; ++i)
        more += "<a/>";
    return OneSheetPackage(more);
}

constexpr int kDepthBound = 256;
constexpr int kElementBound = 524288;

// A reader that took a part just past either bound would read the hostile
// packages below, of hundreds of megabytes, whole (minutes): they are read
// only once the reader is seen to refuse a small package just past each
// bound, so that a wrong bound fails in seconds.
::testing::AssertionResult RefusesJustPastTheBounds() {
    static const ::testing::AssertionResult result = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("tervan-test-bounds-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::testing::AssertionResult r = ::testing::AssertionSuccess();
        for (const auto &[name, bytes] : {std::pair{"deep.xlsx", NestedLevels(kDepthBound + 1)},
                                          std::pair{"many.xlsx", Elements(kElementBound + 1)}}) {
            Put(folder / name, bytes);
            const WorkbookRead read = ReadWorkbook(folder / name);
            if (read.status != WorkbookReadStatus::NotWorkbook)
                r = ::testing::AssertionFailure() << name << " just past its bound was read";
        }
        fs::remove_all(folder);
        return r;
    }();
    return result;
}

TEST_F(WorkbookTest, OwnWorkbookReadsBackCellByCell) {
    Workbook one;
    one.sheetName = "Σώματα";
    one.columnWidths = {7.7109375, 12.5};
    one.cells = {TextCell(1, 1, "Καλοριφέρ ΐΰ ς —"), NumberCell(1, 2, 1234.5),
                 NumberCell(2, 1, -0.001),           TextCell(2, 2, "  κενά  "),
                 FormulaCell(3, 1, "=B1*2", 2469),   NumberCell(40, 256, 7)};
    Workbook two;
    two.sheetName = "Sheet2";
    two.cells = {FormulaCell(1, 256, "=COUNTA(Σώματα!A1:A10)", 3)};
    const fs::path path = dir / "own.xlsx";
    std::string error;
    ASSERT_TRUE(ReplaceWithWorkbook(path, {one, two}, &error)) << error;
    // the numbers, widths and margins of the XML with points, whatever the
    // run's locale
    const test::XmlNumbers xml = test::WorkbookXmlNumbers(path);
    EXPECT_EQ(xml.faults, "");
    EXPECT_GE(xml.withDecimals, 4);

    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    ASSERT_EQ(read.book.sheets.size(), 2u);
    const SheetValues *s = read.book.sheet("Σώματα");
    ASSERT_NE(s, nullptr);
    ExpectCell(*s, 1, 1, Text("Καλοριφέρ ΐΰ ς —"));
    ExpectCell(*s, 1, 2, Number(1234.5));
    ExpectCell(*s, 2, 1, Number(-0.001));
    ExpectCell(*s, 2, 2, Text("  κενά  "));
    ExpectCell(*s, 3, 1, Number(2469)); // the value saved with the formula
    ExpectCell(*s, 40, 256, Number(7));
    EXPECT_EQ(s->cells.size(), 6u);
    EXPECT_EQ(s->lastRow(), 40);
    ExpectCell(*read.book.sheet("Sheet2"), 1, 256, Number(3));
    EXPECT_EQ(read.book.sheet("Sheet3"), nullptr);
}

TEST_F(WorkbookTest, WorkbookOfAnotherToolReadsBackCellByCell) {
    const fs::path path = kFixtures / "other_cells.xlsx";
    const std::string before = Bytes(path);
    const WorkbookRead read = ReadWorkbook(path);
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    const SheetValues *s = read.book.sheet("Κελιά");
    ASSERT_NE(s, nullptr);
    ExpectCell(*s, 1, 1, Text("Καλοριφέρ ΐΰ ς —"));
    ExpectCell(*s, 1, 2, Number(1234.5));
    ExpectCell(*s, 1, 3, Number(-7));
    ExpectCell(*s, 1, 4, Text("  με κενά  "));
    ExpectCell(*s, 2, 1, Number(1)); // TRUE
    EXPECT_EQ(s->at(2, 2).kind, CellValue::Kind::Error) << "a formula saved without its value";
    ExpectCell(*s, 5, 5, Number(0.1));
    ExpectCell(*s, 1, 256, Number(42));
    EXPECT_EQ(s->cells.size(), 8u);
    ExpectCell(*read.book.sheet("Sheet2"), 1, 1, Text("δεύτερο"));
    EXPECT_EQ(Bytes(path), before) << "reading never changes the workbook";
}

TEST_F(WorkbookTest, WhatIsNoReadableWorkbookIsToldApart) {
    const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    std::string encrypted = ole + std::string(500, '\0');
    for (char c : std::string("EncryptedPackage")) {
        encrypted += c;
        encrypted += '\0';
    }
    Put(dir / "protected.xlsx", encrypted);
    Put(dir / "old.xls", ole + std::string(600, '\0'));
    Put(dir / "text.xlsx", "Τύπος;Απόδοση\n");
    Put(dir / "broken.xlsx", std::string("PK\x03\x04", 4) + std::string(100, 'x'));
    EXPECT_EQ(ReadWorkbook(dir / "missing.xlsx").status, WorkbookReadStatus::Missing);
    EXPECT_EQ(ReadWorkbook(dir / "protected.xlsx").status, WorkbookReadStatus::Protected);
    EXPECT_EQ(ReadWorkbook(dir / "old.xls").status, WorkbookReadStatus::OldFormat);
    EXPECT_EQ(ReadWorkbook(dir / "text.xlsx").status, WorkbookReadStatus::NotWorkbook);
    EXPECT_EQ(ReadWorkbook(dir / "broken.xlsx").status, WorkbookReadStatus::NotWorkbook);
    EXPECT_EQ(ReadWorkbook(dir).status, WorkbookReadStatus::Missing);

    // a package that claims to unpack to a gigabyte is refused unread
    Workbook small;
    small.cells = {NumberCell(1, 1, 1)};
    ASSERT_TRUE(WriteWorkbook(dir / "small.xlsx", small));
    std::string bytes = Bytes(dir / "small.xlsx");
    const size_t entry = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(entry, std::string::npos);
    bytes.replace(entry + 24, 4, std::string("\x00\x00\x00\x40", 4));
    Put(dir / "bomb.xlsx", bytes);
    EXPECT_EQ(ReadWorkbook(dir / "small.xlsx").status, WorkbookReadStatus::Read);
    EXPECT_EQ(ReadWorkbook(dir / "bomb.xlsx").status, WorkbookReadStatus::NotWorkbook);
}

TEST_F(WorkbookTest, FailedWriteLeavesTheOldFileAndNoScratch) {
    const fs::path path = dir / "kept.xlsx";
    Put(path, "the user's own file");
    Workbook bad;
    bad.sheetName = "bad[name]"; // no sheet may be called so
    std::string error;
    EXPECT_FALSE(ReplaceWithWorkbook(path, {bad}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Bytes(path), "the user's own file");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    Workbook good;
    good.cells = {NumberCell(1, 1, 5)};
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ReplaceWithWorkbook(path, {good}, &error)) << error;
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read); // kept
    EXPECT_EQ(ReadWorkbook(path).book.sheets.at(0).at(1, 1).number, 5);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(ReplaceWithWorkbook(dir / "no folder" / "x.xlsx", {good}, &error));
}

TEST(WorkbookNumbers, FloatsAreWrittenAsTheirShortestDecimal) {
    for (float f : {0.1f, 21.3f, 201.06f, 7850.0f, 1e-7f, -3.4e38f, 123456.7f}) {
        const double d = WorkbookNumber(f);
        EXPECT_EQ(static_cast<float>(d), f);
        EXPECT_LE(CellText(Number(d)).size(), 12u) << CellText(Number(d));
    }
    EXPECT_EQ(WorkbookNumber(0.1f), 0.1);
    EXPECT_EQ(WorkbookNumber(21.3f), 21.3);
    EXPECT_EQ(CellName(1, 256), "IV1");
    EXPECT_EQ(CellName(12, 27), "AA12");
    EXPECT_EQ(CellText(Number(20)), "20");
    EXPECT_EQ(CellText(Number(0.1)), "0.1");
}

TEST(SheetReaderTest, ProblemsNameTheSheetAndCell) {
    WorkbookValues book;
    SheetValues s;
    s.name = "Sheet1";
    s.cells[{1, 1}] = Text("12,5");
    s.cells[{1, 2}] = Number(12.5);
    s.cells[{1, 3}] = Number(40000);
    s.cells[{1, 4}] = Text(" 12 ");
    s.cells[{1, 5}] = Text("中文");
    s.cells[{1, 6}] = Number(20);
    s.cells[{1, 7}] = Text("");
    book.sheets.push_back(s);

    struct Case {
        const char *what;
        std::function<void(SheetReader &)> read;
        CellProblem::Kind kind;
        int col;
    };
    const std::vector<Case> cases = {
        {"text for a number", [](SheetReader &r) { r.number(1, 1); }, CellProblem::Kind::NotNumber, 1},
        {"fraction for a whole", [](SheetReader &r) { r.whole(1, 2, 0, 100); }, CellProblem::Kind::NotWhole,
         2},
        {"beyond 16 bits", [](SheetReader &r) { r.whole(1, 3, -32768, 32767); },
         CellProblem::Kind::OutOfRange, 3},
        {"text no code page holds", [](SheetReader &r) { r.text(1, 5); }, CellProblem::Kind::NotEncodable, 5},
        {"empty below the range", [](SheetReader &r) { r.whole(1, 7, 1, 9); }, CellProblem::Kind::OutOfRange,
         7},
    };
    for (const Case &c : cases) {
        SheetReader r(book, "Sheet1");
        c.read(r);
        ASSERT_TRUE(r.failed()) << c.what;
        EXPECT_EQ(r.problem().kind, c.kind) << c.what;
        EXPECT_EQ(r.problem().col, c.col) << c.what;
        const std::string text = CellProblemText(r.problem());
        EXPECT_NE(text.find("Sheet1"), std::string::npos) << text;
        EXPECT_NE(text.find(CellName(1, c.col)), std::string::npos) << text;
    }
    SheetReader ok(book, "Sheet1");
    EXPECT_EQ(ok.whole(1, 4, 0, 100), 12); // older workbooks hold whole numbers as text
    EXPECT_EQ(ok.number(1, 2), 12.5);
    EXPECT_EQ(ok.text(1, 6), "20");
    EXPECT_EQ(ok.number(9, 9), 0); // empty
    EXPECT_FALSE(ok.failed());

    SheetReader missing(book, "Sheet2");
    EXPECT_EQ(missing.problem().kind, CellProblem::Kind::MissingSheet);
    EXPECT_NE(CellProblemText(missing.problem()).find("Sheet2"), std::string::npos);

    // the last column of one letter and of two letters
    for (const auto &[col, name] : {std::pair{26, "Z7"}, std::pair{52, "AZ7"}, std::pair{27, "AA7"}}) {
        SheetReader r(book, "Sheet1");
        r.fail(CellProblem{CellProblem::Kind::NotNumber, "Sheet1", 7, col});
        EXPECT_NE(CellProblemText(r.problem()).find("Κελί < " + std::string(name) + " >"), std::string::npos)
            << CellProblemText(r.problem());
    }
}

// Damaged and hostile packages (tests/fixtures/workbooks/hostile, made by
// make_hostile.py from sound.xlsx): each is refused as no workbook, with a
// message naming it, and left as it was; none may abort, read beyond its
// buffers or take the memory it claims.
TEST(WorkbookHostileTest, EveryDamagedPackageIsRefusedAndLeftAsItWas) {
    const WorkbookRead sound = ReadWorkbook(kFixtures / "sound.xlsx");
    ASSERT_EQ(sound.status, WorkbookReadStatus::Read) << sound.detail;
    ExpectCell(*sound.book.sheet("Φύλλο"), 2, 3, Number(7));

    const std::vector<std::string> expected = {"bad_reference.xlsx",          "charref_beyond_unicode.xlsx",
                                               "charref_decimal_beyond.xlsx", "cut_short.xlsx",
                                               "deep_nesting.xlsx",           "entity_bomb.xlsx",
                                               "many_elements.xlsx",          "packed_3gib.xlsx",
                                               "rels_open_tag.xlsx",          "unpacks_beyond_declared.xlsx"};
    ASSERT_TRUE(RefusesJustPastTheBounds());
    std::vector<std::string> seen;
    for (const auto &entry : fs::directory_iterator(kFixtures / "hostile")) {
        const fs::path path = entry.path();
        const std::string name = path.filename().string();
        seen.push_back(name);
        const std::string before = Bytes(path);
        const WorkbookRead read = ReadWorkbook(path);
        EXPECT_EQ(read.status, WorkbookReadStatus::NotWorkbook) << name;
        EXPECT_TRUE(read.book.sheets.empty()) << name;
        EXPECT_FALSE(read.detail.empty()) << name;
        const std::string message = WorkbookReadText(read.status, name);
        EXPECT_NE(message.find("< " + name + " >"), std::string::npos) << message;
        EXPECT_EQ(Bytes(path), before) << name;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}

// A part of nothing but nesting (ten million levels, 70 kB packed) or of
// nothing but empty elements (500 MB unpacked, 0.5 MB packed) is refused by
// its count of levels or of elements, long before its end: what it costs is
// bounded by those counts (256 levels, about half a million elements), not by
// what the file unpacks to.
TEST(WorkbookHostileTest, NestingAndElementsAreCounted) {
    ASSERT_TRUE(RefusesJustPastTheBounds());
    for (const auto &[name, bound] : {std::pair{"deep_nesting.xlsx", "nested beyond the depth"},
                                      std::pair{"many_elements.xlsx", "more elements than"}}) {
        const WorkbookRead read = ReadWorkbook(kFixtures / "hostile" / name);
        EXPECT_EQ(read.status, WorkbookReadStatus::NotWorkbook) << name;
        EXPECT_NE(read.detail.find(bound), std::string::npos) << name << ": " << read.detail;
    }
}

// Nesting and elements up to their bounds read; one level or one element
// more is refused, saying which bound.
TEST_F(WorkbookTest, NestingAndElementsReadUpToTheirBounds) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *refusal; // null: read
    };
    const Case cases[] = {{"256 levels", NestedLevels(kDepthBound), nullptr},
                          {"257 levels", NestedLevels(kDepthBound + 1), "nested beyond the depth"},
                          {"524288 elements", Elements(kElementBound), nullptr},
                          {"524289 elements", Elements(kElementBound + 1), "more elements than"}};
    for (const Case &c : cases) {
        const fs::path path = dir / (std::string(c.name) + ".xlsx");
        Put(path, c.bytes);
        const WorkbookRead read = ReadWorkbook(path);
        if (!c.refusal) {
            ASSERT_EQ(read.status, WorkbookReadStatus::Read) << c.name << ": " << read.detail;
            ExpectCell(read.book.sheets.at(0), 2, 3, Number(7));
        } else {
            EXPECT_EQ(read.status, WorkbookReadStatus::NotWorkbook) << c.name;
            EXPECT_NE(read.detail.find(c.refusal), std::string::npos) << c.name << ": " << read.detail;
        }
    }
}

// A workbook's own nesting and a sheet of many cells stay within the counts.
TEST_F(WorkbookTest, DeepEnoughAndLargeEnoughSheetsRead) {
    Workbook many;
    for (int r = 1; r <= 100000; ++r)
        many.cells.push_back(NumberCell(r, 1 + r % 3, r)); // 3 elements a cell and a row
    std::string error;
    ASSERT_TRUE(WriteWorkbook(dir / "many.xlsx", many, &error)) << error;
    const WorkbookRead read = ReadWorkbook(dir / "many.xlsx");
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    EXPECT_EQ(read.book.sheets.at(0).cells.size(), 100000u);
}

// Parts far beyond one chunk of unpacking are read whole.
TEST_F(WorkbookTest, LargePartsReadWhole) {
    Workbook big;
    for (int r = 1; r <= 6000; ++r) {
        big.cells.push_back(NumberCell(r, 1, r));
        big.cells.push_back(TextCell(r, 2, "Σειρά " + std::to_string(r) + std::string(40, 'x')));
    }
    std::string error;
    ASSERT_TRUE(WriteWorkbook(dir / "big.xlsx", big, &error)) << error;
    const WorkbookRead read = ReadWorkbook(dir / "big.xlsx");
    ASSERT_EQ(read.status, WorkbookReadStatus::Read) << read.detail;
    const SheetValues &s = read.book.sheets.at(0);
    EXPECT_EQ(s.cells.size(), 12000u);
    ExpectCell(s, 5999, 1, Number(5999));
    ExpectCell(s, 6000, 2, Text("Σειρά 6000" + std::string(40, 'x')));
}

} // namespace
} // namespace tervan
