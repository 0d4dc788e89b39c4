#include "sheets/loopsheet.h"

#include <cmath>
#include <limits>
#include <utility>

#include "foundation/wholenumbers.h"
#include "sheets/loopcalc.h"

namespace tervan {

// ---------------------------------------------------------------------------
// the sheet

int LoopSheet::lastRow() const {
    for (int r = kBodyRows; r >= 1; --r)
        if (!rows[static_cast<size_t>(r - 1)].blank())
            return r;
    return 0;
}

void LoopSheet::deleteRow(int row) {
    if (row < 1 || row > kBodyRows)
        return;
    for (int r = row; r < kBodyRows; ++r)
        rows[static_cast<size_t>(r - 1)] = std::move(rows[static_cast<size_t>(r)]);
    rows[kBodyRows - 1] = BodyRow{};
}

void LoopSheet::swapRows(int a, int b) {
    if (a < 1 || a > kBodyRows || b < 1 || b > kBodyRows)
        return;
    std::swap(rows[static_cast<size_t>(a - 1)], rows[static_cast<size_t>(b - 1)]);
}

bool LoopSheet::hasResults() const {
    for (const BodyRow &r : rows)
        if (r.temps || r.body)
            return true;
    return figures.flow.has_value();
}

void LoopSheet::clearResults() {
    for (BodyRow &r : rows)
        r.clearResults();
}

void LoopSheet::clearBodies() {
    for (BodyRow &r : rows)
        r = BodyRow{};
}

// ---------------------------------------------------------------------------
// figures

double ShownValue(double value, int decimals) {
    return ParseNumber(FormatFixed(value, decimals, kGreekSeparators), kGreekSeparators);
}

float ShownFigure(double value, int decimals) {
    return static_cast<float>(ShownValue(value, decimals));
}

float ShownFlow(double flow) {
    return ShownFigure(flow, 1);
}

float SheetLoad(const LoopSheet &sheet) {
    float total = 0;
    for (const BodyRow &r : sheet.rows)
        if (r.load)
            total = static_cast<float>(static_cast<double>(total) + *r.load);
    return total;
}

std::optional<PipeFigures> FiguresInPipe(float flow, const std::string &pipe, const Separators &seps) {
    const auto p = FindPipeArea(pipe, seps);
    if (!p)
        return std::nullopt;
    return PipeFigures{LoopVelocity(flow, p->area), SpecificResistance(flow, p->diameter)};
}

// ---------------------------------------------------------------------------
// the walk

LoopWalk WalkLoop(const LoopSheet &sheet, float flow, float inletTemp) {
    LoopWalk walk;
    float tOut = 0;
    const double share = sheet.header.bypassShare;
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const BodyRow &row = sheet.rows[i];
        if (row.name.empty())
            break; // this row and every later one hold no body
        const float load = row.load.value_or(0.0f);
        const float room = row.roomTemp.value_or(0.0f);
        BodyTemps t;
        t.tempIn = i == 0 ? inletTemp : tOut;
        float bodyOut = tOut;
        if (flow > 0) {
            tOut = static_cast<float>(t.tempIn - static_cast<double>(load) / flow);
            bodyOut = share == 1.0
                          ? tOut
                          : static_cast<float>(t.tempIn - static_cast<double>(load) / (share * flow));
        }
        t.tempOut = bodyOut;
        t.tempMean = static_cast<float>((static_cast<double>(t.tempIn) + t.tempOut) / 2.0);
        const double difference = static_cast<double>(t.tempMean) - room;
        if (difference > 0) {
            const double linear = 60.0 / difference;
            t.factor = static_cast<float>(sheet.exponent ? std::pow(linear, *sheet.exponent) : linear);
        } else {
            t.factor = 0.0f; // a body not warmer than its room has no factor
            if (walk.notWarmerRow == 0)
                walk.notWarmerRow = static_cast<int>(i) + 1;
        }
        t.equivalentLoad = static_cast<float>(static_cast<double>(load) * t.factor);
        walk.rows.push_back(t);
    }
    return walk;
}

// ---------------------------------------------------------------------------
// records

std::int16_t StoredCategory(float category) {
    const auto n = FloatToInt16(category);
    return n && *n >= 1 ? *n : 1;
}

namespace {

// The sheet's load and body output as the store takes them: the running
// sum of the last row and the outputs, each as its cell shows it.
void SheetTotals(const LoopSheet &sheet, float &load, float &output) {
    const int last = sheet.lastRow();
    load = 0;
    if (last > 0) {
        const auto &sum = sheet.rows[static_cast<size_t>(last - 1)].runningSum;
        load = sum ? ShownFigure(*sum, 2) : 0.0f;
    }
    double total = 0;
    for (int r = 1; r <= last; ++r)
        if (const auto &b = sheet.rows[static_cast<size_t>(r - 1)].body)
            total += ShownFigure(b->output, 2);
    output = static_cast<float>(total);
}

} // namespace

