#include "levels/floorsums.h"

#include <algorithm>

#include "foundation/text.h"
#include "foundation/wholenumbers.h"

namespace tervan {

StudySheets StudySheets::Read(const std::filesystem::path &folder) {
    StudySheets study;
    study.sheets = ReadStoredSheets(folder);
    study.loopRows.reserve(study.sheets.size() * 8);
    EachStoredLoop(folder, [&](const Record &r) {
        study.loopRows.push_back({LoopRecord::Get(r, &LoopRecord::SheetNo),
                                  !TrimmedText(LoopRecord::Raw(r, &LoopRecord::Label)).empty()});
    });
    return study;
}

StudySheets StudySheets::Of(std::vector<SheetRecord> sheets, const std::vector<LoopRecord> &loops) {
    StudySheets study;
    study.sheets = std::move(sheets);
    study.loopRows.reserve(loops.size());
    for (const LoopRecord &l : loops)
        study.loopRows.push_back({l.SheetNo, !TrimmedText(l.Label).empty()});
    return study;
}

void StudySheets::index() const {
    if (indexed_ && indexedSheets_ == sheets.size() && indexedRows_ == loopRows.size())
        return;
    byNumber_.clear();
    bodies_.clear();
    for (size_t i = 0; i < sheets.size(); ++i)
        byNumber_[sheets[i].SheetNo].push_back(i);
    // a row counts for its sheet unless a row of a later sheet came before it
    // (the count of a sheet stops at the first row of a later sheet)
    int highest = -32769;
    for (const LoopRow &row : loopRows) {
        highest = std::max<int>(highest, row.sheet);
        if (row.hasBody && row.sheet >= highest)
            ++bodies_[row.sheet];
    }
    indexed_ = true;
    indexedSheets_ = sheets.size();
    indexedRows_ = loopRows.size();
}

const std::vector<size_t> &StudySheets::RecordsOf(std::int16_t sheet) const {
    static const std::vector<size_t> none;
    index();
    const auto found = byNumber_.find(sheet);
    return found == byNumber_.end() ? none : found->second;
}

std::int16_t StudySheets::BodiesOf(std::int16_t sheet) const {
    index();
    const auto found = bodies_.find(sheet);
    return found == bodies_.end() ? 0 : found->second;
}

std::vector<std::int16_t> ParseCommaList(std::string_view list, const Separators &seps) {
    std::string text(list);
    if (text.empty() || text.back() != ',')
        text += ',';
    std::vector<std::int16_t> numbers;
    std::string piece;
    for (char c : text) {
        if (c != ',') {
            piece += c;
            continue;
        }
        numbers.push_back(FloatToInt16(ParseNumber(piece, seps)).value_or(0));
        piece.clear();
    }
    return numbers;
}

std::string JoinCommaList(const std::vector<std::int16_t> &numbers) {
    std::string out;
    for (std::int16_t n : numbers) {
        if (!out.empty())
            out += ',';
        out += std::to_string(n);
    }
    return out;
}

std::int16_t GetSheetLoopData(const StudySheets &study, std::int16_t sheet) {
    return study.BodiesOf(sheet);
}

float LoopDrop(const StudySheets &study, const SheetRecord &sheet) {
    const float r = sheet.SpecificResistance;
    const std::int16_t n = GetSheetLoopData(study, sheet.SheetNo);
    const float rl = r * sheet.LoopLength; // single by single stays single
    const float er = sheet.OtherRes * r;
    const double bodies = (2.0 * n + 13.5) * static_cast<double>(r);
    return static_cast<float>(static_cast<double>(rl) + bodies + static_cast<double>(er));
}

SheetSums SumSheetsData(const StudySheets &study, std::string_view list) {
    SheetSums sums;
    for (std::int16_t entry : ParseCommaList(list)) {
        for (size_t at : study.RecordsOf(entry)) {
            const SheetRecord &s = study.sheets[at];
            sums.load += s.Load;
            sums.output += s.Output;
            sums.flow += s.Flow;
            const float drop = LoopDrop(study, s);
            if (drop > sums.maxDrop) {
                sums.maxDrop = drop;
                sums.maxSheet = s.SheetNo;
            }
        }
    }
    return sums;
}

std::string PadFloorLabel(std::string_view label, std::string_view mode) {
    if (mode == "From Initial-To-Final")
        return LeftNode(label);
    if (mode == "From Final-To-Initial")
        return RightNode(label);
    return {};
}

void ResetAccessoryVariables(FloorRecord &rec) {
    rec.Elbows = rec.Bends90 = 0;
    rec.Valves = rec.StraightRegValves = rec.AngleRegValves = 0;
    rec.TeesBranch = rec.TeesThrough = rec.TeesCounterflow = rec.TeesJunction = 0;
    rec.CheckValves = 0;
    rec.OtherDrop = rec.OtherEqLength = 0;
    rec.Flow = 0;
    rec.NominalDiameter.clear();
    rec.InnerDiameter = rec.Velocity = rec.Reynolds = rec.FrictionFactor = 0;
    rec.SpecificResistance = rec.PressureDrop = rec.EndNodePressure = 0;
    rec.PumpFlow = rec.PumpHead = 0;
}

std::vector<LoopGroup> LoopsByLevel(const std::vector<FloorRecord> &levels) {
    std::vector<LoopGroup> out;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (IsEmptyText(levels[i].LoopList))
            continue;
        LoopGroup g;
        g.level = static_cast<std::int16_t>(i + 1);
        for (std::int16_t sheet : ParseCommaList(TrimmedText(levels[i].LoopList)))
            if (sheet > 0)
                g.sheets.push_back(sheet);
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace tervan
