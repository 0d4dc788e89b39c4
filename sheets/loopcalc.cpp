#include "sheets/loopcalc.h"

#include <algorithm>
#include <cmath>

#include "foundation/text.h"

namespace tervan {

namespace {

constexpr const char *kPhi = "Φ";

std::string RowNo(int r) {
    return std::to_string(r);
}

} // namespace

std::optional<LoopPipe> FindPipeArea(const std::string &pipe, const Separators &seps) {
    const std::string phi = kPhi;
    if (pipe.size() < phi.size() + 3 || pipe.compare(0, phi.size(), phi) != 0)
        return std::nullopt;
    const std::string s = pipe.substr(phi.size());
    const size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 2 != s.size())
        return std::nullopt;
    const char wall = s.back();
    if (wall < '0' || wall > '9')
        return std::nullopt;
    const std::string outer = s.substr(0, x);
    int separators = 0;
    for (char c : outer) {
        if (c == seps.decimal)
            ++separators;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (separators > 1)
        return std::nullopt;
    const double d = ParseNumber(outer, seps);
    const double t = wall - '0';
    LoopPipe p;
    p.diameter = static_cast<float>((d - 2.0 * t) / 1000.0);
    p.area = static_cast<float>(static_cast<double>(p.diameter) * p.diameter * (3.14159 / 4.0));
    if (!(p.diameter > 0.0f) || !(p.area > 0.0f))
        return std::nullopt;
    return p;
}

std::optional<RowCheckFailure> CheckWrittenValues(const std::vector<BodyRowTexts> &rows, CheckMode mode,
                                                  const Separators &seps) {
    const std::string title = "... ΕΛΛΙΠΗΣ ΚΑΤΑΧΩΡΗΣΗ ...";
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const BodyRowTexts &row = rows[i];
        if (row.name.empty())
            return RowCheckFailure{
                r, 1, title, "... ΔΕΝ υπάρχει ονομασία Σώματος στη Σειρά Νο : < " + RowNo(r) + " > ..."};
        if (ParseNumber(row.load, seps) == 0.0)
            return RowCheckFailure{r, 2, title,
                                   "... Η Ισχύς τού Σώματος στη Σειρά Νο : < " + RowNo(r) +
                                       " >, είναι ΜΗΔΕΝΙΚΗ !..."};
        const double t = ParseNumber(row.roomTemp, seps);
        if (t < 10.0 || t > 30.0)
            return RowCheckFailure{r, 3, title,
                                   "... Η Επιθυμητή Θερμοκρασία τού Χώρου στη Σειρά Νο : < " + RowNo(r) +
                                       " >, είναι ΕΚΤΟΣ ΠΕΔΙΟΥ (10°C-30°C) !..."};
        if (mode == CheckMode::Calculations && row.type.empty())
            return RowCheckFailure{
                r, 10, title, "... ΔΕΝ έχετε επιλέξει Τύπο Σώματος στη Σειρά Νο : < " + RowNo(r) + " > ..."};
    }
    if (mode == CheckMode::AddValues)
        return std::nullopt;
    double sum = 0;
    for (const auto &row : rows)
        sum = RoundHalfEven(sum + ParseNumber(row.load, seps));
    if (sum > 8000.0)
        return RowCheckFailure{
            0, 0, "... ΥΠΕΡΒΟΛΙΚΑ ΦΟΡΤΙΑ ΣΤΟΝ ΒΡΟΧΟ ...",
            "... Για μια ισορροπημένη Μελέτη το Συνολικό Φορτίο των Σωμάτων τού Βρόχου ...\r" +
                std::string(22, ' ') + "... ΔΕΝ πρέπει να υπερβαίνει τα 8.000 [Kcal/h] !...\r" +
                "... ΑΦΑΙΡΕΣΤΕ ΣΩΜΑΤΑ ΑΠΟ ΤΟΝ ΒΡΟΧΟ ή ΑΛΛΑΞΤΕ ΤΗΝ ΔΟΜΗ ΤΟΥ ΒΡΟΧΟΥ ..."};
    return std::nullopt;
}

