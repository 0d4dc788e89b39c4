// Fixture networks for the network tests and the benchmark: the section
// records of the levels' final section files (one level, end feed,
// intermediate feed) and pipe libraries, in memory or written to a folder.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/floorrecord.h"
#include "pipelib/tuberecord.h"
#include "platform/recordfile.h"
#include "tests/support/filebytes.h"

namespace tervan::test {

// "ANT/1  ", "  1/2  ", "  2/ANT": start right-aligned, end left-aligned.
inline std::string Section(const std::string &from, const std::string &to) {
    std::string s = from.size() < 3 ? std::string(3 - from.size(), ' ') + from : from;
    s += '/';
    s += to;
    if (to.size() < 3)
        s.append(3 - to.size(), ' ');
    return s;
}
inline std::string Node(int n) {
    return n == 0 ? "ANT" : std::to_string(n);
}

inline FloorRecord Riser(int no, const std::string &name, float length) {
    FloorRecord f;
    f.RecNo = f.SectionNo = static_cast<std::int16_t>(no);
    f.SectionName = name;
    f.Length = length;
    return f;
}
inline FloorRecord Body(int no, const std::string &name, float length, float flow, float drop) {
    FloorRecord f = Riser(no, name, length);
    f.Flow = flow;
    f.MaxLoopDrop = drop;
    f.LevelBody = 1;
    return f;
}

struct LevelData {
    float length = 3;  // the level's supply section, m
    float flow = 600;  // its loops' flow, l/h
    float drop = 1000; // its largest loop drop, mm water column
};

// The end-feed network of N levels: supply riser ANT, 1 .. N (the top
// section doubled, carrying the top level), return riser N .. 2N-2, ANT,
// then one 0.01 m body per level below the top (3N - 2 sections).
inline std::vector<FloorRecord> EndFeedNetwork(const std::vector<LevelData> &levels) {
    const int n = static_cast<int>(levels.size());
    std::vector<FloorRecord> out;
    for (int l = 1; l <= n; ++l) {
        const LevelData &s = levels[static_cast<size_t>(l - 1)];
        FloorRecord f = Riser(l, Section(Node(l - 1), Node(l)), s.length);
        f.LevelNo = static_cast<std::int16_t>(l);
        if (l == n) {
            f = Body(l, f.SectionName, 2 * s.length, s.flow, s.drop);
            f.LevelNo = static_cast<std::int16_t>(l);
        } else {
            f.TeesThrough = 1;
        }
        out.push_back(f);
    }
    int to = n;
    for (int i = n - 1; i >= 1; --i) {
        const int from = to;
        to = i > 1 ? from + 1 : 0;
        FloorRecord f = Riser(static_cast<int>(out.size()) + 1, Section(Node(from), Node(to)),
                              levels[static_cast<size_t>(i - 1)].length);
        f.TeesJunction = 1;
        out.push_back(f);
    }
    for (int l = 1; l <= n - 1; ++l) {
        const LevelData &s = levels[static_cast<size_t>(l - 1)];
        FloorRecord f = Body(static_cast<int>(out.size()) + 1, Section(Node(l), Node(2 * n - 1 - l)), 0.01f,
                             s.flow, s.drop);
        f.LevelNo = static_cast<std::int16_t>(l);
        f.TeesBranch = 1;
        out.push_back(f);
    }
    return out;
}

// The intermediate-feed network of three levels with the boiler on level 2:
// ANT/1, the top 1/2 (doubled, level 3), 2/ANT, the bodies of level 1 (its
// supply section's length + 0.01) and level 2.
inline std::vector<FloorRecord> InterFeedNetwork3(const std::vector<LevelData> &levels) {
    std::vector<FloorRecord> out;
    out.push_back(Riser(1, Section("ANT", "1"), levels[0].length));
    out.back().LevelNo = 2;
    out.push_back(Body(2, Section("1", "2"), 2 * levels[2].length, levels[2].flow, levels[2].drop));
    out.back().LevelNo = 3;
    out.push_back(Riser(3, Section("2", "ANT"), levels[0].length));
    out.back().TeesJunction = 1;
    out.push_back(Body(4, Section("1", "2"), levels[1].length + 0.01f, levels[0].flow, levels[0].drop));
    out.back().SectionNo = 2;
    out.back().LevelNo = 1;
    out.push_back(Body(5, Section("1", "2"), 0.01f, levels[1].flow, levels[1].drop));
    out.back().LevelNo = 2;
    out.back().TeesThrough = 2;
    return out;
}

// The network of one heated level: supply ANT/1, a 0.01 m body 1/2 with
// half the loops, return 2/ANT, and the longest loop's section 1/2 with
// the other half.
inline std::vector<FloorRecord> OneLevelNetwork(float supplyLength, float loopLength, float halfFlow,
                                                float drop) {
    std::vector<FloorRecord> out;
    out.push_back(Riser(1, Section("ANT", "1"), supplyLength));
    out.push_back(Body(2, Section("1", "2"), 0.01f, halfFlow, drop));
    out.push_back(Riser(3, Section("2", "ANT"), supplyLength));
    out.push_back(Body(4, Section("1", "2"), loopLength, halfFlow, drop));
    for (FloorRecord &f : out)
        f.LevelNo = 1;
    return out;
}

// An end-fed building of `n` equal levels whose return riser's sections
// carry the level they start on, as the levels' final file gives them (the
// riser diagram places each on its level), each level's loops its own
// sheet (level n: sheet n).
inline std::vector<FloorRecord> EndFeedBuilding(int n) {
    std::vector<FloorRecord> out = EndFeedNetwork(std::vector<LevelData>(static_cast<size_t>(n)));
    for (int i = n - 1; i >= 1; --i)
        out[static_cast<size_t>(n + (n - 1 - i))].LevelNo = static_cast<std::int16_t>(i + 1);
    for (FloorRecord &f : out)
        if (f.LevelBody != 0)
            f.LoopList = std::to_string(f.LevelNo);
    return out;
}

struct PipeData {
    std::string size;
    float inner = 0; // mm
    std::string material = "STEEL";
    float roughness = 0.045f;
};

inline std::vector<TubeRecord> Library(const std::vector<PipeData> &pipes) {
    std::vector<TubeRecord> out;
    for (size_t i = 0; i < pipes.size(); ++i) {
        TubeRecord t;
        t.Titlos = "Test pipes";
        t.RecordNumber = static_cast<std::int16_t>(i + 1);
        t.Material = pipes[i].material;
        t.NomiDiameter = pipes[i].size;
        t.InDiameter = pipes[i].inner;
        t.OutDiameter = pipes[i].inner + 4;
        t.PipeArea = static_cast<float>(3.14159265358979 / 4 * pipes[i].inner * pipes[i].inner);
        t.Roughness = pipes[i].roughness;
        out.push_back(t);
    }
    return out;
}

// Steel pipes of the usual sizes.
inline std::vector<PipeData> SteelPipes() {
    return {{"1/2\"", 16.0f}, {"3/4\"", 21.6f},   {"1\"", 27.2f}, {"1 1/4\"", 35.9f}, {"1 1/2\"", 41.8f},
            {"2\"", 53.0f},   {"2 1/2\"", 68.8f}, {"3\"", 80.8f}, {"4\"", 105.3f}};
}

inline std::vector<TubeRecord> SteelLibrary() {
    return Library(SteelPipes());
}

// The steel pipes with the large sizes of a building's main riser added
// (DN 125 to DN 400, inner diameters of medium-weight steel pipe), so that
// the flow of hundreds of levels finds a size.
inline std::vector<TubeRecord> LargeSteelLibrary() {
    std::vector<PipeData> pipes = SteelPipes();
    for (const PipeData &large : std::vector<PipeData>{{"DN125", 130.0f},
                                                       {"DN150", 155.4f},
                                                       {"DN200", 206.5f},
                                                       {"DN250", 260.4f},
                                                       {"DN300", 309.7f},
                                                       {"DN350", 339.6f},
                                                       {"DN400", 388.8f}})
        pipes.push_back(large);
    return Library(pipes);
}

template <class R>
void WriteRecordFile(const std::filesystem::path &path, const std::vector<R> &records) {
    std::filesystem::remove(path);
    RecordFile file(path, R::kLength);
    for (size_t i = 0; i < records.size(); ++i)
        file.write(static_cast<std::int32_t>(i + 1), records[i].ToRecord());
}

} // namespace tervan::test