namespace {

SheetRecords MakeRecords(const LoopSheet &sheet, bool withBodies) {
    SheetRecords out;
    const LoopHeader &h = sheet.header;
    SheetRecord &s = out.sheet;
    s.SheetNo = h.sheetNo;
    s.Subject = h.subject;
    s.Ownership = h.ownership;
    s.LoopNo = h.loopNo;
    s.Pipe = h.pipe;
    s.Flow = sheet.figures.flow.value_or(0.0f);
    if (const auto f = FiguresInPipe(s.Flow, h.pipe, kGreekSeparators)) {
        s.Velocity = f->velocity;
        s.SpecificResistance = f->specificResistance;
    }
    s.LoopLength = h.loopLength;
    s.InletTemp = h.inletTemp;
    s.TempDrop = h.tempDrop;
    s.OtherRes = h.otherRes;
    SheetTotals(sheet, s.Load, s.Output);
    s.Category = h.category;
    s.Calculated = sheet.calculated ? -1.0f : 0.0f;

    const LoopWalk walk = WalkLoop(sheet, s.Flow, h.inletTemp);
    for (int r = 1; r <= kBodyRows; ++r) {
        LoopRecord &l = out.loops[static_cast<size_t>(r - 1)];
        l.SheetNo = h.sheetNo;
        l.Subject = s.Subject;
        l.Ownership = s.Ownership;
        l.LoopNo = s.LoopNo;
        l.Pipe = s.Pipe;
        l.Row = static_cast<std::int16_t>(r);
        if (static_cast<size_t>(r) > walk.rows.size())
            continue; // an empty row
        const BodyRow &row = sheet.rows[static_cast<size_t>(r - 1)];
        const BodyTemps &t = walk.rows[static_cast<size_t>(r - 1)];
        l.Label = row.name;
        l.RoomTemp = row.roomTemp.value_or(0.0f);
        l.Load = row.load.value_or(0.0f);
        l.TempIn = t.tempIn;
        l.TempOut = t.tempOut;
        l.TempMean = t.tempMean;
        l.Factor = t.factor;
        l.EquivalentLoad = t.equivalentLoad;
        l.Type = row.type;
        if (withBodies && row.body) {
            l.Body = TrimBlanks(row.body->designation);
            l.BodyOutput = row.body->output;
            l.BodySurface = row.body->surface;
            l.BodyLength = row.body->length;
        }
    }
    return out;
}

} // namespace

SheetRecords ToRecords(const LoopSheet &sheet) {
    return MakeRecords(sheet, sheet.calculated);
}

LoopSheet FromRecords(const SheetRecord &sheet, const std::vector<LoopRecord> &loops) {
    LoopSheet out;
    LoopHeader &h = out.header;
    h.sheetNo = sheet.SheetNo;
    h.subject = TrimBlanks(sheet.Subject);
    h.ownership = TrimBlanks(sheet.Ownership);
    h.loopNo = TrimBlanks(sheet.LoopNo);
    h.tempDrop = sheet.TempDrop;
    h.inletTemp = sheet.InletTemp;
    h.pipe = TrimBlanks(sheet.Pipe);
    h.loopLength = sheet.LoopLength;
    h.otherRes = sheet.OtherRes;
    h.category = StoredCategory(sheet.Category);
    out.calculated = sheet.Calculated == -1.0f;

    for (const LoopRecord &l : loops) {
        if (l.Row < 1 || l.Row > kBodyRows)
            continue;
        BodyRow &row = out.rows[static_cast<size_t>(l.Row - 1)];
        row = BodyRow{};
        const std::string label = TrimBlanks(l.Label);
        if (label.empty())
            continue;
        row.name = label;
        row.load = l.Load;
        row.roomTemp = l.RoomTemp;
        row.type = TrimBlanks(l.Type);
        if (out.calculated) {
            row.temps = BodyTemps{l.TempIn, l.TempOut, l.TempMean, l.Factor, l.EquivalentLoad};
            row.body = SizedBody{TrimBlanks(l.Body), l.BodyOutput, l.BodySurface, l.BodyLength, 0};
        }
    }
    // the running sums of the loads, as the sheet shows them
    float total = 0;
    for (BodyRow &row : out.rows) {
        if (!row.load)
            continue;
        total = static_cast<float>(static_cast<double>(total) + *row.load);
        row.runningSum = total;
    }
    if (out.calculated) {
        out.figures.load = ShownFigure(total, 0);
        out.figures.flow = ShownFigure(sheet.Flow, 1);
        out.figures.storedFlow = true;
        out.figures.velocity = ShownFigure(sheet.Velocity, 2);
        out.figures.specificResistance = ShownFigure(sheet.SpecificResistance, 2);
    } else {
        out.figures.load = ShownFigure(total, 0);
    }
    return out;
}

SheetRecords PrepareStore(LoopSheet &sheet, bool refresh, const std::vector<SomaTypeRecord> &catalogue) {
    const float flow = sheet.figures.flow.value_or(0.0f);
    const bool sectional = sheet.header.category == 1;
    if (refresh) {
        const LoopWalk walk = WalkLoop(sheet, flow, sheet.header.inletTemp);
        for (size_t i = 0; i < walk.rows.size(); ++i) {
            BodyRow &row = sheet.rows[i];
            const BodyTemps &t = walk.rows[i];
            row.temps = t;
            if (row.type.empty())
                continue;
            row.body.reset();
            if (!(t.factor > 0))
                continue; // a body not warmer than its room is not sized
            const SizingResult s = sectional ? CalculateSoma_Fetes(t.equivalentLoad, row.type)
                                             : CalculateSoma_Panel(t.equivalentLoad, row.type, catalogue);
            if (s.ok())
                row.body = s.body;
        }
    }
    return MakeRecords(sheet, refresh);
}

} // namespace tervan
