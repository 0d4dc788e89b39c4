// The sheets the benchmarks store: complete, calculated sheets of three
// sectional bodies, and the two work files of a study made of them.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetrecords.h"

namespace tervan::bench {

inline constexpr int kBodies = 3;

// A complete, calculated sheet of three sectional bodies that can be left.
inline SheetRecords BenchSheet(std::int16_t n) {
    SheetRecord s;
    s.SheetNo = n;
    s.Subject = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ";
    s.Ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
    s.LoopNo = std::to_string(n);
    s.TempDrop = 20;
    s.Pipe = "Φ16x1";
    s.Flow = 150;
    s.Velocity = 0.27f;
    s.SpecificResistance = 9.5f;
    s.LoopLength = 25;
    s.InletTemp = 85;
    s.Calculated = -1;
    s.Category = 1;
    s.Load = 3000;
    s.Output = 3060;
    std::array<LoopRecord, 8> loops;
    float tIn = 85;
    for (int r = 1; r <= 8; ++r) {
        LoopRecord &l = loops[static_cast<size_t>(r - 1)];
        l.SheetNo = n;
        l.Subject = s.Subject;
        l.Ownership = s.Ownership;
        l.LoopNo = s.LoopNo;
        l.Pipe = s.Pipe;
        l.Row = static_cast<std::int16_t>(r);
        if (r > kBodies)
            continue;
        l.Label = "Σ" + std::to_string(r);
        l.RoomTemp = 20;
        l.Load = 1000;
        l.TempIn = tIn;
        l.TempOut = tIn - 1000.0f / 150.0f;
        l.TempMean = (l.TempIn + l.TempOut) / 2;
        l.Factor = 60 / (l.TempMean - 20);
        l.EquivalentLoad = 1000 * l.Factor;
        l.Type = "II/905";
        l.Body = "II/905/12";
        l.BodyOutput = 1020;
        l.BodyLength = 0.6f;
        tIn = l.TempOut;
    }
    // the records as the window's store makes them, so that leaving the
    // sheet unchanged changes no byte
    LoopSheet sheet = FromRecords(s, std::vector<LoopRecord>(loops.begin(), loops.end()));
    return PrepareStore(sheet, true, {});
}

// The study files of `sheets` sheets written in one go, without water
// figures.
inline void WriteBenchStudy(const std::filesystem::path &folder, int sheets) {
    std::string sheetBytes, loopBytes;
    for (int n = 1; n <= sheets; ++n) {
        const SheetRecords r = BenchSheet(static_cast<std::int16_t>(n));
        sheetBytes += r.sheet.ToRecord().bytes();
        for (const LoopRecord &l : r.loops)
            loopBytes += l.ToRecord().bytes();
    }
    std::ofstream(folder / kSheetsFile, std::ios::binary) << sheetBytes;
    std::ofstream(folder / kLoopsFile, std::ios::binary) << loopBytes;
}

// A program folder for a study of `sheets` benchmark sheets: two loop
// pipes, the shipped category and designer files of `seed`, the classic
// category as the window's start-up restores it, and the study files.
inline void PrepareBenchFolder(const std::filesystem::path &folder, const std::filesystem::path &seed,
                               int sheets) {
    std::ofstream(folder / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                 "16x1\r\n\xD6"
                                                                 "18x1\r\n";
    for (const auto &e : std::filesystem::directory_iterator(seed))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            std::filesystem::copy_file(e.path(), folder / e.path().filename());
    std::filesystem::copy_file(folder / kBasicMaster, folder / kClassicCategoryFile);
    WriteBenchStudy(folder, sheets);
}

} // namespace tervan::bench
