#include "catalogue/categoryexponents.h"

#include <cmath>
#include <vector>

#include "catalogue/categories.h"
#include "foundation/cnumbers.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "TERVAN EXPONENTS 1";

// The shortest text that reads back as the same number.
std::string NumberText(double v) {
    for (int digits = 15;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 17 || ReadCNumber(t) == v)
            return t;
    }
}

std::string RefusedText(bool tooLarge = false) {
    return std::string("... Το αρχείο « ") + kCategoryExponentsFile +
           " » με τους εκθέτες των κατηγοριών σωμάτων " +
           (tooLarge ? SideFileTooLargeWords() : std::string("είναι κατεστραμμένο ή νεότερης έκδοσης")) +
           " και δεν διαβάστηκε ...\r... Όλες οι κατηγορίες έχουν τον εκθέτη n = 1,30 ...";
}

} // namespace

bool ExponentAccepted(double n) {
    return n >= kLeastExponent - 1e-9 && n <= kMostExponent + 1e-9;
}

double CategoryExponents::of(const std::string &file) const {
    const auto it = byFile.find(file);
    return it == byFile.end() ? kDefaultExponent : it->second;
}

void CategoryExponents::set(const std::string &file, double n) {
    if (n == kDefaultExponent)
        byFile.erase(file);
    else
        byFile[file] = n;
}

std::string CategoryExponentsBytes(const CategoryExponents &exponents) {
    if (exponents.byFile.empty())
        return {};
    std::string out(kHeader);
    out += '\n';
    for (const auto &[file, n] : exponents.byFile)
        out += NumberText(n) + '\t' + file + '\n';
    return out;
}

std::optional<CategoryExponents> ParseCategoryExponents(std::string_view bytes) {
    const size_t first = bytes.find('\n');
    if (first == std::string_view::npos || bytes.substr(0, first) != kHeader)
        return std::nullopt;
    bytes.remove_prefix(first + 1);
    CategoryExponents out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // a torn last line
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size())
            return std::nullopt;
        size_t used = 0;
        const double n = ReadCNumber(line.substr(0, tab), &used);
        if (used != tab || !std::isfinite(n) || !ExponentAccepted(n))
            return std::nullopt;
        const std::string file(line.substr(tab + 1));
        // a name with a carriage return is no category's file: a text
        // edited elsewhere would key its exponent to a name nothing has
        if (out.byFile.count(file) || file.find('\r') != std::string::npos)
            return std::nullopt;
        out.set(file, n);
    }
    return out;
}

CategoryExponentsRead ReadCategoryExponents(const fs::path &folder) {
    CategoryExponentsRead out;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(folder / kCategoryExponentsFile);
    } catch (const SideFileTooLarge &) {
        out.refused = true;
        out.message = RefusedText(true);
        return out;
    } catch (const std::exception &) { // unreadable, no memory
        out.refused = true;
        out.message = RefusedText();
        return out;
    }
    if (!bytes)
        return out;
    if (const auto read = ParseCategoryExponents(*bytes)) {
        out.exponents = *read;
    } else {
        out.refused = true;
        out.message = RefusedText();
    }
    return out;
}

CategoryExponents SalvageCategoryExponents(std::string_view bytes) {
    CategoryExponents out;
    bool first = true;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (first) {
            first = false;
            if (line == kHeader)
                continue;
        }
        if (end == std::string_view::npos)
            break; // a torn last line
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size())
            continue;
        size_t used = 0;
        const double n = ReadCNumber(line.substr(0, tab), &used);
        const std::string name(line.substr(tab + 1));
        if (used != tab || !std::isfinite(n) || !ExponentAccepted(n) || out.byFile.count(name) ||
            name.find('\r') != std::string::npos)
            continue;
        out.set(name, n);
    }
    return out;
}

void WriteCategoryExponent(const fs::path &folder, const std::string &file, double n) {
    const CategoryExponentsRead read = ReadCategoryExponents(folder);
    CategoryExponents next = read.exponents;
    if (read.refused) {
        // the values still readable in a damaged file are kept; one of a
        // later version is never written over
        std::optional<std::string> bytes;
        try {
            bytes = ReadSideFile(folder / kCategoryExponentsFile);
        } catch (const std::exception &) {
            // too large or unreadable: nothing of it can be kept
        }
        if (bytes) {
            const std::string_view text(*bytes);
            if (text.starts_with("TERVAN EXPONENTS ") && !text.starts_with(std::string(kHeader) + "\n"))
                throw RecordFileError(std::string(kCategoryExponentsFile) + " is of a later version");
            next = SalvageCategoryExponents(text);
        }
    }
    next.set(file, n);
    if (!read.refused && next == read.exponents)
        return;
    CommitSideFile(folder, kCategoryExponentsFile, CategoryExponentsBytes(next));
}

double CategoryExponent(const fs::path &folder, const std::string &file) {
    return ReadCategoryExponents(folder).exponents.of(file);
}

double CategoryExponentOfNumber(const fs::path &folder, std::int16_t number) {
    for (const CategoryEntry &c : ListCategories(folder))
        if (c.number == number)
            return CategoryExponent(folder, c.file);
    return kDefaultExponent;
}

} // namespace tervan
