#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "foundation/passwordhash.h"
#include "foundation/scrambler.h"
#include "platform/cp1253.h"
#include "platform/designerlist.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

namespace tervan {
namespace {

class DesignerListTest : public test::TempFolderTest {
protected:
    std::string bytes() { return test::Bytes(dir / kDesignerListFile); }
};

TEST_F(DesignerListTest, OneScrambledRecordPerEntryInListOrder) {
    DesignerList list;
    list.names = {"Γ. Παπαδόπουλος", "A. Smith", std::string(78, 'X')};
    list.passwordField = MakePasswordField("κωδικός");
    WriteDesignerList(dir, list);

    const std::string file = bytes();
    ASSERT_EQ(file.size(), 300u);
    const std::string password = file.substr(80, 20);
    for (size_t i = 0; i < 3; ++i) {
        const std::string rec = file.substr(i * 100, 100);
        EXPECT_EQ(static_cast<unsigned char>(rec[0]) | (static_cast<unsigned char>(rec[1]) << 8), i + 1);
        EXPECT_EQ(rec.substr(80, 20), password) << "every record carries the same password field";
    }
    // the name field is the scrambled, blank-padded code page 1253 text
    std::string name = cp1253::Encode("Γ. Παπαδόπουλος");
    name.resize(78, ' ');
    EXPECT_EQ(file.substr(2, 78), ClientEncode(name));
    // the 78-character name fills its field
    EXPECT_EQ(ClientDecode(file.substr(202, 78)), std::string(78, 'X'));

    // the password field is neither the password nor its scramble
    std::string plain = cp1253::Encode("κωδικός");
    plain.resize(20, ' ');
    EXPECT_NE(password, plain);
    EXPECT_NE(password, ClientEncode(plain));
    EXPECT_EQ(file.find(plain.substr(0, 7)), std::string::npos);

    DesignerList back;
    ASSERT_TRUE(ReadDesignerList(dir, back));
    EXPECT_EQ(back.names, list.names);
    EXPECT_TRUE(back.isProtected());
    EXPECT_FALSE(back.needsRehash());
    EXPECT_TRUE(back.opensWith("  κωδικός "));
    EXPECT_FALSE(back.opensWith("κωδικος"));
}

TEST_F(DesignerListTest, MissingUnprotectedAndOlderLists) {
    DesignerList list;
    EXPECT_FALSE(ReadDesignerList(dir, list));
    EXPECT_FALSE(std::filesystem::exists(dir / kDesignerListFile)) << "reading creates nothing";

    list.names = {"Μόνος"};
    list.passwordField = MakePasswordField("");
    WriteDesignerList(dir, list);
    EXPECT_EQ(bytes().substr(80, 20), ClientEncode(std::string(20, ' ')));
    ASSERT_TRUE(ReadDesignerList(dir, list));
    EXPECT_FALSE(list.isProtected());
    EXPECT_TRUE(list.opensWith(""));

    // a list whose field holds the scrambled password itself (an older file)
    ClientRecord r;
    r.Number = 1;
    r.Name = ScrambleField("Παλιός", ClientRecord::kNameWidth);
    r.Password = ScrambleField("old", kPasswordFieldWidth);
    {
        std::ofstream out(dir / kDesignerListFile, std::ios::binary | std::ios::trunc);
        out << r.ToRecord().bytes();
    }
    ASSERT_TRUE(ReadDesignerList(dir, list));
    EXPECT_EQ(list.names, std::vector<std::string>{"Παλιός"});
    EXPECT_TRUE(list.isProtected());
    EXPECT_TRUE(list.needsRehash());
    EXPECT_TRUE(list.opensWith(" old"));
    EXPECT_FALSE(list.opensWith("new"));
}

// The list the program ships is the generator's output, byte for byte.
TEST_F(DesignerListTest, ShippedListIsTheSeedList) {
    DesignerList shipped;
    ASSERT_TRUE(ReadDesignerList(TERVAN_SEED_DIR, shipped));
    EXPECT_EQ(shipped.names, SeedDesignerList().names);
    EXPECT_FALSE(shipped.isProtected());
    WriteDesignerList(dir, SeedDesignerList());
    EXPECT_EQ(test::Bytes(std::filesystem::path(TERVAN_SEED_DIR) / kDesignerListFile), bytes());
}

} // namespace
} // namespace tervan
