#include "sheets/sheetrecords.h"

namespace tervan {

SheetRecord SheetRecord::FromRecord(const Record &r) {
    SheetRecord s;
    s.SheetNo = r.i16(0);
    s.Subject = r.text(2, 78);
    s.Ownership = r.text(80, 30);
    s.LoopNo = r.text(110, 30);
    s.TempDrop = r.f32(140);
    s.Pipe = r.text(144, 8);
    s.Flow = r.f32(152);
    s.Velocity = r.f32(156);
    s.SpecificResistance = r.f32(160);
    s.LoopLength = r.f32(164);
    s.InletTemp = r.f32(168);
    s.OtherRes = r.f32(172);
    s.Calculated = r.f32(176);
    s.Category = r.f32(180);
    s.Load = r.f32(184);
    s.Output = r.f32(188);
    s.Water = r.f32(192);
    return s;
}

Record SheetRecord::ToRecord() const {
    Record r(kLength);
    r.setI16(0, SheetNo);
    r.setText(2, 78, Subject);
    r.setText(80, 30, Ownership);
    r.setText(110, 30, LoopNo);
    r.setF32(140, TempDrop);
    r.setText(144, 8, Pipe);
    r.setF32(152, Flow);
    r.setF32(156, Velocity);
    r.setF32(160, SpecificResistance);
    r.setF32(164, LoopLength);
    r.setF32(168, InletTemp);
    r.setF32(172, OtherRes);
    r.setF32(176, Calculated);
    r.setF32(180, Category);
    r.setF32(184, Load);
    r.setF32(188, Output);
    r.setF32(192, Water);
    return r;
}

LoopRecord LoopRecord::FromRecord(const Record &r) {
    LoopRecord l;
    l.SheetNo = r.i16(0);
    l.Subject = r.text(2, 78);
    l.Ownership = r.text(80, 30);
    l.LoopNo = r.text(163, 30);
    l.Pipe = r.text(193, 8);
    l.Row = r.i16(201);
    l.Label = r.text(203, 5);
    l.RoomTemp = r.f32(208);
    l.Load = r.f32(212);
    l.TempIn = r.f32(216);
    l.TempOut = r.f32(220);
    l.TempMean = r.f32(224);
    l.Factor = r.f32(228);
    l.EquivalentLoad = r.f32(232);
    l.Type = r.text(236, 15);
    l.Body = r.text(251, 15);
    l.BodyOutput = r.f32(266);
    l.BodySurface = r.f32(270);
    l.BodyLength = r.f32(274);
    l.TypeWater = r.f32(278);
    return l;
}

Record LoopRecord::ToRecord() const {
    Record r(kLength);   // reserved fields stay zero bytes
    r.setI16(0, SheetNo);
    r.setText(2, 78, Subject);
    r.setText(80, 30, Ownership);
    r.setText(163, 30, LoopNo);
    r.setText(193, 8, Pipe);
    r.setI16(201, Row);
    r.setText(203, 5, Label);
    r.setF32(208, RoomTemp);
    r.setF32(212, Load);
    r.setF32(216, TempIn);
    r.setF32(220, TempOut);
    r.setF32(224, TempMean);
    r.setF32(228, Factor);
    r.setF32(232, EquivalentLoad);
    r.setText(236, 15, Type);
    r.setText(251, 15, Body);
    r.setF32(266, BodyOutput);
    r.setF32(270, BodySurface);
    r.setF32(274, BodyLength);
    r.setF32(278, TypeWater);
    return r;
}

} // namespace tervan

namespace tervan {

void RewriteSubject(const std::filesystem::path &folder, const std::string &subject) {
    auto setSubject = [&](std::int32_t, Record &r) {
        r.setText(2, 78, subject);
        return true;
    };
    RewriteRecordFile(folder / kSheetsFile, SheetRecord::kLength, "~SHEETS.TMP", setSubject);
    RewriteRecordFile(folder / kLoopsFile, LoopRecord::kLength, "~LOOPS.TMP", setSubject);
}

std::int32_t MarkSheetCalculated(const std::filesystem::path &folder, std::int32_t sheet) {
    RecordFile f(folder / kSheetsFile, SheetRecord::kLength);
    const std::int32_t count = f.count();
    if (sheet >= 1 && sheet <= count + 1) {
        Record r(SheetRecord::kLength);
        f.read(sheet, r);
        r.setF32(SheetRecord::kCalculatedOffset, -1.0f);
        f.write(sheet, r);
    }
    return f.count();
}

} // namespace tervan
