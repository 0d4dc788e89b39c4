#include "sheets/sheetrecords.h"

#include "platform/recordlayout.h"

namespace tervan {

namespace {

const RecordLayout<SheetRecord> &SheetLayout() {
    static const RecordLayout<SheetRecord> layout =
        RecordLayout<SheetRecord>(SheetRecord::kLength)
            .i16(&SheetRecord::SheetNo, 0)
            .text(&SheetRecord::Subject, 2, 78)
            .text(&SheetRecord::Ownership, 80, 30)
            .text(&SheetRecord::LoopNo, 110, 30)
            .f32(&SheetRecord::TempDrop, 140)
            .text(&SheetRecord::Pipe, 144, 8)
            .f32(&SheetRecord::Flow, 152)
            .f32(&SheetRecord::Velocity, 156)
            .f32(&SheetRecord::SpecificResistance, 160)
            .f32(&SheetRecord::LoopLength, 164)
            .f32(&SheetRecord::InletTemp, 168)
            .f32(&SheetRecord::OtherRes, 172)
            .f32(&SheetRecord::Calculated, SheetRecord::kCalculatedOffset)
            .f32(&SheetRecord::Category, 180)
            .f32(&SheetRecord::Load, 184)
            .f32(&SheetRecord::Output, 188)
            .f32(&SheetRecord::Water, 192);
    return layout;
}

// The reserved fields at 110 (53 bytes) and 282 (16 bytes) stay zero.
const RecordLayout<LoopRecord> &LoopLayout() {
    static const RecordLayout<LoopRecord> layout =
        RecordLayout<LoopRecord>(LoopRecord::kLength)
            .i16(&LoopRecord::SheetNo, 0)
            .text(&LoopRecord::Subject, 2, 78)
            .text(&LoopRecord::Ownership, 80, 30)
            .text(&LoopRecord::LoopNo, 163, 30)
            .text(&LoopRecord::Pipe, 193, 8)
            .i16(&LoopRecord::Row, 201)
            .text(&LoopRecord::Label, 203, 5)
            .f32(&LoopRecord::RoomTemp, 208)
            .f32(&LoopRecord::Load, 212)
            .f32(&LoopRecord::TempIn, 216)
            .f32(&LoopRecord::TempOut, 220)
            .f32(&LoopRecord::TempMean, 224)
            .f32(&LoopRecord::Factor, 228)
            .f32(&LoopRecord::EquivalentLoad, 232)
            .text(&LoopRecord::Type, 236, 15)
            .text(&LoopRecord::Body, 251, 15)
            .f32(&LoopRecord::BodyOutput, 266)
            .f32(&LoopRecord::BodySurface, 270)
            .f32(&LoopRecord::BodyLength, 274)
            .f32(&LoopRecord::TypeWater, 278);
    return layout;
}

} // namespace

SheetRecord SheetRecord::FromRecord(const Record &r) { return SheetLayout().read(r); }
Record SheetRecord::ToRecord() const { return SheetLayout().write(*this); }
LoopRecord LoopRecord::FromRecord(const Record &r) { return LoopLayout().read(r); }
Record LoopRecord::ToRecord() const { return LoopLayout().write(*this); }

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
