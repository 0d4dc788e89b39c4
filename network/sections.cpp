#include "network/sections.h"

#include <unordered_map>

#include "foundation/text.h"
#include "platform/cp1253.h"

namespace tervan {

namespace {

const std::string kPump = "ANT";

std::string StartOf(const std::string &name) {
    return name.substr(0, 3);
}
std::string EndOf(const std::string &name) {
    return name.size() >= 3 ? name.substr(name.size() - 3) : name;
}
// A node name right-aligned (start place) or left-aligned (end place) in
// the length of the text given.
std::string PadRight(const std::string &text) {
    const std::string t = TrimBlanks(text);
    return std::string(text.size() > t.size() ? text.size() - t.size() : 0, ' ') + t;
}
std::string PadLeft(const std::string &text) {
    const std::string t = TrimBlanks(text);
    return t + std::string(text.size() > t.size() ? text.size() - t.size() : 0, ' ');
}

std::string Enc(std::string_view utf8) {
    return cp1253::Encode(utf8);
}

} // namespace

NetworkSet ChooseNetworkSet(bool singleLevel, std::int16_t boilerLevel, std::int16_t levelCount) {
    if (singleLevel || boilerLevel < 2 || boilerLevel >= levelCount)
        return NetworkSet::EndFeed;
    return NetworkSet::IntermediateFeed;
}

const char *FinalSectionFile(NetworkSet set) {
    return set == NetworkSet::EndFeed ? kEdgeFinalFile : kInterFinalFile;
}

std::vector<DataResRecord> BuildDataRes(const std::vector<FloorRecord> &sections,
                                        const BuildSettings &settings) {
    std::vector<DataResRecord> out;
    out.reserve(sections.size());
    const auto n = static_cast<std::int16_t>(sections.size());
    std::int16_t pumpSideCode = 0;
    if (settings.pumpSide == "Return")
        pumpSideCode = 1;
    else if (settings.pumpSide == "Go")
        pumpSideCode =
            static_cast<std::int16_t>(settings.levelCount - (settings.set == NetworkSet::EndFeed ? 1 : 2));
    for (size_t i = 0; i < sections.size(); ++i) {
        const FloorRecord &f = sections[i];
        DataResRecord d;
        d.RecordNo = static_cast<std::int16_t>(i + 1);
        d.SectionOrdinal = f.SectionNo;
        d.SectionName = f.SectionName;
        d.StudyTitle = settings.studyTitle;
        d.PipeMaterial = settings.pipeMaterial;
        d.MeanWaterTemp = settings.meanWaterTemp;
        d.PumpSideCode = pumpSideCode;
        d.PipeLibraryNumber = settings.pipeLibraryNumber;
        d.MeanVelocity = settings.meanVelocity;
        d.SectionTotal = n;
        d.LevelOrBodyCount = settings.levelCount;
        d.PumpFlow = settings.circulatorFlow;
        d.RunFlagB = -1;
        d.RunFlagA = 0;
        d.UnitFactor = 1.0f;
        if (f.LevelBody != 0) {
            d.Flow = f.Flow;
            d.BodyDrop = f.MaxLoopDrop;
        }
        d.Length = f.Length;
        d.Elbows = f.Elbows;
        d.Bends90 = f.Bends90;
        d.Valves = f.Valves;
        d.StraightRegValves = f.StraightRegValves;
        d.AngleRegValves = f.AngleRegValves;
        d.TeesBranching = f.TeesBranch;
        d.TeesPassage = f.TeesThrough;
        d.TeesCounterflow = f.TeesCounterflow;
        d.TeesConfluence = f.TeesJunction;
        d.NonReturnValves = f.CheckValves;
        d.OtherDrop = f.OtherDrop;
        d.OtherDropLength = f.OtherEqLength;
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<DataResRecord> BodyRecords(const std::vector<DataResRecord> &records,
                                       const std::vector<FloorRecord> &sections) {
    std::vector<DataResRecord> bodies;
    for (size_t i = 0; i < sections.size() && i < records.size(); ++i)
        if (sections[i].LevelBody != 0)
            bodies.push_back(records[i]);
    return bodies;
}

void ResetDataRes(std::vector<DataResRecord> &records, float meanWaterTemp, std::int16_t pipeLibraryNumber,
                  float meanVelocity) {
    for (DataResRecord &d : records) {
        d.MeanWaterTemp = meanWaterTemp;
        d.PipeLibraryNumber = pipeLibraryNumber;
        d.MeanVelocity = meanVelocity;
        d.PumpFlow = 0;
        d.PumpHead = 0;
        d.PipeSize = std::string(15, ' ');
        d.Velocity = d.CrossSection = d.InnerDiameter = d.Reynolds = 0;
        d.Lambda = d.SpecificResistance = d.SectionDrop = 0;
        d.RemainingHead = 0;
    }
}

std::string SectionNameBytes(const std::string &utf8) {
    std::string bytes = Enc(utf8);
    bytes.resize(7, ' ');
    return bytes;
}

NodeCheck CheckNetworkNodes(const std::vector<SectionNameRow> &names) {
    NodeCheck check;
    if (names.size() == 1)
        return check;
    std::unordered_map<std::string, int> starts, ends;
    for (const SectionNameRow &row : names) {
        ++starts[StartOf(row.name)];
        ++ends[EndOf(row.name)];
    }
    auto others = [](const std::unordered_map<std::string, int> &index, const std::string &node, bool self) {
        const auto it = index.find(node);
        const int count = it == index.end() ? 0 : it->second;
        return count - (self ? 1 : 0) > 0;
    };
    for (const SectionNameRow &row : names) {
        const std::string endNode = PadRight(EndOf(row.name));    // trimmed, right-aligned
        const std::string startNode = PadLeft(StartOf(row.name)); // trimmed, left-aligned
        if (!others(starts, endNode, StartOf(row.name) == endNode))
            check.missingEnd.push_back(row.number);
        if (!others(ends, startNode, EndOf(row.name) == startNode))
            check.missingStart.push_back(row.number);
    }
    return check;
}

std::string ErrorListBytes(const NodeCheck &check) {
    std::string out;
    for (int n : check.missingEnd)
        out += Enc("\"Το Τμήμα " + std::to_string(n) + " έχει ανύπαρκτο Τελικό Κόμβο !!\"\r\n");
    for (int n : check.missingStart)
        out += Enc("\"Το Τμήμα " + std::to_string(n) + " έχει ανύπαρκτο Αρχικό Κόμβο !!\"\r\n");
    return out;
}

Distribution DistributeBodies(std::vector<SectionNameRow> &names, const std::vector<BodyTableRow> &bodies,
                              const Separators &seps, bool withReport) {
    Distribution result;
    auto fail = [&](const std::string &node) {
        result.ok = false;
        result.brokenNode = TrimBlanks(node);
        return result;
    };
    for (SectionNameRow &row : names) {
        row.flow = 0;
        row.hasFlow = false;
    }
    int endingAtPump = 0;
    for (const SectionNameRow &row : names)
        if (EndOf(row.name) == kPump && ++endingAtPump == 2)
            break;
    if (endingAtPump != 1)
        return fail(kPump);

    // First section (in table order) starting / ending at each node.
    std::unordered_map<std::string, size_t> byStart, byEnd, byNumber;
    for (size_t i = 0; i < names.size(); ++i) {
        byStart.emplace(StartOf(names[i].name), i);
        byEnd.emplace(EndOf(names[i].name), i);
        byNumber.emplace(std::to_string(names[i].number), i);
    }
    // Every body's own section holds its flow before the paths add to it.
    std::vector<size_t> bodySection(bodies.size(), names.size());
    for (size_t k = 0; k < bodies.size(); ++k) {
        const auto it = byNumber.find(std::to_string(bodies[k].section));
        if (it == byNumber.end())
            continue;
        bodySection[k] = it->second;
        names[it->second].flow = ParseNumber(FormatNumberText(bodies[k].flow, seps), seps);
        names[it->second].hasFlow = true;
    }
    const std::string equals(73, '=');
    const std::string crlf = "\r\n";
    std::string &report = result.report;
    if (withReport)
        report = equals + crlf;
    const size_t limit = names.size();
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (bodySection[k] == names.size())
            return fail(std::to_string(bodies[k].section));
        const SectionNameRow &body = names[bodySection[k]];
        const std::string flowText = FormatNumberText(bodies[k].flow, seps);
        const double flow = ParseNumber(flowText, seps);
        if (withReport) {
            report += Enc("Το Σώμα < ") + std::to_string(bodies[k].section) + Enc(" >, με κόμβους : ") +
                      body.name + Enc(" και παροχή : ") + flowText + Enc(" [Lit/h],") + crlf;
            report += Enc("επηρεάζει τα εξής τμήματα του Σωληνοδικτύου :") + crlf;
        }
        // Supply path, back to the pump.
        std::string node = PadLeft(StartOf(body.name));
        for (size_t steps = 0; node != kPump; ++steps) {
            const auto it = byEnd.find(node);
            if (it == byEnd.end() || steps >= limit)
                return fail(node);
            SectionNameRow &s = names[it->second];
            s.flow += flow;
            s.hasFlow = true;
            node = PadLeft(StartOf(s.name));
        }
        // Return path, on to the pump.
        node = PadRight(EndOf(body.name));
        for (size_t steps = 0; node != kPump; ++steps) {
            const auto it = byStart.find(node);
            if (it == byStart.end() || steps >= limit)
                return fail(node);
            SectionNameRow &s = names[it->second];
            s.flow += flow;
            s.hasFlow = true;
            if (withReport)
                report += "- " + std::to_string(s.number) + Enc(" -> κόμβοι: ") + s.name +
                          Enc(", μεταβάλλοντας την παροχή του σε : ") + FormatNumberText(s.flow, seps) +
                          Enc(" [Lit/h]") + crlf;
            node = PadRight(EndOf(s.name));
        }
        if (withReport)
            report += equals + crlf;
    }
    return result;
}

Distribution SetSomata(std::vector<DataResRecord> &records, const std::vector<DataResRecord> &bodies,
                       NetworkState &state, const Separators &seps, bool withReport) {
    state.BodyTable.clear();
    state.BodyTable.reserve(bodies.size());
    float total = 0;
    for (const DataResRecord &b : bodies) {
        state.BodyTable.push_back(BodyTableRow{b.RecordNo, b.Flow, b.BodyDrop});
        total += b.Flow;
    }
    state.TotalBodyFlow = total / 1000.0f;
    state.BodyCount = static_cast<std::int16_t>(bodies.size());
    state.SectionCount = static_cast<std::int16_t>(records.size());
    state.SectionNameTable.clear();
    state.SectionNameTable.reserve(records.size());
    for (const DataResRecord &d : records)
        state.SectionNameTable.push_back(
            SectionNameRow{d.RecordNo, SectionNameBytes(d.SectionName), 0, false});

    Distribution result = DistributeBodies(state.SectionNameTable, state.BodyTable, seps, withReport);

    std::unordered_map<int, const BodyTableRow *> bodyOf;
    for (const BodyTableRow &b : state.BodyTable)
        bodyOf.emplace(b.section, &b);
    for (size_t s = 0; s < records.size(); ++s) {
        DataResRecord &d = records[s];
        const auto it = bodyOf.find(d.RecordNo);
        d.BodyDrop = it == bodyOf.end() ? 0.0f : it->second->drop;
        d.Flow = static_cast<float>(state.SectionNameTable[s].flow);
        d.PipeMaterial = state.PipeMaterial;
        d.MeanWaterTemp = state.MeanWaterTemp;
        d.MeanVelocity = state.MeanVelocity;
        d.SectionTotal = state.SectionCount;
        d.PumpFlow = state.TotalBodyFlow;
        d.LevelOrBodyCount = state.BodyCount;
        d.RunFlagB = 1;
        d.RunFlagA = 0;
    }
    return result;
}

} // namespace tervan
