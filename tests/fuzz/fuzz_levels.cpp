// The level file "UNARFLOORS.TMP" beside a sound pair of study files, as
// any bytes: tidied, read whole as the program reads it, summed with
// the stored sheets.
#include <cstddef>
#include <cstdint>

#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "sheets/sheetrecords.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path folder = fuzz::Folder() / "levels";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz::Put(folder / kFloorsFile, data, size);
    try {
        for (const FloorRecord &r : ReadLevels(folder))
            (void)r;
        StudySheets::Read(folder);
        TidyLevelFile(folder);
    } catch (const RecordFileError &) {
    } catch (const fs::filesystem_error &) {
    }
    return 0;
}
