#include "sheets/bodysizing.h"

#include <cmath>
#include <cstdlib>

#include "foundation/numbers.h"

namespace tervan {

namespace {

struct Alias {
    const char *alias;
    const char *name;
};

constexpr SectionType kSections[] = {
    {"II/905", 90, 0.20f},   {"II/655", 70, 0.15f},   {"II/505", 50, 0.12f},
    {"II/355", 40, 0.09f},   {"III/905", 130, 0.30f}, {"III/655", 100, 0.23f},
    {"III/505", 80, 0.18f},  {"III/355", 65, 0.14f},  {"IV/905", 170, 0.42f},
    {"IV/655", 130, 0.32f},  {"IV/505", 110, 0.25f},  {"IV/355", 80, 0.19f},
};

// Forms typed with the Greek keyboard: capital iota for I, capital omega
// for V, or iota followed by a Latin V.
constexpr Alias kAliases[] = {
    {"ΙΙ/905", "II/905"},   {"ΙΙ/655", "II/655"},   {"ΙΙ/505", "II/505"},
    {"ΙΙ/355", "II/355"},   {"ΙΙΙ/905", "III/905"}, {"ΙΙΙ/655", "III/655"},
    {"ΙΙΙ/505", "III/505"}, {"ΙΙΙ/355", "III/355"}, {"ΙΩ/905", "IV/905"},
    {"ΙΩ/655", "IV/655"},   {"ΙΩ/505", "IV/505"},   {"ΙΩ/355", "IV/355"},
    {"ΙV/905", "IV/905"},   {"ΙV/655", "IV/655"},   {"ΙV/505", "IV/505"},
    {"ΙV/355", "IV/355"},
};

constexpr double kMax16 = 32767.0;

// A catalogue text read as a number: blanks around it allowed, one decimal
// point or comma, nothing else.
std::optional<double> StrictNumber(const std::string &text) {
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
    return std::strtod(clean.c_str(), nullptr);
}

} // namespace

const SectionType *FindSectionType(const std::string &type) {
    std::string name = type;
    for (const auto &a : kAliases)
        if (type == a.alias)
            name = a.name;
    for (const auto &s : kSections)
        if (name == s.name)
            return &s;
    return nullptr;
}

std::optional<std::int32_t> UnitCount(double load, double perUnit) {
    const double a = RoundHalfEven(load);
    const double b = RoundHalfEven(perUnit);
    if (b == 0.0 || perUnit <= 0.0)
        return std::nullopt;
    double n;
    if (std::fmod(a, b) != 0.0)
        n = std::floor(load / perUnit) + 1.0;
    else
        n = RoundHalfEven(load / perUnit);
    if (!(std::fabs(n) <= kMax16))
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

SizingResult CalculateSoma_Fetes(float qeq, const std::string &type) {
    SizingResult r;
    const SectionType *t = FindSectionType(type);
    if (!t) {
        r.fault = SizingFault::UnknownType;
        return r;
    }
    const auto n = UnitCount(qeq, t->output);
    if (!n || static_cast<double>(*n) * t->output > kMax16) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    r.body.units = static_cast<std::int16_t>(*n);
    r.body.surface = static_cast<float>(*n * static_cast<double>(t->surface));
    r.body.output = static_cast<float>(*n * t->output);
    r.body.length = static_cast<float>(*n * 40.0 / 1000.0);
    r.body.designation = type + "/" + std::to_string(*n);
    return r;
}

SizingFault CheckSomata(double shownLoad, const std::string &type,
                        const std::vector<SomaTypeRecord> &catalogue) {
    const SomaTypeRecord *rec = FindSomaType(catalogue, type);
    if (!rec)
        return SizingFault::UnknownType;
    if (RoundHalfEven(rec->UnitOutput) == 0.0)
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
    if (RoundHalfEven(rec->UnitOutput) == 0.0) {
        r.fault = SizingFault::BadCatalogue;
        return r;
    }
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
    const std::string &list = rec->Discon;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string entry = TrimBlanks(list.substr(start, comma - start));
        if (!entry.empty()) {
            const auto step = StrictNumber(entry);
            if (!step) {
                r.fault = SizingFault::BadCatalogue;
                return r;
            }
            if (*step == n)
                ++n;
        }
        start = comma + 1;
    }
    const double output = std::floor(n * static_cast<double>(rec->UnitOutput));
    if (n > kMax16 || output > kMax16) {
        r.fault = SizingFault::TooLarge;
        return r;
    }
    r.body.units = static_cast<std::int16_t>(n);
    r.body.designation =
        type + "/" + FormatNumberText(static_cast<float>(n * static_cast<double>(rec->Step)),
                                      Separators{'.', ','});
    r.body.output = static_cast<float>(output);
    r.body.length = static_cast<float>(*first * n / 1000.0);
    r.body.surface = static_cast<float>(n * static_cast<double>(rec->UnitSurface));
    return r;
}

} // namespace tervan
