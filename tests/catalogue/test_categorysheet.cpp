#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"
#include "tests/support/filebytes.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue/categories.h"
#include "catalogue/categorysheet.h"
#include "catalogue/categorystore.h"
#include "catalogue/somatyperecord.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

template <class T>
void Put(std::string &bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value); // little-endian machine
}

void PutText(std::string &bytes, size_t offset, size_t width, const std::string &cp1253) {
    std::string field = cp1253;
    field.resize(width, ' ');
    bytes.replace(offset, width, field);
}

// A row of the editor: type, output, surface, height, width, water, min,
// max, weight (-1: an empty cell).
TypeRow Row(const std::string &type, std::array<double, 8> v, const std::string &discon = {}) {
    TypeRow r;
    r.type = type;
    for (size_t i = 0; i < 8; ++i)
        if (v[i] != -1)
            r.values[i] = v[i];
    r.discon = discon;
    return r;
}

CategorySheet Sheet(std::vector<TypeRow> rows) {
    CategorySheet s;
    s.header.category = "Δοκιμή";
    s.header.meanTemp = "60";
    s.header.step = "100";
    s.header.stepUnits = "mm";
    s.header.firstSoma = "100";
    for (size_t i = 0; i < rows.size(); ++i)
        s.rows[i] = rows[i];
    return s;
}

constexpr std::array<double, 8> kFull{100, 0.5, 600, 100, 0.3, 4, 30, 10};

} // namespace

TEST(CategoryRecord, GoldenBytesAtTheUnalignedOffsets) {
    SomaTypeRecord s;
    s.CategoryNumber = 0x0102;
    s.RowNumber = 7;
    s.Category = "Πάνελ";
    s.SomaType = "22/600";
    s.MeanActiveTemp = 55.5f;
    s.Step = 100;
    s.StepUnits = "mm";
    s.FirstSoma = "100";
    s.MinSteps = 4;
    s.MaxSteps = -2;
    s.UnitOutput = 189;
    s.UnitSurface = 0.24f;
    s.Height = 600;
    s.Width = 100;
    s.UnitWater = 0.63f;
    s.Weight = 29.5f;
    s.Discon = "7,9";

    std::string golden(331, '\0');
    Put<std::int16_t>(golden, 0, 0x0102);
    Put<std::int16_t>(golden, 2, 7);
    PutText(golden, 4, 120, "\xD0\xDC\xED\xE5\xEB"); // Πάνελ
    PutText(golden, 124, 25, "22/600");
    Put<float>(golden, 149, 55.5f);
    Put<float>(golden, 153, 100.0f);
    PutText(golden, 157, 16, "mm");
    PutText(golden, 173, 10, "100");
    Put<std::int16_t>(golden, 183, 4);
    Put<std::int16_t>(golden, 185, -2);
    Put<float>(golden, 187, 189.0f);
    Put<float>(golden, 191, 0.24f);
    Put<float>(golden, 195, 600.0f);
    Put<float>(golden, 199, 100.0f);
    Put<float>(golden, 203, 0.63f);
    Put<float>(golden, 207, 29.5f);
    PutText(golden, 211, 100, "7,9");
    ASSERT_EQ(s.ToRecord().bytes(), golden);

    Record r(331);
    r.bytes() = golden;
    const SomaTypeRecord back = SomaTypeRecord::FromRecord(r);
    EXPECT_EQ(back.ToRecord().bytes(), golden);
    EXPECT_EQ(back.MaxSteps, -2);
    EXPECT_EQ(back.Weight, 29.5f);
    EXPECT_EQ(TrimBlanks(back.Discon), "7,9");

    // texts longer than their fields are cut to the width
    SomaTypeRecord longer = s;
    longer.Category = std::string(130, 'C');
    longer.SomaType = std::string(30, 'T');
    longer.StepUnits = std::string(20, 'U');
    longer.FirstSoma = std::string(12, 'F');
    longer.Discon = std::string(110, '1');
    const Record cut = longer.ToRecord();
    ASSERT_EQ(cut.size(), 331u);
    EXPECT_EQ(cut.bytes().substr(4, 120), std::string(120, 'C'));
    EXPECT_EQ(cut.bytes().substr(124, 25), std::string(25, 'T'));
    EXPECT_EQ(cut.bytes().substr(157, 16), std::string(16, 'U'));
    EXPECT_EQ(cut.bytes().substr(173, 10), std::string(10, 'F'));
    EXPECT_EQ(cut.bytes().substr(211, 100), std::string(100, '1'));
    EXPECT_EQ(cut.f32(149), 55.5f); // the neighbours stay
    EXPECT_EQ(cut.i16(183), 4);
    EXPECT_EQ(cut.bytes().substr(311), std::string(20, '\0'));
}

