#include "tools/seedconstructions.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/sidetext.h"

namespace tervan::seed {

namespace fs = std::filesystem;

namespace {

// Surface resistances, EN ISO 6946 (table of surface resistances): inside
// with the heat flowing sideways (walls, openings), upwards (a roof) and
// downwards (a floor), and outside.
constexpr double kRsiSideways = 0.13, kRsiUpwards = 0.10, kRsiDownwards = 0.17, kRse = 0.04;

// Design thermal conductivities, W/(m·K); the source of each in
// data/README.md.
constexpr double kPlaster = 0.57;    // dense plaster, inside
constexpr double kRender = 0.50;     // cement render, outside
constexpr double kBrick = 0.62;      // clay brick masonry, protected from the weather
constexpr double kEps = 0.035;       // expanded polystyrene board
constexpr double kConcreteRc = 2.30; // reinforced concrete, 1 % steel, 2300 kg/m³
constexpr double kScreed = 1.35;     // concrete (screed) of 2000 kg/m³
constexpr double kGlass = 1.0;       // soda-lime glass
constexpr double kHardwood = 0.18;   // hardwood, 700 kg/m³

const char *const kNote = "παράδειγμα· U κατά EN ISO 6946";

} // namespace

const std::vector<SeedConstruction> &SeedConstructions() {
    static const std::vector<SeedConstruction> all = {
        {"Τοίχος τούβλου 20 cm (παράδειγμα)",
         "wall",
         kRsiSideways,
         kRse,
         {{"σοβάς", 0.02, kPlaster}, {"οπτοπλινθοδομή", 0.20, kBrick}, {"επίχρισμα", 0.02, kRender}}},
        {"Τοίχος τούβλου 20 + μόνωση 5 cm (παράδειγμα)",
         "wall",
         kRsiSideways,
         kRse,
         {{"σοβάς", 0.02, kPlaster},
          {"οπτοπλινθοδομή", 0.20, kBrick},
          {"διογκωμένη πολυστερίνη", 0.05, kEps},
          {"επίχρισμα", 0.02, kRender}}},
        {"Δώμα 15 cm + μόνωση 5 cm (παράδειγμα)",
         "roof",
         kRsiUpwards,
         kRse,
         {{"σοβάς", 0.02, kPlaster},
          {"οπλισμένο σκυρόδεμα", 0.15, kConcreteRc},
          {"διογκωμένη πολυστερίνη", 0.05, kEps},
          {"τσιμεντοκονία", 0.05, kScreed}}},
        {"Δάπεδο εδάφους + μόνωση 5 cm (παράδειγμα)",
         "floor",
         kRsiDownwards,
         kRse,
         {{"τσιμεντοκονία", 0.05, kScreed},
          {"διογκωμένη πολυστερίνη", 0.05, kEps},
          {"οπλισμένο σκυρόδεμα", 0.15, kConcreteRc}}},
        {"Μονό τζάμι 4 mm (παράδειγμα)", "opening", kRsiSideways, kRse, {{"γυαλί", 0.004, kGlass}}},
        {"Ξύλινη πόρτα 4 cm (παράδειγμα)", "opening", kRsiSideways, kRse, {{"σκληρό ξύλο", 0.04, kHardwood}}},
        {"Εσωτερικός τοίχος τούβλου 10 cm (παράδειγμα)",
         "inner",
         kRsiSideways,
         kRsiSideways, // a room on either side
         {{"σοβάς", 0.02, kPlaster}, {"οπτοπλινθοδομή", 0.10, kBrick}, {"σοβάς", 0.02, kPlaster}}},
    };
    return all;
}

double SeedU(const SeedConstruction &c) {
    double r = c.rsi + c.rse;
    for (const SeedLayer &l : c.layers)
        r += l.d / l.lambda;
    return std::round(100.0 / r) / 100.0;
}

std::string SeedConstructionsText() {
    std::string out = "TERVAN CONSTRUCTIONS 1\n";
    for (const SeedConstruction &c : SeedConstructions())
        out += std::string("construction\t") + c.name + '\t' + c.kind + '\t' + SideNumberText(SeedU(c)) +
               '\t' + kNote + '\n';
    return out;
}

fs::path WriteSeedConstructions(const fs::path &folder) {
    const fs::path path = folder / kSeedConstructionsFile;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << SeedConstructionsText();
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

} // namespace tervan::seed
