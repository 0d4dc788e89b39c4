#include "levels/floorrecord.h"

#include "platform/recordlayout.h"

#include <algorithm>
#include <cctype>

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
                                              .f32(&F::PumpFlow, 510)
                                              .f32(&F::PumpHead, 514)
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
const RecordLayout<FloorRecord> &FloorRecord::Layout() {
    return FloorLayout();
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

bool IsEmptyText(std::string_view text) {
    return text.empty() || text.front() == '\0' || text.find_first_not_of(' ') == std::string_view::npos;
}

std::string TrimmedText(std::string_view text) {
    if (!text.empty() && text.front() == '\0')
        return {};
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string StartNode(std::string_view sectionName) {
    return TrimmedText(sectionName.substr(0, std::min<size_t>(3, sectionName.size())));
}

std::string EndNode(std::string_view sectionName) {
    return TrimmedText(sectionName.size() > 3
                           ? sectionName.substr(sectionName.size() - std::min<size_t>(3, sectionName.size()))
                           : std::string_view());
}

std::string RightNode(std::string_view label) {
    std::string t = TrimmedText(label);
    if (t.size() < 3)
        t.insert(0, 3 - t.size(), ' ');
    return t;
}

std::string LeftNode(std::string_view label) {
    std::string t = TrimmedText(label);
    if (t.size() < 3)
        t.append(3 - t.size(), ' ');
    return t;
}

std::string SectionNameOf(std::string_view start, std::string_view end) {
    return RightNode(start) + "/" + LeftNode(end);
}

int NodeValue(std::string_view label) {
    const std::string t = TrimmedText(label);
    if (t.empty() || t.size() > 6)
        return 0;
    int v = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace tervan
