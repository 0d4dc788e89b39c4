// The catalogue of constructions the program ships, as the text of the
// program folder's side file "Constructions.txt" (in the form the
// program's own writer gives it, heatload/constructions.h).  Every U is
// worked out here from the construction's layers by EN ISO 6946, each
// layer's thermal conductivity and each surface resistance from the public
// source named for it in data/README.md; every name is marked
// «παράδειγμα».
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tervan::seed {

inline constexpr const char *kSeedConstructionsFile = "Constructions.txt";

// One layer: what it is, its thickness d (m) and its design thermal
// conductivity λ (W/(m·K)).
struct SeedLayer {
    const char *what;
    double d;
    double lambda;
};

// A construction: its name, its kind as the file spells it ("wall",
// "opening", "roof", "floor", "inner"), the surface resistances on its
// inner and outer side (m²·K/W) and its layers from the inside out.
struct SeedConstruction {
    const char *name;
    const char *kind;
    double rsi;
    double rse;
    std::vector<SeedLayer> layers;
};

// The shipped constructions, in the catalogue's order.
const std::vector<SeedConstruction> &SeedConstructions();

// U = 1 / (R_si + Σ d/λ + R_se), rounded to two decimals (W/(m²·K)).
double SeedU(const SeedConstruction &c);

// "TERVAN CONSTRUCTIONS 1", then a line a construction.
std::string SeedConstructionsText();

// Writes the file into the folder; returns its path.
std::filesystem::path WriteSeedConstructions(const std::filesystem::path &folder);

} // namespace tervan::seed
