#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"
#include "tests/support/filebytes.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "catalogue/somatyperecord.h"
#include "catalogue/categories.h"
#include "catalogue/sectiontypes.h"
#include "tools/seedcatalogue.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

const std::string kClassicFile(kClassicCategoryFile);
const std::string kClassicName(kClassicCategoryName);

using tervan::test::Bytes;

class Categories : public tervan::test::TempFolderTest {
protected:
    // A category of `count` body types; record 1 may be spoiled.
    void Make(const std::string &file, std::int16_t number, const std::string &name, int count = 3,
              std::int16_t row1 = 1, float output1 = 100) {
        std::vector<SomaTypeRecord> recs;
        for (int i = 1; i <= count; ++i) {
            SomaTypeRecord r;
            r.CategoryNumber = number;
            r.RowNumber = static_cast<std::int16_t>(i == 1 ? row1 : i);
            r.Category = name;
            r.SomaType = " T" + std::to_string(i);
            r.UnitOutput = i == 1 ? output1 : 100;
            recs.push_back(r);
        }
        WriteSomaFile(dir / file, recs);
    }
    std::vector<int> Numbers(const std::string &file) const {
        std::vector<int> out;
        for (const auto &r : ReadSomaFile(dir / file))
            out.push_back(r.CategoryNumber);
        return out;
    }
    fs::file_time_type Age(const std::string &file, int hours) {
        const auto when = fs::file_time_type::clock::now() - std::chrono::hours(hours) -
                          std::chrono::nanoseconds(123456789);
        fs::last_write_time(dir / file, when);
        return when;
    }
    ino_t Inode(const std::string &file) const {
        struct stat st {};
        ::stat((dir / file).c_str(), &st);
        return st.st_ino;
    }
    CategoryNumbering StartUp() { return SetCategoryNumbers(dir, ScanCategoryFiles(dir)); }
    std::vector<fs::path> Paths() const {
        std::vector<fs::path> out;
        for (const auto &e : ListCategories(dir))
            out.push_back(e.path);
        return out;
    }
};

std::vector<int> All(int n, int v) {
    return std::vector<int>(static_cast<size_t>(n), v);
}

} // namespace

TEST_F(Categories, ListIsCaseFoldedAndShowsTheNameBeforeTheParenthesis) {
    for (const char *f :
         {"Zeta.ths", "βητα.ths", "alpha.ths", "Δέλτα.ths", "ΒΗΤΑ.ths", "Beta.ths", "Άλφα.ths", "γάμμα.ths"})
        Make(f, 2, std::string("Σώματα ") + f);
    Make("Πάνελ.ths", 3, "  Πάνελ Χάλυβα   (τύποι 11, 22)");
    Make(".hidden.ths", 4, "hidden");
    Make("old.th_", 5, "old");
    Make("x.ths.~new", 6, "new");
    fs::create_directories(dir / "folder.ths");

    const std::vector<std::string> expected = {"alpha.ths", "Beta.ths",  "Zeta.ths",  "Άλφα.ths", "ΒΗΤΑ.ths",
                                               "βητα.ths",  "γάμμα.ths", "Δέλτα.ths", "Πάνελ.ths"};
    EXPECT_EQ(ListCategoryFiles(dir), expected);

    const auto list = ListCategories(dir);
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.back().file, "Πάνελ.ths");
    EXPECT_EQ(list.back().path, dir / "Πάνελ.ths");
    EXPECT_EQ(list.back().listText, "Πάνελ Χάλυβα");
    EXPECT_EQ(list.back().number, 3);
    EXPECT_EQ(CategoryTexts(list).front(), "Σώματα alpha.ths");
}

