#include "network/heatpumpnetwork.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundation/text.h"
#include "levels/floorsums.h"
#include "network/circuits.h"
#include "network/exchange.h"
#include "network/networkresults.h"
#include "network/riserdiagram.h"
#include "network/sizing.h"

namespace tervan {

namespace {

std::string SectionLabel(int number, const std::string &name) {
    return "Το τμήμα " + std::to_string(number) + " («" + TrimBlanks(name) + "»)";
}

// The library's pipe a section was installed with: its nominal size and
// bore as the calculation wrote them back, else its nominal size alone.
const TubeRecord *InstalledPipeOf(const FloorRecord &section, const std::vector<TubeRecord> &library) {
    const std::string size = TrimBlanks(section.NominalDiameter);
    if (size.empty())
        return nullptr;
    const TubeRecord *sameSize = nullptr;
    for (const TubeRecord &pipe : library) {
        if (TrimBlanks(pipe.NomiDiameter) != size)
            continue;
        if (pipe.InDiameter == section.InnerDiameter)
            return &pipe;
        if (!sameSize)
            sameSize = &pipe;
    }
    return sameSize;
}

} // namespace

NewFlowsCheck CheckNetworkAtNewFlows(const NewFlowsInput &input) {
    NewFlowsCheck out;
    const BuildSettings &settings = input.settings;
    out.velocityLimit = settings.meanVelocity;
    if (input.sections.empty()) {
        out.messages.push_back("Το δίκτυο δεν έχει τμήματα.");
        return out;
    }
    out.oldPumpFlowM3h = input.sections.front().PumpFlow;
    out.oldPumpHeadMm = input.sections.front().PumpHead;
    for (const FloorRecord &f : input.sections)
        if (f.ResultMark != -1.0f) {
            out.messages.push_back(
                "Το δίκτυο δεν έχει υπολογιστεί: πρώτα «ΥΠΟΛΟΓΙΣΜΟΙ» στο παράθυρο του δικτύου.");
            return out;
        }
    if (input.library.empty()) {
        out.messages.push_back("Η βιβλιοθήκη σωλήνων του δικτύου λείπει ή είναι κενή.");
        return out;
    }

    // Each level's section at its loops' new flows, summed as the levels sum
    // them (in the list's order, in single precision), and the largest of
    // their new drops.  A one-level network is one section after its
    // calculation, whose list holds as many of the study's sheets as its
    // field does: it carries every loop, in the sheets' order.
    std::unordered_map<int, const NewLoopFlow *> loopOf;
    loopOf.reserve(input.loops.size());
    for (const NewLoopFlow &l : input.loops)
        loopOf.try_emplace(l.sheet, &l);
    std::vector<FloorRecord> sections = input.sections;
    const auto carrying = std::count_if(sections.begin(), sections.end(),
                                        [](const FloorRecord &f) { return f.LevelBody != 0; });
    std::vector<std::int16_t> allSheets;
    if (carrying == 1) {
        for (const auto &[sheet, loop] : loopOf)
            allSheets.push_back(static_cast<std::int16_t>(sheet));
        for (const FloorRecord &f : sections)
            if (f.LevelBody != 0 && !IsEmptyText(f.LoopList))
                for (const std::int16_t sheet : ParseCommaList(TrimmedText(f.LoopList)))
                    allSheets.push_back(sheet);
        std::sort(allSheets.begin(), allSheets.end());
        allSheets.erase(std::unique(allSheets.begin(), allSheets.end()), allSheets.end());
    }
    std::unordered_set<int> missing, placed;
    for (FloorRecord &f : sections) {
        if (f.LevelBody == 0)
            continue;
        const std::vector<std::int16_t> sheets = carrying == 1 ? allSheets
                                                 : IsEmptyText(f.LoopList)
                                                     ? std::vector<std::int16_t>{}
                                                     : ParseCommaList(TrimmedText(f.LoopList));
        float flow = 0, drop = 0;
        for (const std::int16_t sheet : sheets) {
            if (sheet <= 0)
                continue;
            const auto it = loopOf.find(sheet);
            if (it == loopOf.end()) {
                if (missing.insert(sheet).second)
                    out.messages.push_back("Ο βρόχος του φύλλου " + std::to_string(sheet) +
                                           " δεν έχει νέα παροχή: λογίζεται χωρίς ροή.");
                continue;
            }
            placed.insert(sheet);
            flow += static_cast<float>(it->second->flowLh);
            const auto loopDrop = static_cast<float>(it->second->dropMm);
            if (loopDrop > drop)
                drop = loopDrop;
        }
        f.Flow = flow;
        f.MaxLoopDrop = drop;
        if (carrying == 1)
            f.LoopList = JoinCommaList(allSheets); // whole, for the balancing
    }

    for (const NewLoopFlow &l : input.loops)
        if (!placed.contains(l.sheet) && missing.insert(l.sheet).second)
            out.messages.push_back("Ο βρόχος του φύλλου " + std::to_string(l.sheet) +
                                   " δεν βρίσκεται σε κανένα επίπεδο του δικτύου: δεν λογίζεται.");

    // The flows carried as the calculation carries them, body by body.
    NetworkResults res;
    res.meanWaterTemp = settings.meanWaterTemp;
    res.meanVelocity = settings.meanVelocity;
    res.pipeLibraryNumber = settings.pipeLibraryNumber;
    res.pipeMaterial = settings.pipeMaterial;
    std::vector<DataResRecord> records = BuildDataRes(sections, settings);
    const std::vector<DataResRecord> bodies = BodyRecords(records, sections);
    if (!CheckNetworkNodes(SectionNameTable(records)).ok()) {
        out.messages.push_back("Τα ονόματα των τμημάτων του δικτύου έχουν σφάλματα κόμβων.");
        return out;
    }
    const Distribution carried =
        SetSomata(records, bodies, res, kGreekSeparators, false, FlowCarry::BodyByBody);
    if (!carried.ok) {
        out.messages.push_back("Οι παροχές δεν φθάνουν στον κόμβο της αντλίας (κόμβος «" +
                               carried.brokenNode + "»).");
        return out;
    }

    // Every section on its installed pipe, by the sizing's own formulas.
    // the water at the new mean temperature, as the sizing takes it at the
    // calculation's
    out.waterTemp = input.waterTemp.value_or(settings.meanWaterTemp);
    const SizingInput water{settings.meanVelocity, WaterViscosity(static_cast<float>(out.waterTemp)),
                            1000.0f};
    const float roughness = input.library.front().Roughness;
    ResetDataRes(records, settings.meanWaterTemp, settings.pipeLibraryNumber, settings.meanVelocity);
    out.sections.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const FloorRecord &f = input.sections[i];
        DataResRecord &d = records[i];
        NewFlowSection s;
        s.number = static_cast<int>(i + 1);
        s.name = f.SectionName;
        s.level = f.LevelNo;
        s.size = TrimBlanks(f.NominalDiameter);
        s.innerDiameter = f.InnerDiameter;
        s.carriesLoops = f.LevelBody != 0;
        // a section that carries no loops keeps none of the file's old drop
        s.loopsDropMm = s.carriesLoops ? sections[i].MaxLoopDrop : 0;
        s.flowLh = d.Flow;
        s.oldFlowLh = f.Flow;
        s.oldVelocity = f.Velocity;
        s.oldDropMm = f.PressureDrop;
        s.oldRemainingMm = f.EndNodePressure;
        const TubeRecord *pipe = InstalledPipeOf(f, input.library);
        if (!pipe) {
            out.messages.push_back(SectionLabel(s.number, f.SectionName) + " έχει διάμετρο «" + s.size +
                                   "» που δεν υπάρχει στη βιβλιοθήκη σωλήνων: δεν ελέγχεται.");
        } else {
            InstallPipe(d, *pipe);
            const SizingFailure failure = SectionFigures(d, *pipe, roughness, water);
            if (failure == SizingFailure::None) {
                s.checked = true;
            } else {
                d.Velocity = d.Reynolds = d.Lambda = d.SpecificResistance = d.SectionDrop = 0;
                out.messages.push_back(SectionLabel(s.number, f.SectionName) +
                                       (failure == SizingFailure::NoFlow
                                            ? " δεν έχει ροή στις νέες παροχές."
                                            : " δεν υπολογίζεται στις νέες παροχές."));
            }
        }
        out.sections.push_back(std::move(s));
    }

