// Number texts with the locale's separators.
//
// Every number the user types, that a grid cell holds or that a window shows
// passes through these helpers.  Texts are UTF-8; the separators are single
// characters of code page 1253 (in practice "," and ".").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervan {

struct Separators {
    char decimal = ','; // DecimalSepCode
    char group = '.';   // GroupSepCode

    bool operator==(const Separators &) const = default;
};

inline constexpr Separators kGreekSeparators{',', '.'};
inline constexpr Separators kEnglishSeparators{'.', ','};

// Takes the separators from the locale's rendering of 2500 with the pattern
// "#,##0.0" (character 2 is the group separator, character 6 the decimal
// one).  A sample that does not have that shape gives the Greek separators.
Separators CaptureSeparators(std::string_view sample);

// Number text to number.  A text holding two or more decimal separators
// gives 0 and, when returnCode is given, sets it to 0.  "----" gives -1202.
// Every text the formatters below write reads back as the number it shows,
// the exponent form with the locale's decimal separator ("1,5E-05") included.
double ParseNumber(std::string_view text, const Separators &seps, std::int16_t *returnCode = nullptr);

// What a text the user typed into a box or a cell reads as.
enum class TypedReading {
    Number,    // value holds the number
    Empty,     // nothing but blanks
    Malformed, // no reading: a mixed or misplaced separator, a foreign character
    NotWhole,  // a decimal given to a field of whole numbers
};
struct TypedNumber {
    TypedReading reading = TypedReading::Empty;
    double value = 0.0;

    bool ok() const { return reading == TypedReading::Number; }
};

// The one reading of a typed number, for every box and every number cell.
// An optional sign, then digits with separators, blanks around:
//  - the locale's own form, as the program shows numbers: group separators
//    only between groups of exactly three digits after a first group of one
//    to three digits not starting with 0, and at most one decimal separator
//    ("1.250,5", "1.250" = 1250, "12.500.000", "20,5" with the Greek ones);
//  - a single group separator that cannot be one (not followed by exactly
//    three digits, or after a first group that cannot start a grouped
//    number) is the decimal separator, as a keyboard of the other locale
//    gives it ("20.5", "0.125", "2.75" with the Greek ones);
//  - anything else is Malformed: nothing is dropped or folded.
// With wholeOnly a decimal separator (either reading) gives NotWhole.
TypedNumber ReadTypedNumber(std::string_view text, const Separators &seps, bool wholeOnly = false);

// Number to text with the decimal separator (no group separators).  A value
// that is not finite has no figure to show: these and the patterns below
// give an empty text for it.
std::string FormatNumberText(double value, const Separators &seps); // 15 digits
std::string FormatNumberText(float value, const Separators &seps);  // 7 digits
std::string FormatNumberText(std::string_view text, const Separators &seps);
inline std::string FormatNumberText(int value, const Separators &seps) {
    return FormatNumberText(static_cast<double>(value), seps);
}

// Sets returnCode to the number of decimal separators when there are two or
// more; leaves it untouched otherwise.
void CountDecimalSeparators(std::string_view text, const Separators &seps, std::int16_t &returnCode);

// The text without its group separators.
std::string StripGroupSeparators(std::string_view text, const Separators &seps);

// Display patterns of the windows.  "#,##0.0" is FormatPattern(v, 1, true,
// seps); "#,###" is FormatPattern(v, 0, false, seps) and gives an empty
// text for a value that rounds to 0.  Halves round away from zero.
std::string FormatPattern(double value, int decimals, bool zeroDigit, const Separators &seps);
std::string FormatFixed(double value, int decimals, const Separators &seps); // no groups

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

} // namespace tervan
