// The exponents of the categories in the side file of the category folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "platform/recordfile.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(CategoryExponentsFile, TextRoundTripsAndRefusesWhatIsNoSideFile) {
    CategoryExponents e;
    EXPECT_EQ(CategoryExponentsBytes(e), "");
    e.set("Πάνελ Χάλυβα.ths", 1.33);
    e.set("Κλασσικά Σώματα, με Φέτες.ths", 1.3); // the default: no entry
    e.set("a b.ths", 1.0);
    EXPECT_DOUBLE_EQ(e.of("Κλασσικά Σώματα, με Φέτες.ths"), 1.30);
    EXPECT_DOUBLE_EQ(e.of("άλλη.ths"), 1.30);
    const std::string bytes = CategoryExponentsBytes(e);
    EXPECT_EQ(bytes, "TERVAN EXPONENTS 1\n1\ta b.ths\n1.33\tΠάνελ Χάλυβα.ths\n");
    EXPECT_EQ(ParseCategoryExponents(bytes), e);

    for (const char *bad : {
             "",
             "TERVAN EXPONENTS 2\n1.3\tx.ths\n",  // a later version
             "TERVAN EXPONENTS 1\n0.99\tx.ths\n", // below 1,00
             "TERVAN EXPONENTS 1\n2.01\tx.ths\n", // above 2,00
             "TERVAN EXPONENTS 1\n1,3\tx.ths\n",  // a screen number
             "TERVAN EXPONENTS 1\n1.3 x.ths\n",   // no tab
             "TERVAN EXPONENTS 1\n1.3\t\n",       // no file
             "TERVAN EXPONENTS 1\n1.4\tx.ths\n1.5\tx.ths\n",
             "TERVAN EXPONENTS 1\n1.4\tx.ths",     // a torn last line
             "TERVAN EXPONENTS 1\n1.4\tx.ths\r\n", // a line end of another system: no file is so named
         })
        EXPECT_FALSE(ParseCategoryExponents(bad)) << bad;
    // the bounds themselves are exponents, as the editor takes them
    for (const double n : {2.0, 1.0}) {
        CategoryExponents bound;
        bound.set("x.ths", n);
        EXPECT_EQ(ParseCategoryExponents(CategoryExponentsBytes(bound)), bound) << n;
    }
}

class CategoryExponentFiles : public tervan::test::TempFolderTest {};

TEST_F(CategoryExponentFiles, WrittenByFileAndFoundByNumber) {
    for (const auto &e : fs::directory_iterator(TERVAN_SEED_DIR))
        if (e.path().extension() == ".ths")
            fs::copy_file(e.path(), dir / e.path().filename());
    const auto categories = ListCategories(dir);
    ASSERT_GE(categories.size(), 1u);
    const CategoryEntry panel = categories.front();

    // the shipped folder holds no side file: every category has 1,30
    EXPECT_DOUBLE_EQ(CategoryExponentOfNumber(dir, panel.number), 1.30);
    EXPECT_DOUBLE_EQ(CategoryExponentOfNumber(dir, 999), 1.30);
    WriteCategoryExponent(dir, panel.file, 1.30);
    EXPECT_FALSE(fs::exists(dir / kCategoryExponentsFile));

    WriteCategoryExponent(dir, panel.file, 1.25);
    EXPECT_DOUBLE_EQ(CategoryExponentOfNumber(dir, panel.number), 1.25);
    EXPECT_DOUBLE_EQ(CategoryExponent(dir, panel.file), 1.25);
    // back to the default: the folder is as it was
    WriteCategoryExponent(dir, panel.file, 1.30);
    EXPECT_FALSE(fs::exists(dir / kCategoryExponentsFile));
    EXPECT_FALSE(fs::exists(dir / ("~" + std::string(kCategoryExponentsFile))));

    // a damaged side file is refused, told, and replaced by the next write
    std::ofstream(dir / kCategoryExponentsFile, std::ios::binary) << "TERVAN EXPONENTS 1\n7\tx.ths\n";
    const CategoryExponentsRead r = ReadCategoryExponents(dir);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.message.empty());
    EXPECT_DOUBLE_EQ(CategoryExponent(dir, "x.ths"), 1.30);
    WriteCategoryExponent(dir, panel.file, 1.40);
    EXPECT_EQ(Slurp(dir / kCategoryExponentsFile), "TERVAN EXPONENTS 1\n1.4\t" + panel.file + "\n");
    WriteCategoryExponent(dir, panel.file, 2.00);
    EXPECT_FALSE(ReadCategoryExponents(dir).refused);
    EXPECT_DOUBLE_EQ(CategoryExponent(dir, panel.file), 2.00);
}

// A damaged side file keeps, at the next save of an exponent, every value
// it still holds; one of a later version is never written over.
TEST_F(CategoryExponentFiles, ASaveAfterADamagedSideFileKeepsTheOtherValues) {
    struct Case {
        const char *what, *bytes, *after;
    } cases[] = {
        {"a bad line", "TERVAN EXPONENTS 1\n1.2\ta.ths\n9\tb.ths\n1.4\tc.ths\n",
         "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.4\tc.ths\n1.5\tnew.ths\n"},
        {"a torn last line", "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.4\tc.t",
         "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.5\tnew.ths\n"},
        {"no header", "1.2\ta.ths\n", "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.5\tnew.ths\n"},
        {"a repeated file", "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.3\ta.ths\n",
         "TERVAN EXPONENTS 1\n1.2\ta.ths\n1.5\tnew.ths\n"},
    };
    for (const Case &c : cases) {
        std::ofstream(dir / kCategoryExponentsFile, std::ios::binary) << c.bytes;
        EXPECT_TRUE(ReadCategoryExponents(dir).refused) << c.what;
        WriteCategoryExponent(dir, "new.ths", 1.5);
        EXPECT_EQ(Slurp(dir / kCategoryExponentsFile), c.after) << c.what;
    }
    const std::string later = "TERVAN EXPONENTS 2\n1.2\ta.ths\n";
    std::ofstream(dir / kCategoryExponentsFile, std::ios::binary) << later;
    EXPECT_THROW(WriteCategoryExponent(dir, "new.ths", 1.5), RecordFileError);
    EXPECT_EQ(Slurp(dir / kCategoryExponentsFile), later);
}

// A side file beyond its bound is refused before it is read: a sparse file
// of a terabyte costs neither disk nor memory nor time.
TEST_F(CategoryExponentFiles, AHugeSideFileIsRefusedUnread) {
    for (const std::uintmax_t size : {std::uintmax_t{1} << 40, (std::uintmax_t{1} << 20) + 1}) {
        std::ofstream(dir / kCategoryExponentsFile, std::ios::binary) << "TERVAN EXPONENTS 1\n1.2\ta.ths\n";
        fs::resize_file(dir / kCategoryExponentsFile, size);
        const CategoryExponentsRead r = ReadCategoryExponents(dir);
        EXPECT_TRUE(r.refused) << size;
        EXPECT_NE(r.message.find(kCategoryExponentsFile), std::string::npos);
        // told as too large, not as damaged
        EXPECT_NE(r.message.find("πολύ μεγάλο"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find("κατεστραμμένο"), std::string::npos) << r.message;
        EXPECT_DOUBLE_EQ(CategoryExponent(dir, "a.ths"), 1.30);
        // the next save writes a sound file in its place
        WriteCategoryExponent(dir, "b.ths", 1.5);
        EXPECT_EQ(Slurp(dir / kCategoryExponentsFile), "TERVAN EXPONENTS 1\n1.5\tb.ths\n");
    }
}
