// Small study folders for the boiler room's tests: sheets with their water,
// pipe totals and section files written through the records' own layouts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "boilerroom/equipment.h"
#include "levels/floorrecord.h"
#include "levels/levelfiles.h"
#include "network/networkrecords.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"

namespace tervan::test {

inline void WriteSheetsWater(const std::filesystem::path &folder, const std::vector<float> &water) {
    RecordFile f(folder / kSheetsFile, SheetRecord::kLength);
    std::int32_t n = 0;
    for (float w : water) {
        SheetRecord s;
        s.SheetNo = static_cast<std::int16_t>(++n);
        s.Water = w;
        f.write(n, s.ToRecord());
    }
}

struct PipeTotal {
    float diameter; // mm
    float length;   // m
};

inline void WriteStatist(const std::filesystem::path &folder, const std::vector<PipeTotal> &pipes) {
    RecordFile f(folder / kStatistFile, StatistRecord::kLength);
    std::int32_t n = 0;
    for (const PipeTotal &p : pipes) {
        StatistRecord s;
        s.EntryNo = static_cast<std::int16_t>(++n);
        s.InDiameter = p.diameter;
        s.TotalLength = p.length;
        f.write(n, s.ToRecord());
    }
}

// A calculated section: name, length, flow, velocity, pipe, drop, pressure
// left at its end.
inline FloorRecord Section(int no, const std::string &name, float length, float flow = 0, float velocity = 0,
                           const std::string &pipe = "", float drop = 0, float left = 0) {
    FloorRecord r;
    r.RecNo = static_cast<std::int16_t>(no);
    r.SectionNo = static_cast<std::int16_t>(no);
    r.SectionName = name;
    r.Length = length;
    r.Flow = flow;
    r.Velocity = velocity;
    r.NominalDiameter = pipe;
    r.PressureDrop = drop;
    r.EndNodePressure = left;
    r.ResultMark = -1.0f;
    return r;
}

inline void WriteSections(const std::filesystem::path &file, const std::vector<FloorRecord> &sections) {
    RecordFile f(file, FloorRecord::kLength);
    std::int32_t n = 0;
    for (const FloorRecord &s : sections)
        f.write(++n, s.ToRecord());
}

// What the network hands the boiler room of the two-level example the
// boiler-room tests open: 45.000 kcal/h, the pump's 2,5 m³/h and 3 m, 70 °C,
// the boiler on level 1, the pump on the supply.
inline BoilerRoomInputs TwoLevelInputs(const std::string &subject, const std::string &designer) {
    BoilerRoomInputs in;
    in.LoadText = "45.000,00";
    in.CirculatorFlow = 2.5f;
    in.CirculatorHead = 3000;
    in.MeanWaterTemp = 70;
    in.LevelCount = 2;
    in.BoilerLevel = 1;
    in.PumpSide = "Go";
    in.StudyTitle = subject;
    in.DesignerName = designer;
    return in;
}

// The sixteen equipment texts of that example with Greek separators, over
// the tests' work files of 50 l of loop water and two pipe totals of 20 m
// (WriteSheetsWater {30.5, 19.5}, WriteStatist {{20, 50}, {20, 50}}).
inline const std::vector<std::string> kTwoLevelEquipmentTexts = {"45.000",
                                                                 "60.000",
                                                                 "6,67",
                                                                 "2,8",
                                                                 "3,3",
                                                                 "208,02",
                                                                 "70,0",
                                                                 "0,02280",
                                                                 "0,7",
                                                                 "1,4",
                                                                 "16,3",
                                                                 "18",
                                                                 "1,31",
                                                                 "3/4 inch  - 2.2 bar",
                                                                 "22 x 22 cm / Φ250 mm",
                                                                 "1,00 m x 2,00 m x 1,00 m"};

} // namespace tervan::test
