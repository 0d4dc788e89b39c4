#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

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
                      ParseCase{"12.5", 125}, // the full stop is the group separator
                      ParseCase{"", 0}, ParseCase{"   ", 0}, ParseCase{"----", -1202}, ParseCase{"1,2,3", 0},
                      ParseCase{"12,5 ", 12}, // blank: leading-number reading, comma ends it
                      ParseCase{"12.5 ", 12.5}, ParseCase{" -5", -5}, ParseCase{"1 2", 12},
                      ParseCase{"12abc", 12}, ParseCase{"abc12", 0}, ParseCase{"abc", 0}, ParseCase{",", 0},
                      ParseCase{"-", 0}, ParseCase{"1000,00", 1000}, ParseCase{"1E3x", 1000},
                      ParseCase{"2Ex", 2}, ParseCase{"1-2", 0}, ParseCase{"--5", 0}, ParseCase{"...", 0}));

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
    EXPECT_EQ(rc, 7); // only the double separator touches it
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
    EXPECT_EQ(FormatNumberText(0.1f, kGreekSeparators), "0,1"); // 7 digits of a float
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
    EXPECT_EQ(FormatPattern(1234.5, 1, true, g), "1.234,5"); // "#,##0.0"
    EXPECT_EQ(FormatPattern(0, 1, true, g), "0,0");
    EXPECT_EQ(FormatPattern(0.18045, 2, true, g), "0,18"); // "#,##0.00"
    EXPECT_EQ(FormatPattern(2.675, 2, true, g), "2,68");   // halves away from zero
    EXPECT_EQ(FormatPattern(1.005, 2, true, g), "1,01");   // the binary value lies below the half
    EXPECT_EQ(FormatPattern(0.285, 2, true, g), "0,29");
    EXPECT_EQ(FormatPattern(2000, 0, false, g), "2.000"); // "#,###"
    EXPECT_EQ(FormatPattern(0.4, 0, false, g), "");
    EXPECT_EQ(FormatPattern(1234567.25, 1, true, kEnglishSeparators), "1,234,567.3");
    EXPECT_EQ(FormatFixed(1000, 2, g), "1000,00");
    EXPECT_EQ(FormatFixed(-3.5, 0, g), "-4");
}

