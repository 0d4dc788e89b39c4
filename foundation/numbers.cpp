#include "foundation/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/cnumbers.h"

namespace tervan {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// Reads the number a text begins with, whatever the locale: blanks, tabs and
// line feeds are skipped wherever they stand; a sign, digits with at most one
// full stop, and an exponent (E or D) are read; the first other character
// ends the number.
double LeadingNumber(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    enum { Sign, Mantissa, ExpSign, ExpDigits } state = Sign;
    bool point = false;
    bool mantissaDigits = false;
    size_t beforeExponent = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n')
            continue;
        if (state == Sign) {
            state = Mantissa;
            if (c == '+' || c == '-') {
                clean += c;
                continue;
            }
        }
        if (state == Mantissa) {
            if (IsDigit(c)) {
                clean += c;
                mantissaDigits = true;
                continue;
            }
            if (c == '.' && !point) {
                point = true;
                clean += c;
                continue;
            }
            if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && mantissaDigits) {
                beforeExponent = clean.size();
                clean += 'E';
                state = ExpSign;
                continue;
            }
            break;
        }
        if (state == ExpSign) {
            state = ExpDigits;
            if (c == '+' || c == '-') {
                clean += c;
                continue;
            }
        }
        if (state == ExpDigits) {
            if (IsDigit(c)) {
                clean += c;
                continue;
            }
            break;
        }
    }
    if (!mantissaDigits)
        return 0.0;
    if (beforeExponent > 0 && !IsDigit(clean.back()))
        clean.resize(beforeExponent); // "1E" or "1E-": the exponent has no digits
    return ReadCNumber(clean);
}

// The exponent form the formatters write ("1,5E-05", "-2E+20", "1E-300"
// with the locale's decimal separator): a sign, digits with at most one
// decimal separator, E and a signed exponent, nothing else.  Read exactly.
bool ExponentForm(std::string_view text, const Separators &seps, double &value) {
    std::string clean;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        clean += text[i++];
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digits = true;
            clean += c;
        } else if (c == seps.decimal && !separator) {
            separator = true;
            clean += '.';
        } else {
            break;
        }
    }
    if (!digits || i >= text.size() || (text[i] != 'E' && text[i] != 'e'))
        return false;
    clean += 'E';
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        clean += text[i++];
    bool expDigits = false;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        expDigits = true;
        clean += text[i];
    }
    if (!expDigits)
        return false;
    value = ReadCNumber(clean);
    return true;
}

// Conversion of a text made only of digits, separators and minus signs by
// the locale's rules.  Forms the rules do not accept give 0.
double LocaleNumber(std::string_view text, const Separators &seps) {
    std::string clean;
    bool negative = false;
    bool fraction = false;
    bool digits = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == seps.group)
            continue;
        if (c == '-') {
            if (!clean.empty() || negative || digits || fraction)
                return 0.0;
            negative = true;
            continue;
        }
        if (c == seps.decimal) {
            if (fraction)
                return 0.0;
            fraction = true;
            clean += '.';
            continue;
        }
        if (IsDigit(c)) {
            digits = true;
            clean += c;
        }
    }
    if (!digits)
        return 0.0;
    double v = ReadCNumber(clean);
    return negative ? -v : v;
}

// value scaled to `decimals` places and rounded half away from zero on its
// decimal (15-digit) reading, so that 2.675 rounds to 2.68.
double ScaledRound(double value, int decimals) {
    // 10^0 .. 10^22 are doubles exactly, as pow gives them
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double scale = decimals >= 0 && decimals <= 22 ? kPowers[decimals] : std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return scaled;
    // a whole number of at most 15 digits reads back as itself from its
    // 15 digits: nothing to round
    if (std::fabs(scaled) < 1e15 && scaled == std::trunc(scaled))
        return scaled;
    return std::round(ReadCNumber(CNumberG(scaled, 15)));
}

// The digits of a whole number, as "%.0f" prints them.
std::string WholeDigits(double whole) {
    if (whole < 9007199254740992.0) { // 2^53: every whole number below it is a long long exactly
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole)).ptr;
        return std::string(digits, end);
    }
    return CNumberF(whole, 0); // up to 309 digits for the largest doubles
}

std::string FormatScaled(double value, int decimals, bool zeroDigit, bool grouped, const Separators &seps) {
    if (!std::isfinite(value)) // no figure to show
        return std::string();
    const double r = ScaledRound(value, decimals);
    if (r == 0.0 && !zeroDigit && decimals == 0)
        return std::string();
    const bool negative = r < 0;
    std::string all = WholeDigits(std::fabs(r));
    const auto fraction = static_cast<size_t>(std::max(decimals, 0));
    if (all.size() <= fraction)
        all.insert(0, fraction + 1 - all.size(), '0');
    const size_t whole = all.size() - fraction; // digits before the decimal separator
    std::string out;
    out.reserve(all.size() + all.size() / 3 + 2);
    if (negative)
        out += '-';
    if (zeroDigit || whole != 1 || all[0] != '0') {
        for (size_t i = 0; i < whole; ++i) {
            if (grouped && i > 0 && (whole - i) % 3 == 0)
                out += seps.group;
            out += all[i];
        }
    }
    if (fraction > 0) {
        out += seps.decimal;
        out.append(all, whole, fraction);
    }
    return out;
}

