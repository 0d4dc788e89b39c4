// The category folder's exponents ("CategoryExponents.txt") as any bytes:
// what is taken or salvaged holds exponents a category may have and writes
// back to a text that reads the same; a text that reads is salvaged whole;
// the folder's file reads as its text does, and a save over a damaged one
// keeps what it still holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/categoryexponents.h"
#include "platform/recordfile.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

void CheckTaken(const CategoryExponents &e) {
    for (const auto &[file, n] : e.byFile)
        if (file.empty() || !ExponentAccepted(n))
            std::abort();
    const std::string written = CategoryExponentsBytes(e);
    const std::optional<CategoryExponents> again = ParseCategoryExponents(written);
    if (e.byFile.empty() ? !written.empty() : (!again || *again != e))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<CategoryExponents> read = ParseCategoryExponents(bytes);
    const CategoryExponents salvaged = SalvageCategoryExponents(bytes);
    CheckTaken(salvaged);
    if (read) {
        CheckTaken(*read);
        if (salvaged != *read)
            std::abort();
    }
    const fs::path folder = fuzz::Folder() / "exponents";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz::Put(folder / kCategoryExponentsFile, data, size);
    const CategoryExponentsRead fromFile = ReadCategoryExponents(folder);
    if (fromFile.refused == read.has_value() || (read && fromFile.exponents != *read))
        std::abort();
    try {
        WriteCategoryExponent(folder, "fuzz.ths", 1.5);
        const CategoryExponentsRead after = ReadCategoryExponents(folder);
        if (after.refused || after.exponents.of("fuzz.ths") != 1.5)
            std::abort();
        for (const auto &[file, n] : salvaged.byFile)
            if (file != "fuzz.ths" && after.exponents.of(file) != n)
                std::abort();
    } catch (const RecordFileError &) {
        // a file of a later version is never written over
    }
    return 0;
}
