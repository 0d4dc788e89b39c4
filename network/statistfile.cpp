/*
 * Reads the pipe statistics file from the program folder into records, one per whole fixed-length
 * record, and reports a missing file as no statistics.
 */
#include "network/statistfile.h"

#include "foundation/files.h"

namespace tervan {

std::optional<std::vector<StatistRecord>> ReadStatistics(const std::filesystem::path &folder) {
    const std::filesystem::path path = folder / kStatistFile;
    std::error_code ec;
    // A dangling link still counts as present and is opened rather than reported missing.
    if (!FileExists(path) && !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return std::nullopt;
    RecordFile file(path, StatistRecord::kLength, RecordFile::Access::ReadOnly);
    const std::string bytes = file.readAll();
    std::vector<StatistRecord> out;
    out.reserve(bytes.size() / StatistRecord::kLength);
    Record r(StatistRecord::kLength);
    // The bound drops a trailing partial record: 2.5 records of bytes yield 2.
    for (size_t at = 0; at + StatistRecord::kLength <= bytes.size(); at += StatistRecord::kLength) {
        r.bytes().assign(bytes, at, StatistRecord::kLength);
        out.push_back(StatistRecord::FromRecord(r));
    }
    return out;
}

} // namespace tervan