TEST_F(Categories, ScanRenamesDamagedFilesAndPassesOverEmptyOnes) {
    Make("a.ths", 2, "output 0", 3, 1, 0.0f);
    std::ofstream(dir / "a.th_") << "older";
    Make("b.ths", 3, "output not a number", 3, 1, std::numeric_limits<float>::quiet_NaN());
    Make("c.ths", 4, "negative row", 3, -1);
    std::ofstream(dir / "d.ths") << std::string(100, 'x'); // no whole record
    std::ofstream(dir / "e.ths");                          // empty
    Make("f [νέα].ths", 5, "Πάνελ (τύποι)", 2, 6);         // row = number listed: sound
    Make("g.ths", 6, "row beyond the listed files", 3, 7); // sound: rows are the file's own
    Make("h.ths", 7, "infinite output", 1, 1, std::numeric_limits<float>::infinity());

    const CategoryScan scan = ScanCategoryFiles(dir);
    EXPECT_EQ(scan.listed, 8);
    ASSERT_EQ(scan.valid.size(), 2u);
    EXPECT_EQ(scan.valid[0].file, "f [νέα].ths");
    EXPECT_EQ(scan.valid[0].number, 5);
    EXPECT_EQ(scan.valid[0].listText, "Πάνελ");
    EXPECT_EQ(scan.valid[1].file, "g.ths");
    EXPECT_EQ(scan.damaged, (std::vector<std::string>{"a.ths", "b.ths", "c.ths", "d.ths", "h.ths"}));
    EXPECT_TRUE(scan.unreadable.empty());

    for (const char *gone : {"a.ths", "b.ths", "c.ths", "d.ths", "h.ths"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    EXPECT_EQ(fs::file_size(dir / "a.th_"), 3 * SomaTypeRecord::kLength); // the older one replaced
    EXPECT_EQ(fs::file_size(dir / "d.th_"), 100u);
    EXPECT_TRUE(fs::exists(dir / "e.ths"));
    EXPECT_FALSE(fs::exists(dir / "e.th_"));
    EXPECT_EQ(ListCategoryFiles(dir), (std::vector<std::string>{"e.ths", "f [νέα].ths", "g.ths"}));
    EXPECT_EQ(ListCategories(dir).size(), 2u);
}

// Whether a file is set aside depends on its content alone: neither on the
// other files of the folder nor on whether the file may be written.
TEST_F(Categories, ASoundCategoryStaysWhateverElseIsInTheFolder) {
    Make("alone.ths", 3, "Τελευταία", 2, 5); // record 1 carries row 5
    Make("other.ths", 4, "Άλλη");
    ASSERT_EQ(ScanCategoryFiles(dir).valid.size(), 2u);
    fs::remove(dir / "other.ths");
    for (int start = 0; start < 2; ++start) { // a later start, alone in the folder
        const CategoryScan scan = ScanCategoryFiles(dir);
        EXPECT_TRUE(scan.damaged.empty());
        ASSERT_EQ(scan.valid.size(), 1u);
        EXPECT_EQ(scan.valid[0].file, "alone.ths");
    }
    EXPECT_FALSE(fs::exists(dir / "alone.th_"));
}

TEST_F(Categories, AReadOnlyCategoryIsReadWithoutAskingToWrite) {
    Make(kClassicFile, 1, kClassicName);
    Make("ro.ths", 7, "Μόνο για ανάγνωση (τύποι)");
    const fs::path ro = dir / "ro.ths";
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = Bytes(ro);

    // An open for writing shows as IN_CLOSE_WRITE even when nothing is
    // written, so this holds for every user, the super-user too.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, ro.c_str(), IN_CLOSE_WRITE | IN_MOVE_SELF | IN_ATTRIB), 0);

    const CategoryNumbering r = StartUp();
    EXPECT_EQ(r.notRewritten, std::vector<std::string>{"ro.ths"}); // would have become 2
    ASSERT_EQ(r.categories.size(), 2u);
    EXPECT_EQ(r.categories[0].file, "ro.ths");
    EXPECT_EQ(r.categories[0].listText, "Μόνο για ανάγνωση");
    EXPECT_EQ(FindCategoryByNumber(Paths(), 7), 0u);
    EXPECT_EQ(ReadSomaFile(ro).size(), 3u);
    ASSERT_TRUE(CopyToSizingCopy(dir, ro));
    EXPECT_EQ(ReadSizingCopy(dir).typeNames, (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_EQ(ReadSizingCopy(dir).category, 7);

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 1) << "the category was opened for writing";
    ::close(watch);
    EXPECT_TRUE(fs::exists(ro));
    EXPECT_FALSE(fs::exists(dir / "ro.th_"));
    EXPECT_EQ(Bytes(ro), before);
}

TEST_F(Categories, RenumberingOrdersByOldNumberThenNameAndKeepsTheDates) {
    Make("b.ths", 5, "Βήτα");
    Make("a.ths", 5, "Άλφα");
    Make("c.ths", 9, "Γάμμα (χάλυβας)");
    Make(kClassicFile, 4, "  " + kClassicName, 12);
    fs::permissions(dir / "b.ths", fs::perms::owner_read | fs::perms::owner_write);
    std::string cBytes = Bytes(dir / "c.ths");
    for (size_t at = 0; at < cBytes.size(); at += SomaTypeRecord::kLength)
        cBytes.replace(at, 2, std::string("\x04\x00", 2)); // all that may change
    const auto ta = Age("a.ths", 30), tb = Age("b.ths", 40), tc = Age("c.ths", 50),
               tk = Age(kClassicFile, 60);

    const CategoryNumbering r = StartUp();
    EXPECT_EQ(r.classic, ClassicCategory::Found);
    EXPECT_FALSE(r.classicMissing);
    EXPECT_TRUE(r.notRewritten.empty());
    EXPECT_EQ(r.rewritten.size(), 4u);

    EXPECT_EQ(Numbers(kClassicFile), All(12, 1));
    EXPECT_EQ(Numbers("a.ths"), All(3, 2));
    EXPECT_EQ(Numbers("b.ths"), All(3, 3));
    EXPECT_EQ(Numbers("c.ths"), All(3, 4));
    EXPECT_EQ(fs::last_write_time(dir / "a.ths"), ta);
    EXPECT_EQ(fs::last_write_time(dir / "b.ths"), tb);
    EXPECT_EQ(fs::last_write_time(dir / "c.ths"), tc);
    EXPECT_EQ(fs::last_write_time(dir / kClassicFile), tk);
    EXPECT_EQ(fs::status(dir / "b.ths").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Bytes(dir / "c.ths"), cBytes);
    EXPECT_FALSE(fs::exists(dir / "~RENUMBER.@@@"));

    ASSERT_EQ(r.categories.size(), 4u);
    EXPECT_EQ(CategoryTexts(r.categories), (std::vector<std::string>{"Άλφα", "Βήτα", "Γάμμα", kClassicName}));
    EXPECT_EQ(r.categories[3].number, 1);
    EXPECT_EQ(r.categories[2].number, 4);
}

TEST_F(Categories, MissingClassicIsRestoredFromTheMaster) {
    Make("x.ths", 1, "Άλλη κατηγορία");
    Make("y.ths", 7, "Τρίτη");
    const auto master = seed::ClassicMaster();
    WriteSomaFile(dir / master.name, master.records);

    const CategoryNumbering r = StartUp();
    EXPECT_EQ(r.classic, ClassicCategory::Restored);
    EXPECT_FALSE(r.classicMissing);
    EXPECT_EQ(Bytes(dir / kClassicFile), Bytes(dir / "~Basic.dl"));
    EXPECT_EQ(Numbers("x.ths"), All(3, 2));
    EXPECT_EQ(Numbers("y.ths"), All(3, 3));
    ASSERT_EQ(r.categories.size(), 3u);
    EXPECT_EQ(r.categories[2].file, kClassicFile);
    EXPECT_EQ(r.categories[2].listText, kClassicName);
    EXPECT_EQ(r.categories[2].number, 1);

    // without the master too: reported, the others still numbered
    fs::remove(dir / kClassicFile);
    fs::remove(dir / "~Basic.dl");
    Make("x.ths", 5, "Άλλη κατηγορία");
    const CategoryNumbering bare = StartUp();
    EXPECT_EQ(bare.classic, ClassicCategory::MasterMissing);
    EXPECT_TRUE(bare.classicMissing);
    EXPECT_EQ(Numbers("y.ths"), All(3, 2));
    EXPECT_EQ(Numbers("x.ths"), All(3, 3));
    EXPECT_EQ(CategoryTexts(bare.categories), (std::vector<std::string>{"Άλλη κατηγορία", "Τρίτη"}));
    EXPECT_EQ(FindCategoryByNumber(Paths(), 1), std::nullopt);
}

TEST_F(Categories, OnlyFilesWhoseNumberChangesAreRewritten) {
    Make(kClassicFile, 1, kClassicName);
    Make("p.ths", 2, "Π");
    Make("q.ths", 3, "Θ");
    Make("r.ths", 4, "Ρ");
    { // record 2 of r carries an old number
        auto recs = ReadSomaFile(dir / "r.ths");
        recs[1].CategoryNumber = 9;
        WriteSomaFile(dir / "r.ths", recs);
    }
    Make("s.ths", 9, "Σ"); // read-only, would become 5
    fs::permissions(dir / "s.ths", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto tp = Age("p.ths", 5), tq = Age("q.ths", 6), tk = Age(kClassicFile, 7);
    const ino_t ip = Inode("p.ths"), iq = Inode("q.ths"), ik = Inode(kClassicFile);
    const std::string sBefore = Bytes(dir / "s.ths");

    const CategoryNumbering r = StartUp();
    EXPECT_EQ(r.rewritten, std::vector<std::string>{"r.ths"});
    EXPECT_EQ(r.notRewritten, std::vector<std::string>{"s.ths"});
    EXPECT_EQ(Numbers("r.ths"), All(3, 4));
    EXPECT_EQ(Bytes(dir / "s.ths"), sBefore);
    EXPECT_EQ(Inode("p.ths"), ip);
    EXPECT_EQ(Inode("q.ths"), iq);
    EXPECT_EQ(Inode(kClassicFile), ik);
    EXPECT_EQ(fs::last_write_time(dir / "p.ths"), tp);
    EXPECT_EQ(fs::last_write_time(dir / "q.ths"), tq);
    EXPECT_EQ(fs::last_write_time(dir / kClassicFile), tk);
    EXPECT_EQ(Numbers("s.ths"), All(3, 9));
}

TEST_F(Categories, FindByNumberAndTheSizingCopy) {
    Make("m.ths", 2, "Μ");
    Make("n.ths", 2, "Ν");
    Make("o.ths", 3, "Ο (δύο τύποι)", 2);
    const std::vector<fs::path> files = Paths();
    EXPECT_EQ(FindCategoryByNumber(files, 2), 0u); // the first in list order
    EXPECT_EQ(FindCategoryByNumber(files, 3), 2u);
    EXPECT_EQ(FindCategoryByNumber(files, 7), std::nullopt);
    Make("m.ths", 7, "Μ"); // read when asked
    EXPECT_EQ(FindCategoryByNumber(files, 2), 1u);

    EXPECT_EQ(ReadSizingCopy(dir).category, 0);
    EXPECT_TRUE(ReadSizingCopy(dir).typeNames.empty());
    ASSERT_TRUE(CopyToSizingCopy(dir, files[2]));
    EXPECT_EQ(Bytes(dir / "ThisSomataFile.tmp"), Bytes(dir / "o.ths"));
    const SizingCopy copy = ReadSizingCopy(dir);
    EXPECT_EQ(copy.category, 3);
    EXPECT_EQ(copy.listText, "Ο");
    EXPECT_EQ(copy.typeNames, (std::vector<std::string>{"T1", "T2"}));

    EXPECT_FALSE(CopyToSizingCopy(dir, "missing.ths"));
    EXPECT_EQ(Bytes(dir / "ThisSomataFile.tmp"), Bytes(dir / "o.ths"));
    EXPECT_EQ(ListCategoryFiles(dir).size(), 3u); // the copy is no category
}

TEST_F(Categories, ShippedCatalogueIsWhatTheGeneratorWrites) {
    const fs::path seedDir = TERVAN_SEED_DIR;
    const auto written = seed::WriteSeedCatalogue(dir);
    ASSERT_EQ(written.size(), 2u);
    for (const fs::path &p : written)
        EXPECT_EQ(Bytes(seedDir / p.filename()), Bytes(p)) << p.filename() << " differs from data/seed";
    for (const auto &e : fs::directory_iterator(seedDir)) {
        const auto ext = e.path().extension();
        if (ext == ".ths" || ext == ".dl") {
            EXPECT_TRUE(fs::exists(dir / e.path().filename())) << e.path().filename() << " is not generated";
        }
    }
}

TEST_F(Categories, ShippedCatalogueStartsUpWithTheClassicFirst) {
    for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            fs::copy_file(e.path(), dir / e.path().filename());

    const CategoryNumbering r = StartUp();
    EXPECT_EQ(r.classic, ClassicCategory::Restored);
    EXPECT_TRUE(r.rewritten.empty());
    ASSERT_EQ(r.categories.size(), 2u);
    EXPECT_EQ(CategoryTexts(r.categories),
              (std::vector<std::string>{kClassicName, "Θερμαντικά Σώματα Πάνελ Χάλυβα"}));
    EXPECT_EQ(r.categories[0].number, 1);
    EXPECT_EQ(r.categories[1].number, 2);

    // the classic types are the built-in ones
    for (const auto &rec : ReadSomaFile(dir / kClassicFile)) {
        const SectionType *t = FindSectionType(TrimBlanks(rec.SomaType));
        ASSERT_NE(t, nullptr) << rec.SomaType;
        EXPECT_EQ(rec.UnitOutput, static_cast<float>(t->output));
    }
    EXPECT_EQ(ReadSomaFile(dir / r.categories[1].file).size(), 16u);
}

TEST(SectionTypes, LatinAndGreekKeyboardNames) {
    struct Case {
        const char *typed;
        const char *name; // nullptr: not a built-in type
    };
    const Case cases[] = {
        {"II/905", "II/905"}, {"ΙΙ/905", "II/905"}, {"ΙΙΙ/355", "III/355"}, {"ΙΩ/655", "IV/655"},
        {"ΙV/505", "IV/505"}, {"IV/355", "IV/355"}, {"ii/905", nullptr},    {" II/905", nullptr},
        {"V/905", nullptr},   {"", nullptr},
    };
    for (const Case &c : cases) {
        const SectionType *t = FindSectionType(c.typed);
        if (!c.name) {
            EXPECT_EQ(t, nullptr) << c.typed;
        } else {
            ASSERT_NE(t, nullptr) << c.typed;
            EXPECT_STREQ(t->name, c.name);
        }
    }
    EXPECT_EQ(FindSectionType("IV/905")->output, 170);
    EXPECT_FLOAT_EQ(FindSectionType("II/355")->surface, 0.09f);
}
