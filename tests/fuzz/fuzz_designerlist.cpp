// The designer list "CLIENTS.KEL" as any bytes: read, its password checked.
#include <cstddef>
#include <cstdint>

#include "platform/designerlist.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path folder = fuzz::Folder() / "designers";
    std::error_code ec;
    fs::create_directories(folder);
    fuzz::Put(folder / kDesignerListFile, data, size);
    DesignerList list;
    try {
        if (ReadDesignerList(folder, list) && list.isProtected())
            list.opensWith("κωδικός");
    } catch (const RecordFileError &) {
    }
    return 0;
}
