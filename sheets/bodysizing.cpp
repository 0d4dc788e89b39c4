/*
 * Works out how many units a heating body needs for a load, and then that body's output, surface,
 * length and designation. UnitCount turns a load and an output per unit into a count. Sectional
 * types are looked up in the built-in table, each section given a fixed length. Catalogue types
 * come from their category records: the count is moved past the type's discontinuity steps, and
 * the length is counted from the first body. CheckSomata applies the catalogue series' range to
 * the count. Counts and outputs are held within 16 bits, because `units` is stored as int16_t.
 */
#include "sheets/bodysizing.h"

#include <cmath>
#include <cstdlib>

#include "foundation/cnumbers.h"
#include "foundation/numbers.h"
#include "foundation/wholenumbers.h"

namespace tervan {

namespace {

// The largest value an int16_t holds; the unit count and the output must both stay within it.
constexpr double kMax16 = 32767.0;

// An output per step a body can be sized from: a number that does not round
// to 0 (NaN and infinities are damaged records).
bool UsableOutput(float perStep) {
    // Under half-even rounding an output of 0.4 or 0.5 per step rounds to 0 and is unusable, while
    // 0.6 rounds to 1 and is usable.
    return std::isfinite(perStep) && RoundHalfEven(perStep) != 0.0;
}

// A catalogue text read as a number: blanks around it allowed, one decimal
// point or comma, nothing else.
std::optional<double> StrictNumber(const std::string &text) {
    // A sign is allowed only as the first character, and at most one '.' or ',' may appear; both
    // separators become '.' before ReadCNumber. So " 1,5 " reads 1.5, "-" alone fails the digit
    // test, and "1.2.3" fails at the second point.
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    std::string clean;
    bool point = false, digit = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            digit = true;
        } else if ((c == '.' || c == ',') && !point) {
            clean += '.';
            point = true;
        } else if ((c == '-' || c == '+') && i == 0) {
            clean += c;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    return ReadCNumber(clean);
}

// Hands each entry of a type's discontinuity list, left to right, to
// `each` (empty for an entry that is no number); `each` returns false to
// stop.
template <typename Each>
void EachDiscontinuity(const SomaTypeRecord &rec, Each &&each) {
    // The list is split at commas and blank entries are skipped, so "12,,14" hands over 12 and
    // then 14. The `<=` lets the entry after the last comma be read. An empty list runs the loop
    // once and hands over nothing.
    const std::string &list = rec.Discon;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string entry = TrimBlanks(list.substr(start, comma - start));
        if (!entry.empty() && !each(StrictNumber(entry)))
            return;
        start = comma + 1;
    }
}

} // namespace

// Both values are rounded to whole numbers first to decide whether to round up. Load 1000 at 150
// per unit leaves a remainder of 100, so floor(6.67)+1 = 7. Load 1050.4 at 150 rounds to 1050,
// which leaves no remainder, so the count is the ratio rounded, 7.
std::optional<std::int32_t> UnitCount(double load, double perUnit) {
    const double a = RoundHalfEven(load);
    const double b = RoundHalfEven(perUnit);
    // `b == 0` rejects an output such as 0.4 that rounds to 0, and `perUnit <= 0` rejects
    // negatives, which would otherwise give a negative count.
    if (!std::isfinite(load) || !std::isfinite(perUnit) || b == 0.0 || perUnit <= 0.0)
        return std::nullopt;
    double n;
    if (std::fmod(a, b) != 0.0)
        n = std::floor(load / perUnit) + 1.0;
    else
        n = RoundHalfEven(load / perUnit);
    // the output per unit comes from a category file: NaN and huge counts end here
    const auto whole = FloatToInt32(n);
    if (!whole || *whole < -kMax16 || *whole > kMax16)
        return std::nullopt;
    return *whole;
}

// The table is looked up here only to get the output per section. SectionBodyOf looks the type up
// again and applies the 16-bit output cap.
SizingResult CalculateSoma_Fetes(float qeq, const std::string &type) {
    SizingResult r;
    const SectionType *t = FindSectionType(type);
    if (!t) {
        r.fault = SizingFault::UnknownType;
        return r;
    }
    const auto n = UnitCount(qeq, t->output);
    if (!n) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    return SectionBodyOf(type, *n);
}