    // The circuits: the pump duty and the pressure after every section.
    const CircuitResult circuits = TraceClosedCircuits(records, res.sectionNames, res.bodyTable, false);
    out.pumpFlowM3h = circuits.flow;
    out.pumpHeadMm = circuits.head;
    out.indexPath = circuits.indexPath;
    std::unordered_set<int> onIndex;
    for (const int r : IndexPathRecords(circuits.indexPath))
        onIndex.insert(r);
    const float limit = settings.meanVelocity;
    for (size_t i = 0; i < records.size(); ++i) {
        const DataResRecord &d = records[i];
        NewFlowSection &s = out.sections[i];
        s.velocity = d.Velocity;
        s.reynolds = d.Reynolds;
        s.lambda = d.Lambda;
        s.specificResistance = d.SpecificResistance;
        s.dropMm = d.SectionDrop;
        s.remainingMm = d.RemainingHead;
        s.index = onIndex.contains(s.number);
        s.overVelocity = d.Velocity > limit;
        if (s.overVelocity)
            ++out.overVelocityCount;
    }
    out.ok = true;

    // The loops balanced at their new flows and drops.
    if (input.valve) {
        if (const std::optional<std::string> fault = ValveSeriesFault(*input.valve)) {
            out.messages.push_back(*fault);
            return out;
        }
        // every section with its figures at the new flows and water, so that
        // the solve of the whole network starts from them
        std::vector<FloorRecord> checked = std::move(sections);
        for (size_t i = 0; i < checked.size(); ++i)
            SetSectionResults(checked[i], records[i], checked[i].PipeLibraryNo, checked[i].PipeMaterial);
        BalancingInput b;
        b.pumpHeadMm = circuits.head;
        b.sections = BalancingSectionsOf(checked);
        b.loops.reserve(input.loops.size());
        for (const NewLoopFlow &l : input.loops)
            b.loops.push_back(BalancingLoop{l.sheet, l.loopNo, l.owner, l.flowLh, l.dropMm});
        b.valve = *input.valve;
        b.pumpCurve = input.pump;
        out.balancing = BalanceNetwork(b);
    }
    return out;
}

} // namespace tervan