TEST(CategorySheet, RecordsOfTheRowsAndBack) {
    CategorySheet s = Sheet({Row("  A1 ", kFull, " 5,7 "), Row("A2", {200, -1, -1, -1, -1, 3, 12, -1})});
    s.header.category = "  Σειρά Α (νέα)  ";
    s.header.meanTemp = "55";
    s.header.step = "1,5";
    const auto recs = ToRecords(s, 4, kGreekSeparators);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].RowNumber, 1);
    EXPECT_EQ(recs[1].RowNumber, 2);
    EXPECT_EQ(recs[1].CategoryNumber, 4);
    EXPECT_EQ(recs[0].Category, "Σειρά Α (νέα)");
    EXPECT_EQ(recs[0].SomaType, "  A1 "); // as it stands
    EXPECT_EQ(recs[1].Step, 1.5f);
    EXPECT_EQ(recs[1].MeanActiveTemp, 55.0f);
    EXPECT_EQ(recs[0].Discon, "5,7");
    EXPECT_EQ(recs[1].UnitSurface, 0.0f);
    EXPECT_EQ(recs[1].MaxSteps, 12);

    // zero figures come back as empty cells, the step counts always
    const CategorySheet back = FromRecords(recs, 20, kGreekSeparators);
    EXPECT_EQ(back.rowCount(), 20);
    EXPECT_EQ(back.lastRow(), 2);
    EXPECT_EQ(back.header.number, 4);
    EXPECT_EQ(back.header.step, "1,5");
    EXPECT_EQ(back.row(1).discon, "5,7");
    EXPECT_FALSE(back.row(2).value(TypeCol::Surface).has_value());
    EXPECT_EQ(back.row(2).value(TypeCol::MinSteps), 3.0);
    EXPECT_EQ(back.row(1).value(TypeCol::Weight), 10.0);
    // a larger category gives more rows
    EXPECT_EQ(FromRecords(std::vector<SomaTypeRecord>(25), 20, kGreekSeparators).rowCount(), 25);
}

struct CheckCase {
    const char *name;
    CategorySheet sheet;
    CheckCode code;
    int row;
    const char *message; // of a refused save; "" when the save goes on
};

