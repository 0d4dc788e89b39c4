// A category file (".ths") as any bytes: listed, read, shown in the
// editor's grid and checked as the editor checks it, its sizing copy read.
#include <cstddef>
#include <cstdint>

#include "catalogue/categories.h"
#include "catalogue/categorysheet.h"
#include "catalogue/somatyperecord.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path folder = fuzz::Folder() / "categories";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz::Put(folder / kClassicCategoryFile, data, size);
    try {
        const auto records = ReadSomaFile(folder / kClassicCategoryFile);
        for (const Separators &seps : {kGreekSeparators, Separators{'.', ','}}) {
            const CategorySheet sheet = FromRecords(records, 20, seps);
            CheckMessage(CheckCategory(sheet, seps));
        }
        CategoryTexts(ListCategories(folder));
        CopyToSizingCopy(folder, folder / kClassicCategoryFile);
        ReadSizingCopy(folder);
    } catch (const RecordFileError &) {
    } catch (const fs::filesystem_error &) {
    }
    return 0;
}
