#include "foundation/cnumbers.h"

#include <charconv>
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
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    const std::string_view number = text.substr(start, i - start);
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        value = DecimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (used)
        *used = i;
    return negative ? -value : value;
}

std::string CNumberG(double value, int digits) {
    return Printed(value, std::chars_format::general, digits);
}

std::string CNumberF(double value, int decimals) {
    return Printed(value, std::chars_format::fixed, decimals);
}

} // namespace tervan