TEST(CategoryCheck, FindingsAndTheirMessages) {
    auto withHeader = [](std::string category, std::string temp) {
        CategorySheet s = Sheet({Row("A", kFull)});
        s.header.category = std::move(category);
        s.header.meanTemp = std::move(temp);
        return s;
    };
    const std::array<double, 8> surface0{100, 0, 600, 100, 0.3, 4, 30, 10};
    const std::array<double, 8> output0{0, 0.5, 600, 100, 0.3, 4, 30, 10};
    const std::array<double, 8> weight0{100, 0.5, 600, 100, 0.3, 4, 30, -1};
    const std::vector<CheckCase> cases = {
        {"complete", Sheet({Row("A", kFull), Row("B", kFull)}), CheckCode::Ok, 0, ""},
        {"empty grid", Sheet({}), CheckCode::Ok, 0, ""},
        {"empty category", withHeader("   ", "60"), CheckCode::CategoryEmpty, 0,
         "Λανθασμένη Εισαγωγή ΚΑΤΗΓΟΡΙΑΣ ΣΩΜΑΤΩΝ"},
        {"temperature 4", withHeader("K", "4"), CheckCode::MeanTempRange, 0,
         "Λανθασμένη Εισαγωγή ΜΕΣΗΣ ΕΝΕΡΓΗΣ ΘΕΡΜΟΚΡΑΣΙΑΣ"},
        {"temperature 66", withHeader("K", "66"), CheckCode::MeanTempRange, 0,
         "Λανθασμένη Εισαγωγή ΜΕΣΗΣ ΕΝΕΡΓΗΣ ΘΕΡΜΟΚΡΑΣΙΑΣ"},
        {"temperature 5", withHeader("K", "5"), CheckCode::Ok, 0, ""},
        {"temperature 65", withHeader("K", "65"), CheckCode::Ok, 0, ""},
        {"row 3 without type", Sheet({Row("A", kFull), Row("B", kFull), Row("  ", kFull)}),
         CheckCode::TypeEmpty, 3, "Λανθασμένη Εισαγωγή ΤΥΠΟΥ ΣΩΜΑΤΟΣ, στη Σειρά Νο 3"},
        {"row 2 output 0", Sheet({Row("A", kFull), Row("B", output0)}), CheckCode::OutputZero, 2,
         "Λανθασμένη Εισαγωγή ΑΠΟΔΟΣΗΣ ΣΩΜΑΤΟΣ, στη Σειρά Νο 2"},
        {"row 2 smallest 0", Sheet({Row("A", kFull), Row("B", {100, 0.5, 600, 100, 0.3, 0, 30, 10})}),
         CheckCode::MinZero, 2, "Λανθασμένη Εισαγωγή ΜΙΚΡΟΤΕΡΟΥ ΣΩΜΑΤΟΣ, στη Σειρά Νο 2"},
        {"largest empty", Sheet({Row("A", {100, 0.5, 600, 100, 0.3, 4, -1, 10})}), CheckCode::MaxZero, 1,
         "Λανθασμένη Εισαγωγή ΜΕΓΑΛΥΤΕΡΟΥ ΣΩΜΑΤΟΣ, στη Σειρά Νο 1"},
        // a finding that lets the save pass never hides a later one that stops it
        {"output 0 after a surface-0 row", Sheet({Row("A", surface0), Row("B", output0)}),
         CheckCode::OutputZero, 2, "Λανθασμένη Εισαγωγή ΑΠΟΔΟΣΗΣ ΣΩΜΑΤΟΣ, στη Σειρά Νο 2"},
        {"surface 0, then a sound row", Sheet({Row("A", surface0), Row("B", kFull)}), CheckCode::SurfaceZero,
         1, ""},
        {"weights of 0", Sheet({Row("A", weight0), Row("B", weight0)}), CheckCode::WeightZero, 1, ""},
        {"smallest above largest", Sheet({Row("A", {100, 0.5, 600, 100, 0.3, 31, 30, 10})}),
         CheckCode::MinAboveMax, 1,
         "Λανθασμένη Εισαγωγή ΜΙΚΡΟΤΕΡΟΥ ΣΩΜΑΤΟΣ (μεγαλύτερο από το ΜΕΓΑΛΥΤΕΡΟ), στη Σειρά Νο 1"},
        {"largest beyond 16 bits", Sheet({Row("A", {100, 0.5, 600, 100, 0.3, 4, 32768, 10})}),
         CheckCode::Beyond16Bits, 1, "Λανθασμένη Εισαγωγή ΜΕΓΑΛΥΤΕΡΟΥ ΣΩΜΑΤΟΣ, στη Σειρά Νο 1"},
        {"largest 32767", Sheet({Row("A", {100, 0.5, 600, 100, 0.3, 4, 32767, 10})}), CheckCode::Ok, 0, ""},
        {"smallest equal to largest", Sheet({Row("A", {100, 0.5, 600, 100, 0.3, 12, 12, 10})}), CheckCode::Ok,
         0, ""},
        {"negative water", Sheet({Row("A", kFull), Row("B", {100, 0.5, 600, 100, -0.3, 4, 30, 10})}),
         CheckCode::Negative, 2, "Λανθασμένη Εισαγωγή ΠΕΡΙΕΚΤΙΚΟΤΗΤΑΣ ΣΕ ΝΕΡΟ, στη Σειρά Νο 2"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckFinding f = CheckCategory(c.sheet, kGreekSeparators);
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.row, c.row);
        EXPECT_EQ(f.blocks(), *c.message != '\0');
        if (f.blocks()) {
            EXPECT_EQ(CheckMessage(f), c.message);
        }
    }
}

