#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/text.h"
#include "foundation/twips.h"
#include "foundation/wholenumbers.h"

using namespace tervan;

TEST(Text, TrimBlanksRemovesOnlySurroundingSpaces) {
    EXPECT_EQ(TrimBlanks("  Πάνελ Χάλυβα   "), "Πάνελ Χάλυβα");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks(""), "");
    EXPECT_EQ(TrimBlanks("\tII/905 \n"), "\tII/905 \n"); // blanks only, as records pad
    EXPECT_EQ(TrimBlanks(std::string("a\0 ", 3)), std::string("a\0", 2));
}

// A field is blank exactly when its trimmed text is empty.
TEST(Text, IsBlankAsTheTrimmedTextIsEmpty) {
    for (const std::string &t : {std::string(), std::string("   "), std::string(" Α "), std::string("\t"),
                                 std::string("\0", 1), std::string("  x"), std::string("Πάνελ   ")})
        EXPECT_EQ(IsBlank(t), TrimBlanks(t).empty()) << '"' << t << '"';
}

TEST(Text, FoldCaseLatinAndGreek) {
    EXPECT_EQ(FoldCase("ΆΈΉΊΌΎΏ ΣΩΜΑΣ Ä"), "άέήίόύώ σωμασ ä");
    EXPECT_EQ(FoldCase("ς"), FoldCase("Σ"));
    EXPECT_EQ(FoldCase("ΪΫ ABC×Þ"), "ϊϋ abc×þ"); // the multiplication sign is no letter
    EXPECT_EQ(FoldCase("a\xFF"
                       "B"),
              "a\xFF"
              "b"); // a stray byte is kept
}

TEST(Text, TwipsToPixels) {
    EXPECT_EQ(kTwipsPerPixel, 15);
    EXPECT_EQ(Twips(0), 0);
    EXPECT_EQ(Twips(7), 0);
    EXPECT_EQ(Twips(8), 1);
    EXPECT_EQ(Twips(13350), 890);
}

TEST(WholeNumbers, FloatsFromFilesAreCheckedBeforeConversion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::optional<std::int16_t> expected;
    };
    const Case cases[] = {
        {3.0, 3},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.49, 0},
        {32767.0, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.0, -32768},
        {-32768.6, std::nullopt},
        {1e10, std::nullopt},
        {-1e10, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToInt16(c.value), c.expected) << c.value;

    EXPECT_EQ(FloatToInt16(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(FloatToInt32(1e10), std::nullopt);
    EXPECT_EQ(FloatToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(FloatToInt32(-1e9), -1000000000);
    EXPECT_EQ(FloatToInt32(nan), std::nullopt);
}

TEST(Text, CutTextCountsCharactersNotBytes) {
    EXPECT_EQ(CutText("ΧΑΛΥΒΑΣ ΑΝΟΞΕΙΔΩΤΟΣ", 12), "ΧΑΛΥΒΑΣ ΑΝΟΞ");
    EXPECT_EQ(CutText("DN25", 12), "DN25");
    EXPECT_EQ(CutText("ab\xFF"
                      "cd",
                      4),
              "ab"); // cut before an invalid byte
    EXPECT_EQ(CutText("", 3), "");
}
