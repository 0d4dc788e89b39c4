/*
 * Deletes and reads the level file and the work files built from it. Every deletion goes through
 * RemoveIfPresent, which first settles any deferred flush for the file and treats a missing file
 * as done; ReadLevels splits the level file into fixed-length records.
 */
#include "levels/levelfiles.h"

#include <system_error>

#include "platform/recordfile.h"

namespace tervan {

namespace fs = std::filesystem;

void RemoveIfPresent(const fs::path &path) {
    // a removal is a change: a copy of the study not yet flushed is first
    SettleDeferredFlushFor(path.parent_path(), path.filename().string());
    std::error_code ec;
    fs::remove(path, ec);
    // Only a file already gone is accepted; any other removal error stops with a throw.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw RecordFileError("cannot delete " + path.string() + ": " + ec.message());
}

void KillFloorWorkFiles(const fs::path &folder) {
    // The first failure propagates, so the files after it in the list stay.
    for (const char *name : kFloorWorkFiles)
        RemoveIfPresent(folder / name);
}

void DiscardLevelsAndNetwork(const fs::path &folder, std::span<const char *const> networkFiles) {
    // every file that can go goes; the first failure is told afterwards
    std::string failure;
    // Each failure is caught so the remaining files are still tried; only the first message is
    // kept.
    auto remove = [&](const char *name) {
        try {
            RemoveIfPresent(folder / name);
        } catch (const RecordFileError &e) {
            if (failure.empty())
                failure = e.what();
        }
    };
    remove(kFloorsFile);
    for (const char *name : kLevelNetworkFiles)
        remove(name);
    for (const char *name : networkFiles)
        remove(name);
    if (!failure.empty())
        throw RecordFileError(failure);
}

void TidyLevelFile(const fs::path &folder) {
    const fs::path path = folder / kFloorsFile;
    std::error_code ec;
    // Only an existing regular file whose size reads as zero without error is deleted; a size that
    // cannot be read leaves it.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        RemoveIfPresent(path);
}

std::vector<FloorRecord> ReadLevels(const fs::path &folder) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    const std::string bytes = file.readAll();
    std::vector<FloorRecord> levels;
    // Integer division drops a trailing partial record: a file two and a half records long gives
    // two levels.
    const size_t n = bytes.size() / FloorRecord::kLength;
    levels.reserve(n);
    Record r(FloorRecord::kLength);
    for (size_t i = 0; i < n; ++i) {
        r.bytes().assign(bytes, i * FloorRecord::kLength, FloorRecord::kLength);
        levels.push_back(FloorRecord::FromRecord(r));
    }
    return levels;
}

} // namespace tervan
