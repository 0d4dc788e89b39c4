// A pipe-system file (".fvt") and the material list "Material.mtr" as any
// bytes (split at the first "#@"): listed, read entry by entry, loaded as
// the network loads a library.
#include <cstddef>
#include <cstdint>

#include "network/networkcalc.h"
#include "pipelib/pipefiles.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path folder = fuzz::Folder() / "pipes";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz::Pieces pieces{data, size};
    const std::uint8_t *piece = nullptr;
    std::size_t length = 0;
    if (pieces.next(piece, length))
        fuzz::Put(folder / "0001.fvt", piece, length);
    if (pieces.next(piece, length))
        fuzz::Put(folder / kMaterialFile, piece, length);
    try {
        ListPipeSystems(folder);
        ListPipeLibraries(folder);
        ReadPipeEntries(folder / "0001.fvt");
        ReadPipeEntry(folder / "0001.fvt", 1);
        ReadPipeEntries(PipeFilePath(folder, 1));
        ReadMaterials(folder);
    } catch (const RecordFileError &) {
    } catch (const fs::filesystem_error &) {
    }
    return 0;
}
