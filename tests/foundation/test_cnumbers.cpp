// The plain number texts against the C library's own conversions in the
// "C" locale, and the program's number texts under every locale the
// machine has: the thread's locale never changes a digit or a separator.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "foundation/cnumbers.h"
#include "foundation/numbers.h"

using namespace tervan;

namespace {

// The thread runs in one locale for the life of the object (when the machine
// has it; `installed()` says).
class ThreadLocale {
public:
    explicit ThreadLocale(const char *name)
        : l_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr))) {
        if (l_)
            before_ = uselocale(l_);
    }
    ~ThreadLocale() {
        if (l_) {
            uselocale(before_);
            freelocale(l_);
        }
    }
    ThreadLocale(const ThreadLocale &) = delete;
    ThreadLocale &operator=(const ThreadLocale &) = delete;
    bool installed() const { return l_ != static_cast<locale_t>(nullptr); }

private:
    locale_t l_;
    locale_t before_ = LC_GLOBAL_LOCALE;
};

// strtod and snprintf as they work in the "C" locale
struct CLibrary {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ~CLibrary() { freelocale(c); }
    double read(const std::string &text, size_t *used) const {
        char *end = nullptr;
        const double v = strtod_l(text.c_str(), &end, c);
        *used = static_cast<size_t>(end - text.c_str());
        return v;
    }
    std::string print(const char *format, int precision, double v) const {
        const ThreadLocale inC("C");
        char buf[512];
        std::snprintf(buf, sizeof buf, format, precision, v);
        return buf;
    }
};

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

TEST(CNumbers, ReadLikeStrtodInTheCLocale) {
    const CLibrary clib;
    const std::vector<std::string> texts = {"20.5",
                                            "+20.5",
                                            "-20.5",
                                            "  \t\n12",
                                            ".5",
                                            "5.",
                                            "-.5",
                                            "-0",
                                            "0",
                                            "1.2.3",
                                            "12abc",
                                            "1e3",
                                            "1E+3",
                                            "1e-3x",
                                            "2E",
                                            "2E-",
                                            "2e+x",
                                            "abc",
                                            "",
                                            ".",
                                            "-",
                                            "+-5",
                                            "--5",
                                            "1,5",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "-1e-400",
                                            "2.4e-324",
                                            "2.5e-324",
                                            "4.9e-324",
                                            "1e-310",
                                            "1.7976931348623157e308",
                                            "1.7976931348623159e308",
                                            "0e99999999999999999999",
                                            "0.000001e-99999999999999999999",
                                            "123456789012345678901234567890e-10",
                                            "0.00000000000000000000000000001e330",
                                            "100000000000000000000000000000e-350",
                                            "3.4028235e38",
                                            "1.17549435e-38",
                                            "0.1",
                                            "79.13043212890625",
                                            "7.7109375"};
    for (const std::string &t : texts) {
        size_t usedC = 0, used = 0;
        const double expected = clib.read(t, &usedC);
        const double got = ReadCNumber(t, &used);
        EXPECT_TRUE(SameDouble(got, expected)) << "«" << t << "» " << got << " against " << expected;
        EXPECT_EQ(used, usedC) << "«" << t << "»";
    }
    // random texts of digits, points, signs and exponents
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789..+-eE";
    for (int i = 0; i < 20000; ++i) {
        std::string t(static_cast<size_t>(rng() % 12), ' ');
        for (char &ch : t)
            ch = alphabet[rng() % alphabet.size()];
        size_t usedC = 0, used = 0;
        const double expected = clib.read(t, &usedC);
        ASSERT_TRUE(SameDouble(ReadCNumber(t, &used), expected)) << "«" << t << "»";
        ASSERT_EQ(used, usedC) << "«" << t << "»";
    }
}

TEST(CNumbers, WordsAndHexadecimalsAreNoNumbers) {
    struct Case {
        const char *text;
        size_t used;
    };
    // strtod would read infinity, a NaN and 8 from these
    for (const Case c :
         {Case{"inf", 0}, Case{"-infinity", 0}, Case{"nan", 0}, Case{"NAN(1)", 0}, Case{"0x1p3", 1}}) {
        size_t used = 99;
        EXPECT_EQ(ReadCNumber(c.text, &used), 0.0) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(CNumbers, PrintLikePrintfInTheCLocale) {
    const CLibrary clib;
    std::mt19937_64 rng(11);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  2.5,
                                  -2.5,
                                  1e15,
                                  1e16,
                                  1e-5,
                                  79.13043212890625,
                                  7.7109375,
                                  1.7976931348623157e308,
                                  4.9e-324,
                                  INFINITY,
                                  -INFINITY,
                                  NAN,
                                  0.1 + 0.2,
                                  82.17,
                                  1000.5};
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        values.push_back(
            std::ldexp(static_cast<double>(rng() % 100000000) / 1000.0, static_cast<int>(rng() % 60) - 30));
    }
    for (double v : values) {
        for (int digits : {7, 15, 16})
            ASSERT_EQ(CNumberG(v, digits), clib.print("%.*g", digits, v)) << v;
        for (int decimals : {0, 2, 7})
            ASSERT_EQ(CNumberF(v, decimals), clib.print("%.*f", decimals, v)) << v;
    }
}

