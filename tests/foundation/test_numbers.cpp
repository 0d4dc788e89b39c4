#include <gtest/gtest.h>

#include "foundation/numbers.h"

using namespace tervan;

namespace {

struct ParseCase {
    const char *text;
    double value;
};

class GreekParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GreekParse, ReadsLikeTheDesktopDid) {
    const ParseCase c = GetParam();
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, kGreekSeparators), c.value) << "«" << c.text << "»";
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, GreekParse,
    ::testing::Values(ParseCase{"12,5", 12.5}, ParseCase{"1.234,5", 1234.5}, ParseCase{"-3", -3},
                      ParseCase{"12.5", 125},   // the full stop is the group separator
                      ParseCase{"", 0}, ParseCase{"   ", 0}, ParseCase{"----", -1202},
                      ParseCase{"1,2,3", 0},
                      ParseCase{"12,5 ", 12},   // blank: leading-number reading, comma ends it
                      ParseCase{"12.5 ", 12.5}, ParseCase{" -5", -5}, ParseCase{"1 2", 12},
                      ParseCase{"12abc", 12}, ParseCase{"abc12", 0}, ParseCase{"abc", 0},
                      ParseCase{",", 0}, ParseCase{"-", 0}, ParseCase{"1000,00", 1000},
                      ParseCase{"1E3x", 1000}, ParseCase{"2Ex", 2},
                      ParseCase{"1-2", 0}, ParseCase{"--5", 0}, ParseCase{"...", 0}));

class EnglishParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EnglishParse, ReadsWithTheEnglishSeparators) {
    const ParseCase c = GetParam();
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, kEnglishSeparators), c.value) << "«" << c.text << "»";
}

INSTANTIATE_TEST_SUITE_P(Numbers, EnglishParse,
                         ::testing::Values(ParseCase{"2,500.5", 2500.5}, ParseCase{"12.5", 12.5},
                                           ParseCase{"12,5", 125}, ParseCase{"1.2.3", 0},
                                           ParseCase{"12,5 ", 12}, ParseCase{"-0.25", -0.25}));

} // namespace

TEST(Numbers, TwoDecimalSeparatorsClearReturnCodeWhateverItHeld) {
    std::int16_t rc = 7;
    EXPECT_EQ(ParseNumber("1,2,3", kGreekSeparators, &rc), 0.0);
    EXPECT_EQ(rc, 0);
    rc = 7;
    ParseNumber("1,2", kGreekSeparators, &rc);
    EXPECT_EQ(rc, 7);   // only the double separator touches it
}

TEST(Numbers, CountDecimalSeparators) {
    std::int16_t rc = 0;
    CountDecimalSeparators("1,2", kGreekSeparators, rc);
    EXPECT_EQ(rc, 0);
    CountDecimalSeparators("1,2,3", kGreekSeparators, rc);
    EXPECT_EQ(rc, 2);
    CountDecimalSeparators(",,,", kGreekSeparators, rc);
    EXPECT_EQ(rc, 3);
}

TEST(Numbers, FormatNumberText) {
    EXPECT_EQ(FormatNumberText(85.0f, kGreekSeparators), "85");
    EXPECT_EQ(FormatNumberText(12.5, kGreekSeparators), "12,5");
    EXPECT_EQ(FormatNumberText(0.1f, kGreekSeparators), "0,1");   // 7 digits of a float
    EXPECT_EQ(FormatNumberText(std::string_view("3.75"), kGreekSeparators), "3,75");
    EXPECT_EQ(FormatNumberText(std::string_view("3,75"), kGreekSeparators), "3,75");
    EXPECT_EQ(FormatNumberText(std::string_view("7."), kGreekSeparators), "7");
    EXPECT_EQ(FormatNumberText(std::string_view(".5"), kGreekSeparators), ",5");
    EXPECT_EQ(FormatNumberText(std::string_view(""), kGreekSeparators), "");
    EXPECT_EQ(FormatNumberText(std::string_view("1.234,5"), kGreekSeparators), "1,234,5");
    EXPECT_EQ(FormatNumberText(12.5, kEnglishSeparators), "12.5");
}

TEST(Numbers, StripGroupSeparators) {
    EXPECT_EQ(StripGroupSeparators("1.234,5", kGreekSeparators), "1234,5");
    EXPECT_EQ(StripGroupSeparators("1234,5", kGreekSeparators), "1234,5");
}

TEST(Numbers, DisplayPatterns) {
    const auto g = kGreekSeparators;
    EXPECT_EQ(FormatPattern(1234.5, 1, true, g), "1.234,5");          // "#,##0.0"
    EXPECT_EQ(FormatPattern(0, 1, true, g), "0,0");
    EXPECT_EQ(FormatPattern(0.18045, 2, true, g), "0,18");            // "#,##0.00"
    EXPECT_EQ(FormatPattern(2.675, 2, true, g), "2,68");              // halves away from zero
    EXPECT_EQ(FormatPattern(2000, 0, false, g), "2.000");             // "#,###"
    EXPECT_EQ(FormatPattern(0.4, 0, false, g), "");
    EXPECT_EQ(FormatPattern(1234567.25, 1, true, kEnglishSeparators), "1,234,567.3");
    EXPECT_EQ(FormatFixed(1000, 2, g), "1000,00");
    EXPECT_EQ(FormatFixed(-3.5, 0, g), "-4");
}

TEST(Numbers, CaptureSeparators) {
    EXPECT_EQ(CaptureSeparators("2.500,0"), kGreekSeparators);
    EXPECT_EQ(CaptureSeparators("2,500.0"), kEnglishSeparators);
    EXPECT_EQ(CaptureSeparators("2500.0"), kGreekSeparators);   // no grouping: Greek
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
}
