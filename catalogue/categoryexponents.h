// The exponent n of each heating-body category: the body's output follows
// Φ = Φ60 · (Δθ / 60)^n.  The category files keep their records as they are;
// the exponents live in a versioned side file of the category folder,
// "CategoryExponents.txt", by category file name.  A category without an
// entry has the default 1,30; a folder whose categories all have it holds
// no side file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tervan {

inline constexpr const char *kCategoryExponentsFile = "CategoryExponents.txt";
inline constexpr double kDefaultExponent = 1.30;
inline constexpr double kLeastExponent = 1.00;
inline constexpr double kMostExponent = 2.00;
// Whether an exponent is one a category may have (1,00 to 2,00).
bool ExponentAccepted(double n);

struct CategoryExponents {
    // Exponents other than the default, by category file name.
    std::map<std::string, double> byFile;

    double of(const std::string &file) const;
    // The default removes the entry.
    void set(const std::string &file, double n);
    bool operator==(const CategoryExponents &) const = default;
};

// The side file's text (empty when every category has the default) and its
// reading; a text that is no side file of a version this program reads
// gives nothing.
std::string CategoryExponentsBytes(const CategoryExponents &exponents);
std::optional<CategoryExponents> ParseCategoryExponents(std::string_view bytes);

// The side file of the folder read: `refused` when it is there but damaged
// (or of a later version); then every category has the default and
// `message` tells so.
struct CategoryExponentsRead {
    CategoryExponents exponents;
    bool refused = false;
    std::string message; // Greek, for the user
};
CategoryExponentsRead ReadCategoryExponents(const std::filesystem::path &folder);

// The entries of a damaged side file that still read as entries (a bad
// line, a torn last line or a bad header left out; the first of a repeated
// file kept).
CategoryExponents SalvageCategoryExponents(std::string_view bytes);

// Sets the exponent of category file `file` in the folder's side file, through
// the folder's one all-or-nothing change.  A damaged side file is replaced
// by the entries it still holds (SalvageCategoryExponents) with this one; one
// of a later version is not written over (RecordFileError).
// Nothing is written when it is the exponent the file already gives.  Throws
// RecordFileError when it cannot be written.
void WriteCategoryExponent(const std::filesystem::path &folder, const std::string &file, double n);

// The exponent of category file `file` of the folder (the default for a
// damaged side file).
double CategoryExponent(const std::filesystem::path &folder, const std::string &file);
// The exponent of the category numbered `number` (the first file whose
// record 1 carries it); the default when there is none.
double CategoryExponentOfNumber(const std::filesystem::path &folder, std::int16_t number);

} // namespace tervan
