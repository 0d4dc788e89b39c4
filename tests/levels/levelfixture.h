// Small studies for the level tests: sheets with the figures the level sums
// read, and level files written record by record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "levels/floorrecord.h"
#include "levels/levelfiles.h"
#include "tests/levels/levelrecords.h"
#include "platform/recordfile.h"
#include "tests/support/filebytes.h"
#include "tests/support/storedstudy.h"

namespace tervan::test {

struct LoopSpec {
    float load = 1000;
    float output = 1100;
    float flow = 50;
    float r = 10;   // specific pressure drop, mm water column per m
    float len = 20; // loop length, m
    float e = 2;    // special resistances, m
    int bodies = 2;
    std::string subject = "ΜΕΛΕΤΗ";
};

inline void WriteLoops(const std::filesystem::path &folder, const std::vector<LoopSpec> &loops) {
    std::vector<StoredSheetSpec> specs;
    for (const LoopSpec &l : loops) {
        StoredSheetSpec s;
        s.sheet.Subject = l.subject;
        s.sheet.Load = l.load;
        s.sheet.Output = l.output;
        s.sheet.Flow = l.flow;
        s.sheet.SpecificResistance = l.r;
        s.sheet.LoopLength = l.len;
        s.sheet.OtherRes = l.e;
        for (int b = 0; b < l.bodies; ++b) {
            StoredBody body;
            body.label = "A" + std::to_string(b + 1);
            s.bodies.push_back(body);
        }
        specs.push_back(s);
    }
    WriteStudy(folder, specs);
}

// `n` loops of drop figures that all differ, rising with the sheet number.
inline std::vector<LoopSpec> RisingLoops(int n) {
    std::vector<LoopSpec> loops(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        loops[static_cast<size_t>(i)].load = 1000.f + 10.f * static_cast<float>(i);
        loops[static_cast<size_t>(i)].len = 10.f + static_cast<float>(i);
    }
    return loops;
}

// A level record as the levels window stores it: numbered n, the default
// section name, a length and a through tee below the top.
inline FloorRecord Level(int n, const std::string &list, float length = 3.f) {
    FloorRecord f;
    f.RecNo = f.LevelNo = f.SectionNo = static_cast<std::int16_t>(n);
    f.LoopList = list;
    f.SectionName =
        n == 1 ? SectionNameOf("ANT", "1") : SectionNameOf(std::to_string(n - 1), std::to_string(n));
    f.Length = length;
    f.Subject = "ΜΕΛΕΤΗ";
    return f;
}

inline void WriteLevels(const std::filesystem::path &folder, const std::vector<FloorRecord> &levels) {
    std::filesystem::remove(folder / kFloorsFile);
    for (size_t i = 0; i < levels.size(); ++i)
        WriteLevel(folder, static_cast<std::int16_t>(i + 1), levels[i]);
}

inline StoredBody Body(const std::string &label) {
    StoredBody b;
    b.label = label;
    return b;
}

template <class R>
std::vector<R> ReadAs(const std::filesystem::path &path) {
    RecordFile f(path, R::kLength, RecordFile::Access::ReadOnly);
    std::vector<R> out;
    for (std::int32_t i = 1; i <= f.count(); ++i)
        out.push_back(R::FromRecord(f.read(i)));
    return out;
}

} // namespace tervan::test
