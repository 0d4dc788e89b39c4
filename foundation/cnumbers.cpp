#include "foundation/cnumbers.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tervan {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The power of ten of the first significant digit of a number text that
// from_chars found out of range: above zero it was too large for a double,
// below zero too small.  The exponent saturates, so any length of digits
// keeps its sign.
long long DecimalMagnitude(std::string_view number) {
    size_t i = 0;
    long long intDigits = 0;
    long long firstSignificant = 0; // position after the point, 0: in the whole part
    bool found = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (found)
            ++intDigits;
        else if (number[i] != '0') {
            found = true;
            intDigits = 1;
        }
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        for (long long pos = 1; i < number.size() && IsDigit(number[i]); ++i, ++pos)
            if (!found && number[i] != '0') {
                found = true;
                firstSignificant = pos;
            }
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size() && IsDigit(number[i]); ++i)
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (number[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    const long long lead = firstSignificant > 0 ? -firstSignificant : intDigits - 1;
    return lead + exponent;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactPower = 22;
constexpr std::uint64_t kMostExactWhole = std::uint64_t{1} << 53;

std::string Printed(double value, std::chars_format form, int precision) {
    // "%.0f" of the largest double has 309 digits
    std::string out(400 + static_cast<size_t>(precision < 0 ? 0 : precision), '\0');
    const auto res = std::to_chars(out.data(), out.data() + out.size(), value, form, precision);
    out.resize(static_cast<size_t>(res.ptr - out.data()));
    return out;
}

} // namespace

double ReadCNumber(std::string_view text, std::size_t *used) {
    if (used)
        *used = 0;
    const char *const end = text.data() + text.size();
    const char *at = text.data();
    while (at != end && IsCSpace(*at))
        ++at;
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-'))
        negative = *at++ == '-';
    const char *const start = at;
    // the digits, before and after the point, as one whole number (kept
    // while it has at most 19 digits; beyond, it is not used)
    std::uint64_t whole = 0;
    for (; at != end && IsDigit(*at); ++at)
        whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
    const std::ptrdiff_t wholeDigits = at - start;
    std::ptrdiff_t decimals = 0;
    if (at != end && *at == '.') {
        const char *const first = ++at;
        for (; at != end && IsDigit(*at); ++at)
            whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
        decimals = at - first;
    }
    if (wholeDigits + decimals == 0)
        return 0.0;
    bool exponent = false;
    if (at != end && (*at == 'e' || *at == 'E')) {
        const char *e = at + 1;
        if (e != end && (*e == '+' || *e == '-'))
            ++e;
        if (e != end && IsDigit(*e)) {
            while (e != end && IsDigit(*e))
                ++e;
            at = e;
            exponent = true;
        }
    }
    double value = 0.0;
    if (!exponent && wholeDigits + decimals <= 19 && whole <= kMostExactWhole &&
        decimals <= kMostExactPower) {
        // Both the whole number and the power of ten are doubles exactly,
        // and a division is rounded once, to the nearest: the double
        // nearest the text, as from_chars gives it, in fewer steps.
        value = decimals == 0 ? static_cast<double>(whole)
                              : static_cast<double>(whole) / kExactPowersOfTen[decimals];
    } else {
        const std::string_view number(start, static_cast<std::size_t>(at - start));
        const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
        if (res.ec == std::errc::result_out_of_range)
            value = DecimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (used)
        *used = static_cast<std::size_t>(at - text.data());
    return negative ? -value : value;
}

std::string CNumberG(double value, int digits) {
    return Printed(value, std::chars_format::general, digits);
}

std::string CNumberF(double value, int decimals) {
    return Printed(value, std::chars_format::fixed, decimals);
}

} // namespace tervan
