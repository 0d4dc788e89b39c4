// A program folder for the network window's tests: stored sheets with their
// loads and flows, the levels' final section file and pipe libraries.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "levels/floorrecord.h"
#include "levels/levelshandover.h"
#include "network/networkrecords.h"
#include "networkbuilder.h"
#include "tests/support/filebytes.h"
#include "sheets/sheetrecords.h"

namespace tervan::test {

struct SheetFigures {
    float load = 0; // kcal/h
    float flow = 0; // l/h
    std::string owner = {};
    std::string loopNo = {};
};

// "SHEETS.TMP" holding only the sheets' numbers, loads, flows, owners and
// loop numbers.
inline void WriteSheetFigures(const std::filesystem::path &dir, const std::vector<SheetFigures> &sheets) {
    std::vector<SheetRecord> records;
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetRecord r;
        r.SheetNo = static_cast<std::int16_t>(i + 1);
        r.Load = sheets[i].load;
        r.Flow = sheets[i].flow;
        r.Ownership = sheets[i].owner;
        r.LoopNo = sheets[i].loopNo;
        records.push_back(r);
    }
    WriteRecordFile(dir / kSheetsFile, records);
}

// A pipe library "NNNN.fvt" of the steel pipes under `title`, material `material`.
inline void WriteLibraryFile(const std::filesystem::path &dir, int number, const std::string &title,
                             const std::string &material = "STEEL",
                             std::vector<TubeRecord> pipes = SteelLibrary()) {
    for (TubeRecord &t : pipes) {
        t.Titlos = title;
        t.Material = material;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%04d.fvt", number);
    WriteRecordFile(dir / name, pipes);
}

// The records of a record file.
template <class R>
std::vector<R> ReadBack(const std::filesystem::path &path) {
    RecordFile f(path, R::kLength, RecordFile::Access::ReadOnly);
    std::vector<R> out;
    for (std::int32_t i = 1, n = f.count(); i <= n; ++i)
        out.push_back(R::FromRecord(f.read(i)));
    return out;
}

// The end-feed network of three levels with loads on the body sections.
inline std::vector<FloorRecord> ThreeLevelSections() {
    std::vector<FloorRecord> s = EndFeedNetwork({{3, 600, 1000}, {3.5f, 500, 900}, {4, 400, 800}});
    for (FloorRecord &f : s)
        if (f.LevelBody == 1)
            f.LevelLoad = f.Flow * 10;
    return s;
}

// A benchmark's study of `levels` levels in `dir`: the levels' hand-over
// (boiler below the lowest level, pump on the supply), each level's loads
// 6000 kcal/h and 600 l/h in "SHEETS.TMP", and a steel library large enough
// for a riser of hundreds of levels.  The caller writes the sections.
inline LevelsHandover WriteBenchStudy(const std::filesystem::path &dir, int levels) {
    LevelsHandover lv;
    lv.LevelCount = static_cast<std::int16_t>(levels);
    lv.BoilerLevel = -1;
    lv.PumpSide = "Go";
    lv.StudyTitle = "Bench";
    lv.SingleLevelNetwork = levels == 1;
    WriteSheetFigures(dir, std::vector<SheetFigures>(static_cast<size_t>(levels), SheetFigures{6000, 600}));
    WriteLibraryFile(dir, 1, "Bench", "STEEL", LargeSteelLibrary());
    return lv;
}

} // namespace tervan::test
