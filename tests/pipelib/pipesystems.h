// Pipe systems for the pipe window tests: entries "DN1" ... of steel.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pipelib/tuberecord.h"

namespace tervan::test {

// `count` entries "DN1" ... of a system titled `title`.
inline std::vector<TubeRecord> Entries(const std::string &title, int count) {
    std::vector<TubeRecord> out;
    for (int i = 1; i <= count; ++i) {
        TubeRecord t;
        t.Titlos = title;
        t.RecordNumber = static_cast<std::int16_t>(i);
        t.Material = "ΧΑΛΥΒΑΣ";
        t.NomiDiameter = "DN" + std::to_string(i);
        t.OutDiameter = 20.0f + float(i);
        t.InDiameter = 15.0f + float(i);
        t.PipeArea = 200.0f + float(i);
        t.Weight = 1.5f;
        t.Roughness = 0.045f;
        t.SpecGrav = 7850;
        out.push_back(t);
    }
    return out;
}

// A system of `count` such entries in file `p`.
inline void WriteSystem(const std::filesystem::path &p, const std::string &title, int count) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const TubeRecord &t : Entries(title, count))
        out << t.ToRecord().bytes();
}

} // namespace tervan::test
