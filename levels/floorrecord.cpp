#include "levels/floorrecord.h"

#include "platform/recordlayout.h"

namespace tervan {

namespace {

// The reserved fields at 466 and from 520 on stay zero; the one at 296 blank.
const RecordLayout<FloorRecord> &FloorLayout() {
    using F = FloorRecord;
    static const RecordLayout<F> layout = RecordLayout<F>(F::kLength)
                                              .i16(&F::RecNo, 0)
                                              .i16(&F::LevelNo, 2)
                                              .text(&F::LoopList, 4, 200)
                                              .f32(&F::LevelLoad, 204)
                                              .f32(&F::LevelOutput, 208)
                                              .f32(&F::MaxLoopDrop, 212)
                                              .i16(&F::MaxDropSheet, 216)
                                              .text(&F::Subject, 218, 78)
                                              .text(&F::Reserved296, 296, 30)
                                              .i16(&F::SectionNo, 326)
                                              .text(&F::SectionName, 328, 7)
                                              .f32(&F::Elbows, 335)
                                              .f32(&F::Bends90, 339)
                                              .i16(&F::Valves, 343)
                                              .i16(&F::StraightRegValves, 345)
                                              .i16(&F::AngleRegValves, 347)
                                              .i16(&F::TeesBranch, 349)
                                              .i16(&F::TeesThrough, 351)
                                              .i16(&F::TeesCounterflow, 353)
                                              .i16(&F::TeesJunction, 355)
                                              .i16(&F::CheckValves, 357)
                                              .f32(&F::OtherDrop, 359)
                                              .f32(&F::OtherEqLength, 363)
                                              .i16(&F::PipeLibraryNo, 367)
                                              .text(&F::PipeMaterial, 369, 78)
                                              .text(&F::NominalDiameter, 447, 15)
                                              .f32(&F::InnerDiameter, 462)
                                              .f32(&F::Reserved466, 466)
                                              .f32(&F::Flow, 470)
                                              .f32(&F::Length, 474)
                                              .f32(&F::Velocity, 478)
                                              .f32(&F::Reynolds, 482)
                                              .f32(&F::FrictionFactor, 486)
                                              .f32(&F::SpecificResistance, 490)
                                              .f32(&F::PressureDrop, 494)
                                              .f32(&F::EndNodePressure, 498)
                                              .f32(&F::MeanTemp, 502)
                                              .f32(&F::ResultMark, 506)
                                              .f32(&F::TotalFlow, 510)
                                              .f32(&F::CalcAux, 514)
                                              .i16(&F::LevelBody, 518);
    return layout;
}

const RecordLayout<SheetNodeRecord> &NodeLayout() {
    using N = SheetNodeRecord;
    static const RecordLayout<N> layout = RecordLayout<N>(N::kLength)
                                              .i16(&N::RecNo, 0)
                                              .i16(&N::SheetNo, 2)
                                              .i16(&N::Reserved4, 4)
                                              .i16(&N::LevelNo, 6)
                                              .i16(&N::SupplyNode, 8)
                                              .i16(&N::ReturnNode, 10)
                                              .i16(&N::Flag12, 12)
                                              .f32(&N::LoopLoad, 14)
                                              .f32(&N::LoopFlow, 18)
                                              .f32(&N::LoopDrop, 22);
    return layout;
}

} // namespace

FloorRecord FloorRecord::FromRecord(const Record &r) {
    return FloorLayout().read(r);
}
Record FloorRecord::ToRecord() const {
    return FloorLayout().write(*this);
}
// GCC 12 takes the layout's text case, which this record never reaches, for a
// write past the record's end (a false -Warray-bounds when optimising).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
SheetNodeRecord SheetNodeRecord::FromRecord(const Record &r) {
    return NodeLayout().read(r);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
Record SheetNodeRecord::ToRecord() const {
    return NodeLayout().write(*this);
}

} // namespace tervan
