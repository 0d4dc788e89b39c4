#include "network/balancing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/text.h"
#include "levels/floorsums.h"
#include "network/circuits.h"
#include "network/networksolve.h"

namespace tervan {

double MmToBar(double mm) {
    return mm / kMmWaterPerBar;
}

double MmToKPa(double mm) {
    return mm / kMmWaterPerBar * 100.0;
}

std::optional<double> NeededKv(double flowLh, double dropMm) {
    if (!(dropMm > 0))
        return std::nullopt;
    return flowLh / 1000.0 / std::sqrt(MmToBar(dropMm));
}

double FlowThrough(double kv, double dropMm) {
    return dropMm > 0 ? kv * std::sqrt(MmToBar(dropMm)) * 1000.0 : 0.0;
}

double DropThrough(double kv, double flowLh) {
    const double ratio = flowLh / 1000.0 / kv;
    return ratio * ratio * kMmWaterPerBar;
}

std::vector<BalancingSection> BalancingSectionsOf(const std::vector<FloorRecord> &finalSections) {
    std::vector<BalancingSection> out;
    out.reserve(finalSections.size());
    for (const FloorRecord &f : finalSections) {
        BalancingSection s;
        s.name = f.SectionName;
        s.drop = f.PressureDrop;
        s.carriesLoops = f.LevelBody != 0;
        s.level = f.LevelNo;
        s.flowLh = f.Flow;
        s.frictionMm = 1.1 * static_cast<double>(f.SpecificResistance) * f.Length;
        s.innerDiameterMm = f.InnerDiameter;
        s.reynolds = f.Reynolds;
        s.frictionFactor = f.FrictionFactor;
        if (s.carriesLoops) {
            s.loopsDrop = f.MaxLoopDrop;
            if (!IsEmptyText(f.LoopList))
                for (const std::int16_t sheet : ParseCommaList(TrimmedText(f.LoopList)))
                    s.sheets.push_back(sheet);
        }
        out.push_back(std::move(s));
    }
    return out;
}

namespace {

// Half the shown tenth of a millimetre: two figures closer than this are
// the same figure on every page.
constexpr double kShownHalfDigitMm = 0.05;

// The flow of a loop whose loop and valve together have `headMm` across
// them, with the valve at `kv`.
double LoopFlowAt(const BalancingLoop &loop, double kv, double headMm) {
    if (!(headMm > 0) || !(loop.flowLh > 0))
        return 0;
    const double k = std::max(0.0, loop.dropMm) / (loop.flowLh * loop.flowLh) + DropThrough(kv, 1.0);
    return std::sqrt(headMm / k);
}

// The presetting whose flow at `headMm` across loop and valve comes nearest
// the loop's design flow (by ratio; of two as near, the larger).
size_t NearestPresetting(const BalancingLoop &loop, const ValveSeries &valve, double headMm) {
    const std::vector<ValvePresetting> &table = valve.presettings;
    size_t best = table.size() - 1;
    double bestGap = INFINITY;
    for (size_t p = 0; p < table.size(); ++p) {
        const double q = LoopFlowAt(loop, table[p].kv, headMm);
        const double gap = q > 0 ? std::fabs(std::log(q / loop.flowLh)) : INFINITY;
        if (gap <= bestGap + 1e-12) {
            best = p;
            bestGap = gap;
        }
    }
    return best;
}

bool WithinBand(double flow, double design) {
    return std::fabs(flow - design) <= kBalanceBand * design * (1 + 1e-9);
}

// The solve of the network with every loop's valve at its presetting.
NetworkSolution SolveAtPresettings(const BalancingInput &input, const BalancingResult &out) {
    std::vector<SolveLoop> loops;
    loops.reserve(out.loops.size());
    for (const LoopBalance &b : out.loops)
        loops.push_back(
            {b.loop.sheet, b.loop.flowLh, b.loop.dropMm, input.valve.presettings[b.presetting].kv});
    SolvePump pump;
    pump.headMm = out.headMm;
    pump.curve = input.pumpCurve;
    return SolveNetwork(input.sections, loops, pump, input.viscosity);
}

// The presettings moved with the solve until every loop is within the band
// or none moves; the last solve's flows kept in every loop.
void BalanceBySolve(const BalancingInput &input, BalancingResult &out) {
    const std::vector<ValvePresetting> &table = input.valve.presettings;
    for (const BalancingSection &s : input.sections)
        if (s.flowLh <= 0) {
            out.solveNote = "Το δίκτυο δεν επιλύεται: το τμήμα «" + TrimBlanks(s.name) +
                            "» δεν έχει τα στοιχεία του υπολογισμού.";
            return;
        }
    // a presetting seen from both sides is not moved again: the loop cannot
    // be brought within the band by its series
    std::vector<std::vector<int>> tried(out.loops.size(), std::vector<int>(table.size(), 0));
    // the flow each loop had at each presetting it was solved at
    std::vector<std::vector<double>> seen(out.loops.size(), std::vector<double>(table.size(), -1.0));
    NetworkSolution solution;
    constexpr int kMaxRounds = 40;
    for (int round = 1;; ++round) {
        solution = SolveAtPresettings(input, out);
        out.solveRounds = round;
        if (!solution.solved) {
            out.solveNote = solution.why;
            return;
        }
        if (round == kMaxRounds)
            break;
        bool moved = false;
        for (size_t i = 0; i < out.loops.size(); ++i) {
            LoopBalance &b = out.loops[i];
            const double q = solution.loopFlowLh[i];
            const int side = q > b.loop.flowLh ? 1 : -1; // 1: too much
            tried[i][b.presetting] |= side > 0 ? 1 : 2;
            seen[i][b.presetting] = q;
            if (WithinBand(q, b.loop.flowLh))
                continue;
            size_t next = NearestPresetting(b.loop, input.valve, solution.loopHeadMm[i]);
            if (next == b.presetting) {
                // the nearest at this pressure is its own: one step towards G
                if (side > 0 && b.presetting > 0)
                    next = b.presetting - 1;
                else if (side < 0 && b.presetting + 1 < table.size())
                    next = b.presetting + 1;
            }
            // never back past a presetting that gave the other side
            if (next < b.presetting) {
                for (size_t p = next; p < b.presetting; ++p)
                    if (tried[i][p] & 2)
                        next = p + 1;
            } else if (next > b.presetting) {
                for (size_t p = next; p > b.presetting; --p)
                    if (tried[i][p] & 1)
                        next = p - 1;
            }
            if (next != b.presetting) {
                b.presetting = next;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    // a loop left outside the band takes, of the presettings it was solved
    // at, the one that came nearest its flow; the network is then solved
    // once more as it is set
    bool changed = false;
    for (size_t i = 0; i < out.loops.size(); ++i) {
        LoopBalance &b = out.loops[i];
        if (WithinBand(solution.loopFlowLh[i], b.loop.flowLh))
            continue;
        size_t best = b.presetting;
        for (size_t p = 0; p < table.size(); ++p)
            if (seen[i][p] > 0 && std::fabs(std::log(seen[i][p] / b.loop.flowLh)) <
                                      std::fabs(std::log(seen[i][best] / b.loop.flowLh)) - 1e-12)
                best = p;
        if (best != b.presetting) {
            b.presetting = best;
            changed = true;
        }
    }
    if (changed) {
        solution = SolveAtPresettings(input, out);
        ++out.solveRounds;
        if (!solution.solved) {
            out.solveNote = solution.why;
            return;
        }
    }
    out.solved = true;
    out.solvedPumpFlowLh = solution.pumpFlowLh;
    out.solvedPumpHeadMm = solution.pumpHeadMm;
    out.solvedOnCurve = input.pumpCurve.has_value();
    out.pumpBeyondCurve = solution.pumpBeyondCurve;
    for (size_t i = 0; i < out.loops.size(); ++i) {
        LoopBalance &b = out.loops[i];
        const double q = solution.loopFlowLh[i];
        const double head = solution.loopHeadMm[i];
        b.solvedFlowLh = q;
        b.reach = LoopReach::Within;
        if (WithinBand(q, b.loop.flowLh))
            continue;
        if (q < b.loop.flowLh) {
            if (b.presetting + 1 == table.size()) {
                b.reach = LoopReach::Short;
                b.solvedMissingMm = b.loop.dropMm + DropThrough(table.back().kv, b.loop.flowLh) - head;
            } else {
                b.reach = LoopReach::Between;
                b.otherPresetting = b.presetting + 1;
            }
        } else if (b.presetting == 0) {
            b.reach = LoopReach::Over;
        } else {
            b.reach = LoopReach::Between;
            b.otherPresetting = b.presetting - 1;
        }
        if (b.reach == LoopReach::Between)
            b.otherFlowLh = LoopFlowAt(b.loop, table[b.otherPresetting].kv, head);
    }
}

} // namespace

BalancingResult BalanceNetwork(const BalancingInput &input) {
    BalancingResult out;
    out.partHeadMm = input.pumpHeadMm;
    out.headMm = input.pumpHeadMm;

    // the sections as the tracing takes them, the loop-carrying ones as its
    // bodies, in the table's order
    std::vector<DataResRecord> records;
    std::vector<SectionNameRow> names;
    std::vector<BodyTableRow> bodies;
    std::vector<size_t> sectionOfBody;
    for (size_t i = 0; i < input.sections.size(); ++i) {
        const BalancingSection &s = input.sections[i];
        DataResRecord d;
        d.RecordNo = static_cast<std::int16_t>(i + 1);
        d.SectionName = s.name;
        d.SectionDrop = static_cast<float>(s.drop);
        names.push_back(SectionNameRow{static_cast<int>(i + 1), s.name, 0, false});
        if (s.carriesLoops) {
            d.BodyDrop = static_cast<float>(s.loopsDrop);
            bodies.push_back(BodyTableRow{static_cast<int>(i + 1), 0, d.BodyDrop});
            sectionOfBody.push_back(i);
        }
        records.push_back(std::move(d));
    }
    const CircuitSums circuits = CircuitSumsOf(std::move(records), names, bodies);

    // each body's path: its circuit's sections without its loops' drop
    std::unordered_map<int, size_t> bodyOfSheet;
    std::vector<double> path(bodies.size(), 0);
    for (size_t k = 0; k < bodies.size(); ++k) {
        const BalancingSection &s = input.sections[sectionOfBody[k]];
        const double loops = static_cast<float>(s.loopsDrop);
        if (circuits.index == k)
            path[k] = input.pumpHeadMm - loops; // the head is this circuit's sum
        else
            path[k] = circuits.sums[k].value_or(0.0) - loops;
        for (const int sheet : s.sheets)
            bodyOfSheet.try_emplace(sheet, k);
    }

    for (const BalancingLoop &loop : input.loops) {
        const auto it = bodyOfSheet.find(loop.sheet);
        if (it == bodyOfSheet.end()) {
            out.messages.push_back("Ο βρόχος " + loop.loopNo + " («" + loop.owner +
                                   "») δεν βρίσκεται σε κανένα επίπεδο του δικτύου και δεν ρυθμίζεται.");
            continue;
        }
        LoopBalance b;
        b.loop = loop;
        b.level = input.sections[sectionOfBody[it->second]].level;
        b.availableMm = input.pumpHeadMm - path[it->second];
        b.excessMm = b.availableMm - loop.dropMm;
        out.loops.push_back(std::move(b));
    }
    if (out.loops.empty() || input.valve.presettings.empty())
        return out;

    // every loop's need: its path, its own resistance and its valve fully
    // open at its flow; the largest is the head, its loop the index loop
    const std::vector<ValvePresetting> &table = input.valve.presettings;
    const double fullKv = table.back().kv;
    double head = -INFINITY;
    for (const LoopBalance &b : out.loops)
        head = std::max(head, input.pumpHeadMm - b.excessMm + DropThrough(fullKv, b.loop.flowLh));
    size_t index = 0;
    for (size_t i = 0; i < out.loops.size(); ++i) {
        const LoopBalance &b = out.loops[i];
        const double need = input.pumpHeadMm - b.excessMm + DropThrough(fullKv, b.loop.flowLh);
        if (need >= head - kShownHalfDigitMm) {
            index = i;
            break;
        }
    }
    out.indexLoop = index;
    const double added = head - input.pumpHeadMm;
    out.headMm = head;

    for (size_t i = 0; i < out.loops.size(); ++i) {
        LoopBalance &b = out.loops[i];
        const double g = b.loop.flowLh;
        b.availableMm += added;
        b.excessMm += added;
        b.index = i == index;
        b.kv = NeededKv(g, b.excessMm);
        b.fullOpenDropMm = DropThrough(fullKv, g);
        b.presetting = b.index ? table.size() - 1 : NearestPresetting(b.loop, input.valve, b.availableMm);
        b.flowLh = FlowThrough(table[b.presetting].kv, b.excessMm);
        if (b.excessMm < b.fullOpenDropMm - kShownHalfDigitMm) {
            b.starved = true;
            b.missingMm = b.fullOpenDropMm - b.excessMm;
        }
    }
    BalanceBySolve(input, out);
    return out;
}

std::string StarvedLoopText(const LoopBalance &b, const Separators &seps) {
    const auto mm = [&](double v) { return FormatPattern(v, 1, true, seps); };
    return "Ο βρόχος " + b.loop.loopNo + " («" + b.loop.owner + "») του επιπέδου " + std::to_string(b.level) +
           " δεν παίρνει την παροχή του: με τη βαλβίδα πλήρως ανοικτή χρειάζεται " + mm(b.fullOpenDropMm) +
           " mm Υ.Σ. και έχει " + mm(b.excessMm) + " mm Υ.Σ.· λείπουν " + mm(b.missingMm) + " mm Υ.Σ. (" +
           FormatPattern(MmToKPa(b.missingMm), 2, true, seps) + " kPa).";
}

} // namespace tervan

namespace tervan {

std::string OutsideLoopText(const LoopBalance &b, const ValveSeries &valve, const Separators &seps) {
    const auto lh = [&](double v) { return FormatPattern(v, 1, true, seps); };
    const auto pct = [&](double share) { return FormatPattern(share * 100.0, 0, true, seps) + " %"; };
    const auto setting = [&](size_t p) {
        return p < valve.presettings.size() ? FormatNumberText(valve.presettings[p].setting, seps)
                                            : std::string();
    };
    const std::string who = "Ο βρόχος " + b.loop.loopNo + " («" + b.loop.owner + "») του επιπέδου " +
                            std::to_string(b.level) + " παίρνει " + lh(b.solvedFlowLh) + " l/h, " +
                            pct(b.share()) + " της παροχής του (" + lh(b.loop.flowLh) + " l/h)";
    switch (b.reach) {
    case LoopReach::Within:
        return {};
    case LoopReach::Short:
        return who + " με τη βάνα πλήρως ανοικτή· λείπουν " +
               FormatPattern(b.solvedMissingMm, 1, true, seps) + " mm Υ.Σ. (" +
               FormatPattern(MmToKPa(b.solvedMissingMm), 2, true, seps) + " kPa).";
    case LoopReach::Over:
        return who + " και στη μικρότερη προρύθμιση της σειράς (" + setting(b.presetting) +
               "): χρειάζεται βάνα μικρότερου Kv.";
    case LoopReach::Between:
        return who + " στην προρύθμιση " + setting(b.presetting) + " και περίπου " + lh(b.otherFlowLh) +
               " l/h στην " + setting(b.otherPresetting) +
               ": καμία προρύθμιση της σειράς δεν τον φέρνει μέσα στο ±10 %.";
    }
    return {};
}

} // namespace tervan