// Whole numbers about the edges where the figure is rounded to 15 digits and
// where a double stops holding every whole number: below 10^15 the number
// shows as it is, from there on rounded to 15 significant digits.
TEST(Numbers, WholeNumbersAboutFifteenDigits) {
    const Separators g = kGreekSeparators;
    struct Case {
        double value;
        int decimals;
        const char *fixed;
    };
    const Case cases[] = {
        {0.0, 2, "0,00"},
        {-0.0, 0, "0"},
        {35, 2, "35,00"},
        {-400, 0, "-400"},
        {999999999999999.0, 0, "999999999999999"},
        {99999999999999.0, 1, "99999999999999,0"},
        {999999999999999.0, 1, "999999999999999,0"},
        {1234567890123456.0, 0, "1234567890123460"},
        {9007199254740993.0, 0, "9007199254740990"},
        {-9007199254740992.0, 2, "-9007199254740989,44"}, // 15 digits of the scaled figure, printed whole
        {1e20, 0, "100000000000000000000"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.35, 2, "0,35"},
        {1.005, 2, "1,01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatFixed(c.value, c.decimals, g), c.fixed);
    }
}

// A value that is not finite has no figure: every formatter leaves its
// place empty, never "inf" or "nan" in any case.
TEST(Numbers, NonFiniteValuesShowNothing) {
    const double nan = std::nan("");
    for (const Separators &seps : {kGreekSeparators, kEnglishSeparators})
        for (double v : {nan, -nan, HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(v);
            for (int decimals : {0, 2}) {
                EXPECT_EQ(FormatPattern(v, decimals, true, seps), "");
                EXPECT_EQ(FormatPattern(v, decimals, false, seps), "");
                EXPECT_EQ(FormatFixed(v, decimals, seps), "");
            }
            EXPECT_EQ(FormatNumberText(v, seps), "");
            EXPECT_EQ(FormatNumberText(static_cast<float>(v), seps), "");
        }
    EXPECT_EQ(FormatNumberText(1e39, kGreekSeparators), "1E+39"); // large, but a figure
}

TEST(Numbers, CaptureSeparators) {
    EXPECT_EQ(CaptureSeparators("2.500,0"), kGreekSeparators);
    EXPECT_EQ(CaptureSeparators("2,500.0"), kEnglishSeparators);
    EXPECT_EQ(CaptureSeparators("2500.0"), kGreekSeparators); // no grouping: Greek
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
}

// A number's own text reads back as the number: every text the formatters
// write, exponent forms included, with either set of separators.
namespace {

struct RoundTripCase {
    float value;
    const char *greek; // what FormatNumberText(float) writes with Greek separators
};

void PrintTo(const RoundTripCase &c, std::ostream *os) {
    *os << c.greek;
}

class FloatTextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(FloatTextRoundTrip, ReadsBackAsTheSameFloat) {
    const RoundTripCase c = GetParam();
    EXPECT_EQ(FormatNumberText(c.value, kGreekSeparators), c.greek);
    for (const Separators &seps : {kGreekSeparators, kEnglishSeparators}) {
        const std::string text = FormatNumberText(c.value, seps);
        EXPECT_EQ(static_cast<float>(ParseNumber(text, seps)), c.value) << "«" << text << "»";
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, FloatTextRoundTrip,
                         ::testing::Values(RoundTripCase{1.5e-5f, "1,5E-05"},
                                           RoundTripCase{-1.5e-5f, "-1,5E-05"}, RoundTripCase{1e-5f, "1E-05"},
                                           RoundTripCase{0.0001f, "0,0001"}, RoundTripCase{0.1f, "0,1"},
                                           RoundTripCase{85.0f, "85"}, RoundTripCase{-12.5f, "-12,5"},
                                           RoundTripCase{0.0f, "0"}, RoundTripCase{-0.0f, "0"},
                                           RoundTripCase{1234567.0f, "1234567"},
                                           RoundTripCase{12345670.0f, "1,234567E+07"},
                                           RoundTripCase{2.5e10f, "2,5E+10"}, RoundTripCase{-1e20f, "-1E+20"},
                                           RoundTripCase{3.402823e38f, "3,402823E+38"},
                                           RoundTripCase{1.175494e-38f, "1,175494E-38"},
                                           RoundTripCase{1e-45f, "1,401298E-45"})); // the smallest float

// Whatever digits a float or double has, its text reads back as the number
// the text shows (the float form keeps 7 digits, the double form 15).
TEST(Numbers, EveryNumberTextReadsAsWhatItShows) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::uint32_t> bits32;
    std::uniform_int_distribution<std::uint64_t> bits64;
    auto cForm = [](std::string text, const Separators &seps) {
        for (char &ch : text)
            if (ch == seps.decimal)
                ch = '.';
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t b = bits32(rng);
        const std::uint64_t b64 = bits64(rng);
        float f;
        double d;
        std::memcpy(&f, &b, sizeof f);
        std::memcpy(&d, &b64, sizeof d);
        for (const Separators &seps : {kGreekSeparators, kEnglishSeparators}) {
            if (std::isfinite(f)) {
                const std::string t = FormatNumberText(f, seps);
                ASSERT_EQ(ParseNumber(t, seps), cForm(t, seps)) << "«" << t << "»";
                ++checked;
            }
            if (std::isfinite(d)) {
                const std::string t = FormatNumberText(d, seps);
                ASSERT_EQ(ParseNumber(t, seps), cForm(t, seps)) << "«" << t << "»";
            }
        }
    }
    EXPECT_GT(checked, 30000);
}

// Numbers of up to 6 significant digits (floats, normal range) and 15
// (doubles), the most their types hold exactly, come back bit for bit.
TEST(Numbers, DecimalNumbersComeBackExactly) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> mant6(1, 999999), exp6(-37, 32);
    std::uniform_int_distribution<std::int64_t> mant15(1, 999999999999999);
    std::uniform_int_distribution<int> exp15(-300, 290);
    for (int i = 0; i < 20000; ++i) {
        const int sign = (i % 2) ? -1 : 1;
        const float f = std::stof(std::to_string(sign * mant6(rng)) + "E" + std::to_string(exp6(rng)));
        const double d = std::stod(std::to_string(sign * mant15(rng)) + "E" + std::to_string(exp15(rng)));
        for (const Separators &seps : {kGreekSeparators, kEnglishSeparators}) {
            const std::string tf = FormatNumberText(f, seps), td = FormatNumberText(d, seps);
            ASSERT_EQ(static_cast<float>(ParseNumber(tf, seps)), f) << "«" << tf << "»";
            ASSERT_EQ(ParseNumber(td, seps), d) << "«" << td << "»";
        }
    }
}

// The display patterns read back as the rounded number they show, however
// large (long digit strings are written whole).
TEST(Numbers, DisplayPatternsReadBack) {
    struct Case {
        double value;
        int decimals;
        double shown;
    };
    const Case cases[] = {{1234.5, 1, 1234.5}, {-1234567.25, 2, -1234567.25},
                          {0.5, 2, 0.5},       {-0.25, 1, -0.3},
                          {2.675, 2, 2.68},    {3.4028234663852886e38, 1, 3.4028234663852886e38},
                          {1e20, 2, 1e20},     {1.5e-5, 2, 0},
                          {1e100, 0, 1e100}};
    for (const Case &c : cases)
        for (const Separators &seps : {kGreekSeparators, kEnglishSeparators})
            for (bool zeroDigit : {true, false}) {
                const std::string grouped = FormatPattern(c.value, c.decimals, zeroDigit, seps);
                const std::string plain = FormatFixed(c.value, c.decimals, seps);
                EXPECT_DOUBLE_EQ(ParseNumber(grouped, seps), c.shown) << "«" << grouped << "»";
                EXPECT_DOUBLE_EQ(ParseNumber(plain, seps), c.shown) << "«" << plain << "»";
            }
}

} // namespace

namespace {

// One typed text, read with the Greek separators and with the English ones.
// The English text is the Greek one with "." and "," swapped, so every row
// is checked in both mirrors.
struct TypedCase {
    const char *greek;
    TypedReading reading;
    double value;
    bool wholeOnly = false;
};

std::string Mirrored(const char *text) {
    std::string s = text;
    for (char &c : s)
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    return s;
}

} // namespace

TEST(Numbers, TypedNumbersReadAsTheUserMeantThem) {
    using enum TypedReading;
    const TypedCase cases[] = {
        // the locale's own form
        {"1.250,5", Number, 1250.5},
        {"1.250", Number, 1250},
        {"12.500.000", Number, 12500000},
        {"20,5", Number, 20.5},
        {"-1.234,25", Number, -1234.25},
        {" 42 ", Number, 42},
        {",5", Number, 0.5},
        {"0", Number, 0},
        // a single point that cannot group digits is the decimal point
        {"20.5", Number, 20.5},
        {"0.5", Number, 0.5},
        {"0.125", Number, 0.125},
        {"1.5", Number, 1.5},
        {"2.75", Number, 2.75},
        {"1234.567", Number, 1234.567}, // a first group of four
        {"1.2345", Number, 1.2345},     // four digits after it
        {".5", Number, 0.5},
        // mixed or misplaced: no reading
        {"1,250.5", Malformed, 0},
        {"1.25.5", Malformed, 0},
        {"1.2,5", Malformed, 0},
        {"0.250,5", Malformed, 0},
        {"1.2345,5", Malformed, 0},
        {"1,2,3", Malformed, 0},
        {"12a", Malformed, 0},
        {"1 250", Malformed, 0},
        {"1E3", Malformed, 0},
        {"--5", Malformed, 0},
        {"-", Malformed, 0},
        {".", Malformed, 0},
        {"", Empty, 0},
        {"   ", Empty, 0},
        // a field of whole numbers
        {"57,5", NotWhole, 0, true},
        {"57.5", NotWhole, 0, true},
        {"57,", NotWhole, 0, true}, // a separator with no decimals after it is still one
        {"57.", NotWhole, 0, true},
        {"0.125", NotWhole, 0, true},
        {"57", Number, 57, true},
        {"1.250", Number, 1250, true},
        {"1,250.5", Malformed, 0, true},
    };
    for (const TypedCase &c : cases) {
        for (const bool greek : {true, false}) {
            const std::string text = greek ? std::string(c.greek) : Mirrored(c.greek);
            const TypedNumber r =
                ReadTypedNumber(text, greek ? kGreekSeparators : kEnglishSeparators, c.wholeOnly);
            EXPECT_EQ(r.reading, c.reading) << "«" << text << "» " << (greek ? "el" : "en");
            if (r.reading == Number) {
                EXPECT_DOUBLE_EQ(r.value, c.value) << "«" << text << "»";
            }
        }
    }
}

TEST(Numbers, EveryShownNumberReadsBackAsTyped) {
    // What a box shows after it is left must read as the same number when
    // the user goes back to it and leaves it again.
    for (const Separators &seps : {kGreekSeparators, kEnglishSeparators})
        for (const double v : {0.0, 0.5, 12.5, 999.0, 1000.0, 1250.5, 12500000.0, -4586.25})
            for (const int decimals : {0, 1, 2}) {
                const std::string shown = FormatPattern(v, decimals, true, seps);
                const TypedNumber r = ReadTypedNumber(shown, seps);
                ASSERT_TRUE(r.ok()) << shown;
                EXPECT_DOUBLE_EQ(r.value, ParseNumber(shown, seps)) << shown;
            }
}
