#include <gtest/gtest.h>

#include <string>

#include "foundation/passwordhash.h"
#include "foundation/scrambler.h"

namespace tervan {
namespace {

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

TEST(Scrambler, EveryByteValueComesBack) {
    const std::string all = AllBytes();
    EXPECT_EQ(ClientDecode(ClientEncode(all)), all);
    // reversed too: the draw at each place differs
    const std::string back(all.rbegin(), all.rend());
    EXPECT_EQ(ClientDecode(ClientEncode(back)), back);
    for (const char *key : {"", "1", "12345678", "Κλειδί"})
        EXPECT_EQ(UnscrambleText(key, ScrambleText(key, all)), all) << key;
}

// Lists written by the program are read by it only through this exact
// sequence: the key, the seed's constants and the generator are pinned.
TEST(Scrambler, GoldenVector) {
    EXPECT_EQ(ScrambleSeed("40719263"), 3015530);
    EXPECT_EQ(ClientEncode("ABC abc 123"), std::string("\x2D\xC3\x27\x68\x0A\xB0\x1A\x82\x0D\xA2\x92"));
    EXPECT_EQ(
        ClientEncode(std::string(20, ' ')),
        std::string("\x0C\xA1\x04\x68\xC9\x6E\xD7\x82\xFC\x90\x7F\xA0\xA0\xE9\xE7\x4F\x1F\x09\xED\x44", 20));
}

TEST(Scrambler, SameTextSameBytesWhateverCameBefore) {
    const std::string first = ClientEncode("Παπαδόπουλος");
    ClientEncode("something else in between");
    ScrambleText("other key", "x");
    EXPECT_EQ(ClientEncode("Παπαδόπουλος"), first);
    EXPECT_EQ(ClientEncode(""), "");
    EXPECT_EQ(ClientEncode(std::string(20, ' ')).size(), 20u);
    EXPECT_NE(ClientEncode(std::string(20, ' ')), std::string(20, ' '));
    EXPECT_NE(ScrambleText("11111111", "text"), ScrambleText("22222222", "text"));
}

TEST(PasswordField, HoldsASaltedHashNeverThePassword) {
    const std::string field = MakePasswordField("  μυστικό  ");
    ASSERT_EQ(field.size(), kPasswordFieldWidth);
    EXPECT_TRUE(IsHashedPasswordField(field));
    EXPECT_TRUE(PasswordFieldProtects(field));
    EXPECT_EQ(field.find("μυστικό"), std::string::npos);
    EXPECT_TRUE(PasswordMatches(field, "μυστικό"));
    EXPECT_TRUE(PasswordMatches(field, " μυστικό   ")); // outer blanks do not count
    EXPECT_FALSE(PasswordMatches(field, "Μυστικό"));
    EXPECT_FALSE(PasswordMatches(field, "μυστικ"));
    EXPECT_FALSE(PasswordMatches(field, ""));
    // a fresh salt each time
    EXPECT_NE(MakePasswordField("μυστικό"), field);
}

TEST(PasswordField, EmptyPasswordAndOlderFields) {
    const std::string none = MakePasswordField("   ");
    EXPECT_EQ(none, std::string(20, ' '));
    EXPECT_FALSE(PasswordFieldProtects(none));
    EXPECT_TRUE(PasswordMatches(none, ""));
    EXPECT_FALSE(PasswordMatches(none, "x"));

    // an older list held the password itself, blank-padded
    std::string old = "abc";
    old.resize(20, ' ');
    EXPECT_FALSE(IsHashedPasswordField(old));
    EXPECT_TRUE(PasswordFieldProtects(old));
    EXPECT_TRUE(PasswordMatches(old, " abc "));
    EXPECT_FALSE(PasswordMatches(old, "abd"));
}

} // namespace
} // namespace tervan
