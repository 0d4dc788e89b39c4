// A commit marker ("~COMMIT.TMP") as any bytes beside a sound pair of study
// files: the recovery of the start-up finishes it or sets it aside, never
// leaves it in the way, and never grows a file beyond its size and the
// marker's own bytes.  An input whose first byte is odd gets its checksum
// made right for the version it names ("TVCOMM01" or "TVCOMM02"), so that
// the checks behind the checksum are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/recordcommit.h"
#include "sheets/sheetrecords.h"
#include "tests/fuzz/fuzzfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const fs::path folder = fuzz::Folder() / "program";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const std::string sheets(2 * SheetRecord::kLength, 'S'), loops(16 * LoopRecord::kLength, 'L');
    fuzz::Put(folder / kSheetsFile, reinterpret_cast<const std::uint8_t *>(sheets.data()), sheets.size());
    fuzz::Put(folder / kLoopsFile, reinterpret_cast<const std::uint8_t *>(loops.data()), loops.size());
    std::string marker(reinterpret_cast<const char *>(data + 1), size - 1);
    if ((data[0] & 1) && marker.size() >= 8) {
        // the checksum of the version the marker names (either version)
        const std::uint64_t h = CommitMarkerChecksum(std::string_view(marker).substr(0, marker.size() - 8));
        std::memcpy(marker.data() + marker.size() - 8, &h, 8);
    }
    fuzz::Put(folder / kCommitMarker, reinterpret_cast<const std::uint8_t *>(marker.data()), marker.size());
    try {
        RecoverStudyFiles(folder);
    } catch (const RecordFileError &) {
        return 0;
    } catch (const fs::filesystem_error &) {
        return 0;
    }
    if (CommitPending(folder))
        __builtin_trap(); // a marker left in the way of every later change
    for (const auto &[file, was] :
         {std::pair{kSheetsFile, sheets.size()}, std::pair{kLoopsFile, loops.size()}}) {
        const auto now = fs::file_size(folder / file, ec);
        if (!ec && now > was + marker.size())
            __builtin_trap(); // grown beyond what the change carries
    }
    return 0;
}
