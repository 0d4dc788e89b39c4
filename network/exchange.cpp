#include "network/exchange.h"

#include "foundation/text.h"
#include "platform/cp1253.h"
#include "platform/recordlayout.h"

namespace tervan {

void SetSectionResults(FloorRecord &section, const DataResRecord &result, std::int16_t pipeLibraryNumber,
                       const std::string &pipeMaterial) {
    section.PipeLibraryNo = pipeLibraryNumber;
    section.PipeMaterial = pipeMaterial;
    section.NominalDiameter = cp1253::Decode(result.PipeSize);
    section.InnerDiameter = result.InnerDiameter;
    section.Flow = result.Flow;
    section.Velocity = result.Velocity;
    section.Reynolds = result.Reynolds;
    section.FrictionFactor = result.Lambda;
    section.SpecificResistance = result.SpecificResistance;
    section.PressureDrop = result.SectionDrop;
    section.EndNodePressure = result.RemainingHead;
    section.MeanTemp = result.MeanWaterTemp;
    section.ResultMark = -1.0f;
    section.PumpFlow = result.PumpFlow;
    section.PumpHead = result.PumpHead;
}

namespace {

// every result field, the library number to the pump head, at its offset
const RecordLayout<FloorRecord> &ResultFields() {
    using F = FloorRecord;
    static const RecordLayout<F> results = F::Layout().part(
        {&F::PipeLibraryNo, &F::PipeMaterial, &F::NominalDiameter, &F::InnerDiameter, &F::Reserved466,
         &F::Flow, &F::Length, &F::Velocity, &F::Reynolds, &F::FrictionFactor, &F::SpecificResistance,
         &F::PressureDrop, &F::EndNodePressure, &F::MeanTemp, &F::ResultMark, &F::PumpFlow, &F::PumpHead});
    return results;
}

} // namespace

RecordLayout<FloorRecord>::Span SectionResultBytes() {
    static const RecordLayout<FloorRecord>::Span span = ResultFields().span();
    return span;
}

void PutSectionResults(const FloorRecord &section, std::string &image, size_t offset) {
    // the bytes between the fields zero, as in a whole record
    const auto [from, to] = SectionResultBytes();
    const Record bytes = ResultFields().write(section);
    image.replace(offset + from, to - from, bytes.bytes(), from, to - from);
}

void PutSectionResults(const FloorRecord &section, char *record) {
    const auto [from, to] = SectionResultBytes();
    const Record bytes = ResultFields().write(section);
    bytes.bytes().copy(record + from, to - from, from);
}

FloorRecord MergedLevelSection(const std::vector<FloorRecord> &fourSections, const DataResRecord &first,
                               std::int16_t pipeLibraryNumber, const std::string &pipeMaterial,
                               const SingleLevelTotals &totals, const std::string &studyTitle) {
    FloorRecord m = fourSections.size() >= 4 ? fourSections[3] : FloorRecord{};
    SetSectionResults(m, first, pipeLibraryNumber, pipeMaterial);
    m.EndNodePressure = 0;
    m.RecNo = 1;
    m.LevelNo = 1;
    m.LoopList = totals.AllLoopsList;
    m.LevelLoad = totals.AllLoopsLoad;
    m.LevelOutput = totals.AllLoopsOutput;
    m.MaxLoopDrop = totals.MaxLoopPressure;
    m.MaxDropSheet = totals.MaxLoopSheet;
    m.Subject = studyTitle;
    m.SectionNo = 1;
    m.SectionName = "ANT/ANT";
    m.TeesBranch = m.TeesThrough = m.TeesCounterflow = m.TeesJunction = 0;
    const float levelLength = fourSections.size() >= 4 ? fourSections[3].Length : 0.0f;
    m.Length = levelLength + first.Length;
    m.LevelBody = 1;
    return m;
}

std::string TableSize(const DataResRecord &section) {
    return TrimBlanks(cp1253::Decode(section.PipeSize));
}

std::string PumpFlowText(float pumpFlow, const Separators &seps) {
    return FormatPattern(static_cast<double>(pumpFlow) * 1.1, 1, false, seps);
}

std::string PumpHeadText(float pumpHeadMm, const Separators &seps) {
    return FormatPattern(static_cast<double>(pumpHeadMm) / 1000.0 * 1.1, 1, false, seps);
}

} // namespace tervan