// printf's "%.<digits>G": the exponent in the usual desktop form (1.5E+20).
std::string UpperG(double v, int digits) {
    if (v == 0.0)
        v = 0.0; // no "-0"
    std::string s = CNumberG(v, digits);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

Separators CaptureSeparators(std::string_view sample) {
    if (sample.size() == 7 && sample[0] == '2' && sample[2] == '5' && sample[6] == '0' &&
        sample[1] != sample[5])
        return Separators{sample[5], sample[1]};
    return kGreekSeparators;
}

double ParseNumber(std::string_view text, const Separators &seps, std::int16_t *returnCode) {
    size_t decimals = 0;
    for (char c : text)
        if (c == seps.decimal)
            ++decimals;
    if (decimals >= 2) {
        if (returnCode)
            *returnCode = 0;
        return 0.0;
    }
    if (text == "----")
        return -1202.0;
    if (Trim(text).empty())
        return 0.0;

    bool acceptable = false, foreign = false;
    for (char c : text) {
        if (IsDigit(c) || c == seps.decimal || c == seps.group || c == '-')
            acceptable = true;
        else
            foreign = true;
        if (acceptable && foreign)
            break;
    }
    if (!acceptable)
        return 0.0;
    if (double v = 0; foreign && ExponentForm(text, seps, v))
        return v;
    if (foreign || (text.size() == 1 && (text[0] == seps.decimal || text[0] == '-')))
        return LeadingNumber(text);
    return LocaleNumber(text, seps);
}

namespace {

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

// Digits grouped by `group` as the program shows them: a first group of one
// to three digits not starting with 0 (a lone "0" is no group either), then
// groups of exactly three.  Plain digits (no separator) are fine too.
bool GroupedDigits(std::string_view s, char group) {
    if (s.find(group) == std::string_view::npos)
        return AllDigits(s);
    const size_t first = s.find(group);
    if (first == 0 || first > 3 || s[0] == '0' || !AllDigits(s.substr(0, first)))
        return false;
    for (size_t at = first; at < s.size(); at += 4) {
        if (s[at] != group || at + 4 > s.size() || !AllDigits(s.substr(at + 1, 3)))
            return false;
    }
    return true;
}

std::string WithoutChar(std::string_view s, char c) {
    std::string out;
    for (char ch : s)
        if (ch != c)
            out += ch;
    return out;
}

} // namespace

TypedNumber ReadTypedNumber(std::string_view text, const Separators &seps, bool wholeOnly) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    if (t.empty())
        return {TypedReading::Empty, 0.0};
    const TypedNumber malformed{TypedReading::Malformed, 0.0};
    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    std::string whole, fraction;
    bool decimal = false;
    const size_t dec = t.find(seps.decimal);
    if (dec != std::string_view::npos) {
        // the locale's own form: grouped digits, one decimal separator
        const std::string_view head = t.substr(0, dec), tail = t.substr(dec + 1);
        if (!GroupedDigits(head, seps.group) || !AllDigits(tail))
            return malformed;
        whole = WithoutChar(head, seps.group);
        fraction = std::string(tail);
        decimal = true;
    } else if (GroupedDigits(t, seps.group)) {
        whole = WithoutChar(t, seps.group);
    } else {
        // one group separator that cannot be one: the decimal separator
        const size_t at = t.find(seps.group);
        if (at == std::string_view::npos || t.find(seps.group, at + 1) != std::string_view::npos)
            return malformed;
        const std::string_view head = t.substr(0, at), tail = t.substr(at + 1);
        if (!AllDigits(head) || !AllDigits(tail))
            return malformed;
        whole = std::string(head);
        fraction = std::string(tail);
        decimal = true;
    }
    if (whole.empty() && fraction.empty())
        return malformed; // a sign or a separator alone
    if (decimal && wholeOnly)
        return {TypedReading::NotWhole, 0.0};
    std::string plain = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty())
        plain += '.' + fraction;
    const double v = ReadCNumber(plain);
    return {TypedReading::Number, negative ? -v : v};
}

std::string FormatNumberText(std::string_view text, const Separators &seps) {
    const std::string t = Trim(text);
    size_t at = t.find('.');
    if (at == std::string::npos)
        at = t.find(',');
    if (at == std::string::npos)
        return t;
    std::string head = t.substr(0, at);
    std::string tail = t.substr(at + 1);
    if (tail.empty())
        return head;
    return head + seps.decimal + tail;
}

std::string FormatNumberText(double value, const Separators &seps) {
    if (!std::isfinite(value))
        return std::string();
    return FormatNumberText(UpperG(value, 15), seps);
}

std::string FormatNumberText(float value, const Separators &seps) {
    if (!std::isfinite(value))
        return std::string();
    return FormatNumberText(UpperG(static_cast<double>(value), 7), seps);
}

void CountDecimalSeparators(std::string_view text, const Separators &seps, std::int16_t &returnCode) {
    int n = 0;
    for (char c : text)
        if (c == seps.decimal)
            ++n;
    if (n >= 2)
        returnCode = static_cast<std::int16_t>(n);
}

std::string StripGroupSeparators(std::string_view text, const Separators &seps) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != seps.group)
            out += c;
    return out;
}

std::string FormatPattern(double value, int decimals, bool zeroDigit, const Separators &seps) {
    return FormatScaled(value, decimals, zeroDigit, true, seps);
}

std::string FormatFixed(double value, int decimals, const Separators &seps) {
    return FormatScaled(value, decimals, true, false, seps);
}

double RoundHalfEven(double value) {
    return std::nearbyint(value);
}

} // namespace tervan