TEST(CategoryRows, PasteMoveAndDeleteKeepTheDisconLists) {
    auto types = [](const CategorySheet &s) {
        std::string out;
        for (int r = 1; r <= s.lastRow(); ++r)
            out += s.row(r).type + s.row(r).discon + " ";
        return out;
    };
    const CategorySheet base = Sheet({Row("A", kFull, "a"), Row("B", {200, 1, 2, 3, 4, 5, 6, 7}, "b"),
                                      Row("C", kFull, "c"), Row("D", kFull, "d"), Row("E", kFull, "e")});

    // a block of rows 3..5 in columns 2..6 becomes row 2 there
    CategorySheet s = base;
    ASSERT_TRUE(PasteUpperRow(s, Block{3, 2, 5, 6}));
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(s.row(r).number(TypeCol::Output), 200);
        EXPECT_EQ(s.row(r).number(TypeCol::Water), 4);
        EXPECT_EQ(s.row(r).number(TypeCol::MinSteps), 4); // outside the block
    }
    EXPECT_EQ(types(s), "Aa Bb Cc Dd Ee ");
    // cut back to the data; nothing above row 1
    s = base;
    EXPECT_TRUE(PasteUpperRow(s, Block{5, 1, 9, 1}));
    EXPECT_EQ(s.lastRow(), 5);
    EXPECT_EQ(s.row(5).type, "D");
    EXPECT_FALSE(PasteUpperRow(s, Block{1, 1, 1, 9}));
    EXPECT_FALSE(PasteUpperRow(s, Block{7, 1, 7, 1}));

    // moves take the lists with the rows; refusals change nothing
    s = base;
    EXPECT_TRUE(MoveRows(s, 2, 4, 1));
    EXPECT_EQ(types(s), "Bb Cc Dd Aa Ee ");
    EXPECT_FALSE(MoveRows(s, 1, 2, 1));
    EXPECT_EQ(types(s), "Bb Cc Dd Aa Ee ");
    EXPECT_FALSE(MoveRowDown(s, 5));
    EXPECT_FALSE(MoveRowUp(s, 6));
    EXPECT_TRUE(MoveRows(s, 4, 3, -1)); // the block in either order
    EXPECT_EQ(types(s), "Bb Cc Ee Dd Aa ");

    // deletion of exactly the block; the row count stays
    s = base;
    DeleteRows(s, 4, 2);
    EXPECT_EQ(types(s), "Aa Ee ");
    EXPECT_EQ(s.rowCount(), kInitialTypeRows);
    EXPECT_TRUE(s.row(kInitialTypeRows).blank());
}

class CategoryStore : public tervan::test::TempFolderTest {
protected:
    void Make(const std::string &file, std::int16_t number, const std::string &name,
              const std::string &units = "mm", int count = 2) {
        std::vector<SomaTypeRecord> recs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            recs[static_cast<size_t>(i)].CategoryNumber = number;
            recs[static_cast<size_t>(i)].RowNumber = static_cast<std::int16_t>(i + 1);
            recs[static_cast<size_t>(i)].Category = name;
            recs[static_cast<size_t>(i)].StepUnits = units;
            recs[static_cast<size_t>(i)].UnitOutput = 100;
        }
        WriteSomaFile(dir / file, recs);
    }
};