SizingResult SectionBodyOf(const std::string &type, std::int32_t n) {
    SizingResult r;
    const SectionType *t = FindSectionType(type);
    if (!t) {
        r.fault = SizingFault::UnknownType;
        return r;
    }
    // The product is taken in double so a large count cannot overflow int32: 30 sections of 1200
    // give 36000, which is above 32767 and so TooLarge.
    if (static_cast<double>(n) * t->output > kMax16) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    r.body.units = static_cast<std::int16_t>(n);
    r.body.surface = static_cast<float>(n * static_cast<double>(t->surface));
    r.body.output = static_cast<float>(n * t->output);
    // Each section counts 40 thousandths of a metre, so 12 sections give 0.48.
    r.body.length = static_cast<float>(n * 40.0 / 1000.0);
    // For example "II/905" with 12 sections becomes "II/905/12".
    r.body.designation = type + "/" + std::to_string(n);
    return r;
}

// The checks run in a fixed order, so an unknown type is reported before a bad record, and a bad
// record before a count that is too large. The inclusive MinSteps..MaxSteps range is applied to
// the raw count, without the discontinuity shift that CalculateSoma_Panel adds.
SizingFault CheckSomata(double shownLoad, const std::string &type,
                        const std::vector<SomaTypeRecord> &catalogue) {
    const SomaTypeRecord *rec = FindSomaType(catalogue, type);
    if (!rec)
        return SizingFault::UnknownType;
    if (!UsableOutput(rec->UnitOutput))
        return SizingFault::BadCatalogue;
    const auto n = UnitCount(shownLoad, rec->UnitOutput);
    if (!n)
        return SizingFault::TooLarge;
    if (*n < rec->MinSteps || *n > rec->MaxSteps)
        return SizingFault::OutOfSeries;
    return SizingFault::None;
}

SizingResult CalculateSoma_Panel(float qeq, const std::string &type,
                                 const std::vector<SomaTypeRecord> &catalogue) {
    SizingResult r;
    const SomaTypeRecord *rec = FindSomaType(catalogue, type);
    if (!rec) {
        r.fault = SizingFault::UnknownType;
        return r;
    }
    if (!UsableOutput(rec->UnitOutput)) {
        r.fault = SizingFault::BadCatalogue;
        return r;
    }
    // The first body is parsed here only so a bad record is reported before any counting.
    // PanelBodyOf parses it again for the length.
    const auto first = StrictNumber(rec->FirstSoma);
    if (!first) {
        r.fault = SizingFault::BadCatalogue;
        return r;
    }
    const auto count = UnitCount(qeq, rec->UnitOutput);
    if (!count) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    std::int32_t n = *count;
    // discontinuity steps: one walk from left to right
    bool readable = true;
    // Each entry equal to the current count moves the count up by one, in one pass: with n = 7 and
    // the list "7,8", 7 makes n 8 and then 8 makes it 9. An entry that is no number stops the walk
    // and makes the record BadCatalogue.
    EachDiscontinuity(*rec, [&](std::optional<double> step) {
        if (!step)
            readable = false;
        else if (*step == n)
            ++n;
        return readable;
    });
    if (!readable) {
        r.fault = SizingFault::BadCatalogue;
        return r;
    }
    return PanelBodyOf(*rec, n);
}

// The output is the count times the output per step, rounded down: 10 steps of 95.5 give 955. The
// designation is the trimmed type name, then "/", then the count times Step, written by
// FormatNumberText with the separators given here.
SizingResult PanelBodyOf(const SomaTypeRecord &rec, std::int32_t n) {
    SizingResult r;
    const auto first = StrictNumber(rec.FirstSoma);
    if (!UsableOutput(rec.UnitOutput) || !first) {
        r.fault = SizingFault::BadCatalogue;
        return r;
    }
    const double output = std::floor(n * static_cast<double>(rec.UnitOutput));
    // Either the step count or the output above 32767 is TooLarge, because both are later held in
    // 16 bits.
    if (n > kMax16 || output > kMax16) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    r.body.units = static_cast<std::int16_t>(n);
    r.body.designation =
        TrimBlanks(rec.SomaType) + "/" +
        FormatNumberText(static_cast<float>(n * static_cast<double>(rec.Step)), Separators{'.', ','});
    r.body.output = static_cast<float>(output);
    r.body.length = static_cast<float>(*first * n / 1000.0);
    r.body.surface = static_cast<float>(n * static_cast<double>(rec.UnitSurface));
    return r;
}

// The walk stops at the first entry equal to `units`. An entry that is no number sets `found` to
// false and lets the walk go on, so it never counts as a match.
bool IsDiscontinuity(const SomaTypeRecord &rec, std::int32_t units) {
    bool found = false;
    EachDiscontinuity(rec, [&](std::optional<double> step) {
        found = step && *step == units;
        return !found;
    });
    return found;
}

} // namespace tervan
