#include "network/balancing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "levels/floorsums.h"
#include "network/circuits.h"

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

    // the pressure at each body's loops with the calculation's head
    std::unordered_map<int, size_t> bodyOfSheet;
    std::vector<double> available(bodies.size(), 0);
    for (size_t k = 0; k < bodies.size(); ++k) {
        const BalancingSection &s = input.sections[sectionOfBody[k]];
        const double loops = static_cast<float>(s.loopsDrop);
        if (circuits.index == k)
            available[k] = loops; // the head is this circuit's sum
        else
            available[k] = input.pumpHeadMm - circuits.sums[k].value_or(0.0) + loops;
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
        b.availableMm = available[it->second];
        b.excessMm = b.availableMm - loop.dropMm;
        out.loops.push_back(std::move(b));
    }
    if (out.loops.empty() || input.valve.presettings.empty())
        return out;

    // the loop with the least excess sets the head; its valve fully open
    // adds its own drop to the head, and so to every loop's available
    size_t index = 0;
    for (size_t i = 1; i < out.loops.size(); ++i)
        if (out.loops[i].excessMm < out.loops[index].excessMm)
            index = i;
    out.indexLoop = index;
    const std::vector<ValvePresetting> &table = input.valve.presettings;
    const double fullKv = table.back().kv;
    const double added = DropThrough(fullKv, out.loops[index].loop.flowLh);
    out.headMm = input.pumpHeadMm + added;
    const double tolerance = 1e-9 * std::max(1.0, out.headMm);

    for (size_t i = 0; i < out.loops.size(); ++i) {
        LoopBalance &b = out.loops[i];
        const double g = b.loop.flowLh;
        b.availableMm += added;
        b.excessMm += added;
        b.index = i == index;
        b.kv = NeededKv(g, b.excessMm);
        b.fullOpenDropMm = DropThrough(fullKv, g);
        b.presetting = table.size() - 1;
        if (!b.index)
            for (size_t p = 0; p < table.size(); ++p)
                if (FlowThrough(table[p].kv, b.excessMm) >= g * (1 - 1e-12)) {
                    b.presetting = p;
                    break;
                }
        b.flowLh = FlowThrough(table[b.presetting].kv, b.excessMm);
        if (b.excessMm < b.fullOpenDropMm - tolerance) {
            b.starved = true;
            b.missingMm = b.fullOpenDropMm - b.excessMm;
        }
    }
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
