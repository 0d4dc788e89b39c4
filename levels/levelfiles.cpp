#include "levels/levelfiles.h"

#include <system_error>

#include "platform/recordfile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

std::function<void(const fs::path &)> &BeforeRename() {
    static std::function<void(const fs::path &)> hook;
    return hook;
}

void RunBeforeRename(const fs::path &path) {
    if (BeforeRename())
        BeforeRename()(path);
}

} // namespace

void SetBeforeRenameHookForTest(std::function<void(const fs::path &)> hook) {
    BeforeRename() = std::move(hook);
}

void RemoveIfPresent(const fs::path &path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw RecordFileError("cannot delete " + path.string() + ": " + ec.message());
}

void KillFloorWorkFiles(const fs::path &folder) {
    for (const char *name : kFloorWorkFiles)
        RemoveIfPresent(folder / name);
}

void DiscardLevelsAndNetwork(const fs::path &folder, LevelsState &state,
                             std::span<const char *const> networkFiles) {
    // every file that can go goes; the first failure is told afterwards
    std::string failure;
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
    state.LevelDataExist = false;
    if (!failure.empty())
        throw RecordFileError(failure);
}

std::int16_t LevelFileCount(const fs::path &folder) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    return static_cast<std::int16_t>(std::min<std::int32_t>(file.count(), 32767));
}

std::int16_t TidyLevelFile(const fs::path &folder) {
    const fs::path path = folder / kFloorsFile;
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        RemoveIfPresent(path);
    return LevelFileCount(folder);
}

std::vector<FloorRecord> ReadLevels(const fs::path &folder) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    const std::string bytes = file.readAll();
    std::vector<FloorRecord> levels;
    const size_t n = bytes.size() / FloorRecord::kLength;
    levels.reserve(n);
    Record r(FloorRecord::kLength);
    for (size_t i = 0; i < n; ++i) {
        r.bytes().assign(bytes, i * FloorRecord::kLength, FloorRecord::kLength);
        levels.push_back(FloorRecord::FromRecord(r));
    }
    return levels;
}

std::optional<FloorRecord> ReadLevel(const fs::path &folder, std::int16_t n) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    Record r(FloorRecord::kLength);
    if (n < 1 || !file.read(n, r))
        return std::nullopt;
    return FloorRecord::FromRecord(r);
}

void WriteLevel(const fs::path &folder, std::int16_t n, const FloorRecord &rec) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength);
    file.writeLeavingGap(n, rec.ToRecord());
    file.sync();
}

void WriteRecordsFile(const fs::path &path, const std::vector<Record> &records) {
    const fs::path tmp = ScratchPath(path);
    WriteFlushedFile(tmp, records.empty() ? 1 : records.front().size(), [&](RecordFile &out) {
        std::string image;
        for (const Record &r : records)
            image += r.bytes();
        if (!image.empty())
            out.writeRun(1, image);
    });
    try {
        RunBeforeRename(path);
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
    ReplaceFile(tmp, path);
}

} // namespace tervan