// The number texts of the windows and files are the same whatever locale
// the thread has: the run's own, the Greek and the English one.
TEST(CNumbers, NumberTextsDoNotFollowTheCLibrarysLocale) {
    struct Case {
        double value;
        const char *general, *pattern2, *fixed0;
    };
    const Case cases[] = {
        {20.5, "20,5", "20,50", "21"},    {1000.5, "1000,5", "1.000,50", "1001"},
        {0.94, "0,94", "0,94", "1"},      {-2.675, "-2,675", "-2,68", "-3"},
        {1.5e-5, "1,5E-05", "0,00", "0"}, {1234567.891, "1234567,891", "1.234.567,89", "1234568"},
    };
    std::vector<std::string> checked;
    for (const char *name : {"", "el_GR.UTF-8", "en_US.UTF-8", "C"}) {
        const ThreadLocale locale(name);
        if (!locale.installed())
            continue;
        checked.push_back(*name ? name : "(the run's)");
        for (const Case &c : cases) {
            SCOPED_TRACE(checked.back() + " " + c.general);
            EXPECT_EQ(FormatNumberText(c.value, kGreekSeparators), c.general);
            EXPECT_EQ(FormatPattern(c.value, 2, true, kGreekSeparators), c.pattern2);
            EXPECT_EQ(FormatFixed(c.value, 0, kGreekSeparators), c.fixed0);
            EXPECT_EQ(ParseNumber(c.general, kGreekSeparators), c.value);
            std::string english = c.general;
            for (char &ch : english)
                if (ch == ',')
                    ch = '.';
            EXPECT_EQ(FormatNumberText(c.value, kEnglishSeparators), english);
            EXPECT_EQ(ParseNumber(english, kEnglishSeparators), c.value);
        }
        // "20,5" typed in a Greek box and "20.5" in an English one
        EXPECT_EQ(ParseNumber("20,5", kGreekSeparators), 20.5);
        EXPECT_EQ(ParseNumber("20.5", kEnglishSeparators), 20.5);
        EXPECT_EQ(ParseNumber("1.000,5", kGreekSeparators), 1000.5);
        EXPECT_EQ(ParseNumber("1,000.5", kEnglishSeparators), 1000.5);
        EXPECT_EQ(ReadCNumber("79.13043212890625"), 79.13043212890625);
        EXPECT_EQ(CNumberG(79.13043212890625, 16), "79.13043212890625");
    }
    EXPECT_FALSE(checked.empty());
    std::fprintf(stderr, "number texts checked under %zu locales\n", checked.size());
}

// A plain decimal of at most 2^53 as a whole number and at most 22
// decimals is read by a shortcut (the whole number divided by a power of
// ten); it gives the double from_chars and strtod give, to the bit, and
// the rest goes the long way.  The edges of the shortcut, then every kind
// of text the program writes.
TEST(CNumbers, PlainDecimalsReadToTheBit) {
    const CLibrary clib;
    const auto same = [&clib](const std::string &t) {
        size_t usedC = 0, used = 0;
        const double expected = clib.read(t, &usedC);
        double parsed = 0;
        std::from_chars(t.data() + (t[0] == '-'), t.data() + t.size(), parsed);
        if (t[0] == '-')
            parsed = -parsed;
        const double got = ReadCNumber(t, &used);
        return SameDouble(got, expected) && SameDouble(got, parsed) && used == usedC;
    };
    for (const char *t : {"9007199254740992", // 2^53, the largest whole number taken
                          "9007199254740993", // one more: rounded, the long way
                          "9007199254740995", // rounded up
                          "900719925474099.3",
                          "900719925474099.5",
                          "90071992547409.93",
                          "1234567890123456789",  // 19 digits, beyond 2^53
                          "12345678901234567890", // 20 digits
                          "0.1",
                          "0.2",
                          "0.3",
                          "0.7",
                          "1.1",
                          "2.675",
                          "4.35",
                          "0.45",
                          "2.9",
                          "79.13043212890625",
                          "3.141592653589793",
                          "0.30000000000000004",
                          "0.3333333333333333",
                          "8.037000000000001",
                          "0.0000000000000000000001",    // 22 decimals, the most taken
                          "0.00000000000000000000001",   // 23
                          "1.0000000000000000000001",    // 23 decimals, 23 digits
                          "1.500000000000000000000",     // 22 decimals, 22 digits
                          "123.4567890123456789012",     // 22 decimals, 22 digits
                          "0.000000000000000000000",     // zero with 21 decimals
                          "0.0000000000000000000000000", // and with 25
                          "000000000000000000000000001.5",
                          "-0",
                          "-0.0",
                          "0.",
                          ".0",
                          "-.5",
                          "5.",
                          "99999999999999999999999",
                          "10000000000000000000000",
                          "4503599627370497.5",
                          "9007199254740991.9",
                          "-9007199254740992",
                          "1e22",
                          "1.5e-5",
                          "8.881784197001252e-16"}) {
        EXPECT_TRUE(same(t)) << "«" << t << "»";
    }
    std::mt19937_64 rng(58);
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        // a whole number of up to 17 digits, the point anywhere in it or
        // before leading zeros
        const std::uint64_t whole = rng() % (rng() % 2 ? 100000000000000000ull : 10000000ull);
        std::string digits = std::to_string(whole);
        const size_t zeros = rng() % 8;
        digits.insert(0, zeros, '0');
        const size_t at = rng() % (digits.size() + 1);
        std::string t = digits.substr(0, at) + "." + digits.substr(at);
        if (rng() % 4 == 0)
            t.insert(0, "-");
        ASSERT_TRUE(same(t)) << "«" << t << "»";
        // any double as the program's files and screens write it
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        const double scaled =
            std::ldexp(static_cast<double>(rng() % 100000000) / 1000.0, static_cast<int>(rng() % 40) - 20);
        for (const double v : {d, scaled}) {
            for (int p : {6, 15, 16, 17})
                ASSERT_TRUE(same(CNumberG(v, p))) << CNumberG(v, p);
            ASSERT_TRUE(same(CNumberF(v, 2))) << CNumberF(v, 2);
        }
        ++checked;
    }
    EXPECT_GT(checked, 50000);
}
