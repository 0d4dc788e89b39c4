// The level file "UNARFLOORS.TMP" record by record, for the tests and the
// benchmarks that make a study's levels or look at one level: the program
// itself reads the file whole (ReadLevels) and writes it through its
// documents.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "levels/floorrecord.h"
#include "levels/levelfiles.h"
#include "platform/recordfile.h"

namespace tervan {

// The number of levels: whole records of the level file (0 when missing).
inline std::int16_t LevelFileCount(const std::filesystem::path &folder) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    return static_cast<std::int16_t>(std::min<std::int32_t>(file.count(), 32767));
}

// Level record n; empty beyond the end of the file.
inline std::optional<FloorRecord> ReadLevel(const std::filesystem::path &folder, std::int16_t n) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength, RecordFile::Access::ReadOnly);
    Record r(FloorRecord::kLength);
    if (n < 1 || !file.read(n, r))
        return std::nullopt;
    return FloorRecord::FromRecord(r);
}

// Writes level record n; beyond the end the file grows, records skipped
// staying never written (zero bytes).
inline void WriteLevel(const std::filesystem::path &folder, std::int16_t n, const FloorRecord &rec) {
    RecordFile file(folder / kFloorsFile, FloorRecord::kLength);
    file.writeLeavingGap(n, rec.ToRecord());
    file.sync();
}

} // namespace tervan
