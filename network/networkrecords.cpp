#include "network/networkrecords.h"

#include "platform/recordlayout.h"

namespace tervan {

namespace {

const RecordLayout<DataResRecord> &DataResLayout() {
    using D = DataResRecord;
    static const RecordLayout<D> layout = RecordLayout<D>(D::kLength)
                                              .i16(&D::RecordNo, 0)
                                              .i16(&D::SectionOrdinal, 2)
                                              .raw(&D::Reserved51, 4, 51)
                                              .text(&D::StudyTitle, 55, 78)
                                              .raw(&D::Reserved8, 133, 8)
                                              .text(&D::PipeMaterial, 141, 78)
                                              .f32(&D::MeanWaterTemp, 219)
                                              .i16(&D::PumpSideCode, 223)
                                              .i16(&D::RunFlagA, 225)
                                              .i16(&D::RunFlagB, 227)
                                              .i16(&D::PipeLibraryNumber, 229)
                                              .i16(&D::SectionTotal, 231)
                                              .f32(&D::MeanVelocity, 233)
                                              .i16(&D::LevelOrBodyCount, 237)
                                              .f32(&D::PumpFlow, 239)
                                              .f32(&D::PumpHead, 243)
                                              .f32(&D::UnitFactor, 247)
                                              .text(&D::SectionName, 251, 7)
                                              .f32(&D::Flow, 258)
                                              .f32(&D::Length, 262)
                                              .f32(&D::Elbows, 266)
                                              .f32(&D::Bends90, 270)
                                              .i16(&D::Valves, 274)
                                              .i16(&D::StraightRegValves, 276)
                                              .i16(&D::AngleRegValves, 278)
                                              .i16(&D::TeesBranching, 280)
                                              .i16(&D::TeesPassage, 282)
                                              .i16(&D::TeesCounterflow, 284)
                                              .i16(&D::TeesConfluence, 286)
                                              .i16(&D::NonReturnValves, 288)
                                              .f32(&D::OtherDrop, 290)
                                              .f32(&D::OtherDropLength, 294)
                                              .raw(&D::PipeSize, 298, 15)
                                              .f32(&D::Velocity, 313)
                                              .f32(&D::CrossSection, 317)
                                              .f32(&D::InnerDiameter, 321)
                                              .f32(&D::Reynolds, 325)
                                              .f32(&D::Lambda, 329)
                                              .f32(&D::SpecificResistance, 333)
                                              .f32(&D::SectionDrop, 337)
                                              .i16(&D::ExtraFittings, 341)
                                              .f32(&D::RemainingHead, 343)
                                              .f32(&D::BodyDrop, 347);
    return layout;
}

const RecordLayout<StatistRecord> &StatistLayout() {
    using S = StatistRecord;
    static const RecordLayout<S> layout = RecordLayout<S>(S::kLength)
                                              .i16(&S::EntryNo, 0)
                                              .text(&S::Material, 139, 78)
                                              .text(&S::NomiDiameter, 217, 12)
                                              .f32(&S::InDiameter, 229)
                                              .f32(&S::TotalLength, 233)
                                              .f32(&S::WaterVolume, 237)
                                              .f32(&S::Elbows, 241)
                                              .f32(&S::Bends90, 245)
                                              .f32(&S::Valves, 249)
                                              .f32(&S::StraightRegValves, 253)
                                              .f32(&S::AngleRegValves, 257)
                                              .f32(&S::NonReturnValves, 261);
    return layout;
}

} // namespace

DataResRecord DataResRecord::FromRecord(const Record &r) {
    return DataResLayout().read(r);
}
Record DataResRecord::ToRecord() const {
    return DataResLayout().write(*this);
}
StatistRecord StatistRecord::FromRecord(const Record &r) {
    return StatistLayout().read(r);
}
Record StatistRecord::ToRecord() const {
    return StatistLayout().write(*this);
}

} // namespace tervan