TEST_F(CategoryStore, DeleteToTheBackupFolderAndRestoreByteForByte) {
    Make(kClassicCategoryFile, 1, kClassicCategoryName, "Στοιχεία");
    Make("Panel.ths", 2, "Πάνελ");
    Make("Sections.ths", 3, "Άλλα", "Στοιχεία / τεμ");
    Make("Zero.ths", 0, "Μηδέν");
    const std::string panel = Bytes(dir / "Panel.ths");

    // protected: the classic category, categories counted in sections, numbers 0 and 1
    EXPECT_EQ(DeleteCategoryToBackup(dir, kClassicCategoryFile, kClassicCategoryName),
              DeleteResult::Protected);
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Sections.ths", "Άλλα"), DeleteResult::Protected);
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Zero.ths", "Μηδέν"), DeleteResult::Protected);
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Panel.ths", kClassicCategoryName), DeleteResult::Protected);
    EXPECT_FALSE(fs::exists(BackupPath(dir)));

    // an older backup copy is replaced
    fs::create_directories(BackupPath(dir));
    std::ofstream(BackupPath(dir) / "Panel.ths") << "old";
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Panel.ths", "Πάνελ"), DeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(dir / "Panel.ths"));
    EXPECT_EQ(Bytes(BackupPath(dir) / "Panel.ths"), panel);
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Panel.ths", "Πάνελ"), DeleteResult::Missing);

    const auto backed = ListCategoryRows(BackupPath(dir));
    ASSERT_EQ(backed.size(), 1u);
    EXPECT_EQ(backed[0].text, "Πάνελ");

    // restored twice: the backup copy stays
    EXPECT_EQ(RestoreCategory(dir, "Panel.ths"), RestoreResult::Restored);
    EXPECT_EQ(Bytes(dir / "Panel.ths"), panel);
    std::ofstream(dir / "Panel.ths") << "changed since";
    EXPECT_EQ(RestoreCategory(dir, "Panel.ths"), RestoreResult::Restored);
    EXPECT_EQ(Bytes(dir / "Panel.ths"), panel);
    EXPECT_EQ(Bytes(BackupPath(dir) / "Panel.ths"), panel);
    EXPECT_EQ(RestoreCategory(dir, "None.ths"), RestoreResult::Missing);
}

TEST_F(CategoryStore, NoBackupFolderNoDeletion) {
    Make("Panel.ths", 2, "Πάνελ");
    std::ofstream(dir / "HXCH_XL Files") << "a file where the folder should be";
    EXPECT_EQ(DeleteCategoryToBackup(dir, "Panel.ths", "Πάνελ"), DeleteResult::BackupFailed);
    EXPECT_TRUE(fs::exists(dir / "Panel.ths"));
}

TEST_F(CategoryStore, ListsEveryFileAndNamesTheDamagedByFileName) {
    Make("b.ths", 2, "  Βήτα  ");
    Make("A.ths", 3, "Άλφα");
    std::ofstream(dir / "short.ths") << std::string(100, 'x'); // shorter than one record
    std::ofstream(dir / "other.txt") << "not a category";
    const auto rows = ListCategoryRows(dir);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].file, "A.ths");
    EXPECT_EQ(rows[1].text, "Βήτα");
    EXPECT_EQ(rows[2].text, "short.ths");
    EXPECT_FALSE(rows[2].readable);
}

TEST_F(CategoryStore, NumbersAndNames) {
    Make("a.ths", 1, "Α");
    Make("b.ths", 5, "Β");
    Make("c.ths", 2, "Γ");
    EXPECT_EQ(NewCategoryNumber(dir), 4);
    EXPECT_EQ(FreshCategoryNumber(dir, {}), 6);
    EXPECT_EQ(FreshCategoryNumber(dir, "b.ths"), 3); // the file about to be replaced does not count

    const std::vector<std::pair<std::string, std::string>> names = {
        {"Test", "Test.ths"},
        {"Test.ths", "Test.ths"},
        {"  Νέα Σειρά ", "Νέα Σειρά.ths"},
        {"x.txt", "x.txt.ths"},
        {"../up/Test", "Test.ths"},
        {"", ""},
        {"..", ""},
        {".hidden", ""},
    };
    for (const auto &[typed, saved] : names)
        EXPECT_EQ(CategoryFileName(typed), saved) << typed;
}

TEST_F(CategoryStore, TheWorkCopyGoesOverTheTargetInOneStep) {
    Make("Panel.ths", 2, "Πάνελ", "mm", 3);
    std::vector<SomaTypeRecord> recs(1);
    recs[0].CategoryNumber = 2;
    recs[0].UnitOutput = 7;
    WriteWorkCopy(dir, recs);
    SetWorkCopyDiscon(dir, 1, "3,4");
    SetWorkCopyDiscon(dir, 2, "beyond the records");
    CommitWorkCopy(dir, "Panel.ths");
    EXPECT_FALSE(fs::exists(WorkCopyPath(dir)));
    const auto back = ReadSomaFile(dir / "Panel.ths");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(TrimBlanks(back[0].Discon), "3,4");
    // no work copy: nothing is written and the target stays
    EXPECT_ANY_THROW(CommitWorkCopy(dir, "Panel.ths"));
    EXPECT_EQ(ReadSomaFile(dir / "Panel.ths").size(), 1u);
}
