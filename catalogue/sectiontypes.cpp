#include "catalogue/sectiontypes.h"

namespace tervan {

namespace {

struct Alias {
    const char *alias;
    const char *name;
};

constexpr SectionType kSections[] = {
    {"II/905", 90, 0.20f},   {"II/655", 70, 0.15f},   {"II/505", 50, 0.12f},  {"II/355", 40, 0.09f},
    {"III/905", 130, 0.30f}, {"III/655", 100, 0.23f}, {"III/505", 80, 0.18f}, {"III/355", 65, 0.14f},
    {"IV/905", 170, 0.42f},  {"IV/655", 130, 0.32f},  {"IV/505", 110, 0.25f}, {"IV/355", 80, 0.19f},
};

// Forms typed with the Greek keyboard: capital iota for I, capital omega
// for V, or iota followed by a Latin V.
constexpr Alias kAliases[] = {
    {"ΙΙ/905", "II/905"},   {"ΙΙ/655", "II/655"},   {"ΙΙ/505", "II/505"},   {"ΙΙ/355", "II/355"},
    {"ΙΙΙ/905", "III/905"}, {"ΙΙΙ/655", "III/655"}, {"ΙΙΙ/505", "III/505"}, {"ΙΙΙ/355", "III/355"},
    {"ΙΩ/905", "IV/905"},   {"ΙΩ/655", "IV/655"},   {"ΙΩ/505", "IV/505"},   {"ΙΩ/355", "IV/355"},
    {"ΙV/905", "IV/905"},   {"ΙV/655", "IV/655"},   {"ΙV/505", "IV/505"},   {"ΙV/355", "IV/355"},
};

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

} // namespace tervan