float LoopFlow(float totalLoad, float tempDrop) {
    return static_cast<float>(static_cast<double>(totalLoad) / tempDrop);
}

float LoopVelocity(float flow, float area) {
    const float perSecondTimes3600 = static_cast<float>(flow / 1000.0 / area);
    return static_cast<float>(perSecondTimes3600 / 3600.0);
}

float SpecificResistance(float flow, float diameter) {
    const double d = diameter;
    return static_cast<float>(3.99e-9 / (d * d * d * d) * flow);
}

LoopResult CalculateLoop(const LoopSheet &sheet, int bodies, const std::vector<SomaTypeRecord> &catalogue,
                         const Separators &seps) {
    LoopResult res;
    const LoopHeader &h = sheet.header;
    if (!(h.tempDrop > 0.0f)) {
        res.fault = LoopFault::NoFlow;
        return res;
    }
    const auto pipe = FindPipeArea(h.pipe, seps);
    if (!pipe) {
        res.fault = LoopFault::NoPipe;
        return res;
    }
    // the flow the sheet keeps: the store walks the bodies again with it
    const float g = ShownFlow(LoopFlow(SheetLoad(sheet), h.tempDrop));
    res.flow = g;
    res.velocity = LoopVelocity(g, pipe->area);
    res.specificResistance = SpecificResistance(g, pipe->diameter);

    const size_t n = static_cast<size_t>(std::clamp(bodies, 0, kBodyRows));
    res.rows.resize(n);
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        if (const auto &load = sheet.rows[i].load) {
            total = static_cast<float>(static_cast<double>(total) + *load);
            res.rows[i].runningSum = total;
        }
    }
    res.totalLoad = total;

    const bool sectional = h.category == 1;
    const LoopWalk walk = WalkLoop(sheet, g, h.inletTemp);
    for (size_t i = 0; i < n && i < walk.rows.size(); ++i) {
        const BodyRow &b = sheet.rows[i];
        BodyResult &out = res.rows[i];
        const int row = static_cast<int>(i) + 1;
        out.temps = walk.rows[i];
        if (row == walk.notWarmerRow) {
            res.fault = LoopFault::MeanNotAboveRoom;
            res.faultRow = row;
            return res;
        }
        if (b.type.empty())
            continue;
        SizingResult sized;
        if (sectional) {
            sized = CalculateSoma_Fetes(out.temps.equivalentLoad, b.type);
        } else {
            // the range test reads the equivalent load as the grid shows it
            const SizingFault check = CheckSomata(ShownValue(out.temps.equivalentLoad, 2), b.type, catalogue);
            if (check != SizingFault::None) {
                res.fault = LoopFault::Sizing;
                res.sizingFault = check;
                res.faultRow = row;
                return res;
            }
            sized = CalculateSoma_Panel(out.temps.equivalentLoad, b.type, catalogue);
        }
        if (!sized.ok()) {
            res.fault = LoopFault::Sizing;
            res.sizingFault = sized.fault;
            res.faultRow = row;
            return res;
        }
        out.body = sized.body;
    }
    return res;
}

LoopResistance LoopResistanceOf(const SheetRecord &sheet, int bodies) {
    LoopResistance r;
    r.lu = static_cast<float>(2.0 * bodies + 2.5 + 2.5 + 8.0 + 0.5);
    r.lt = sheet.LoopLength + r.lu + sheet.OtherRes;
    r.friction = sheet.SpecificResistance * r.lt;
    return r;
}

int CountedBodies(const std::vector<LoopRecord> &records) {
    int bodies = 0;
    for (const LoopRecord &r : records) {
        if (IsBlank(r.Type))
            break;
        ++bodies;
    }
    return bodies;
}

LoopResistance LoopResistanceOf(const LoopSheet &sheet) {
    const SheetRecords records = ToRecords(sheet);
    return LoopResistanceOf(
        records.sheet, CountedBodies(std::vector<LoopRecord>(records.loops.begin(), records.loops.end())));
}

std::string FrictionText(float friction, const Separators &seps) {
    return FormatPattern(friction, 1, true, seps);
}

} // namespace tervan
