#include "network/sections.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <future>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "foundation/text.h"
#include "network/sectiongraph.h"
#include "platform/cp1253.h"

namespace tervan {

namespace {

const std::string kPump = "ANT";

// What a report sink is handed at a time, at least (whole bodies' lines).
constexpr size_t kReportPiece = 1 << 20;

std::string Enc(std::string_view utf8) {
    return cp1253::Encode(utf8);
}

// The text FormatNumberText gives `value` ("%G" of `digits` significant
// digits, the decimal separator the locale's), appended to `out` without a
// string of its own: the flow report holds hundreds of thousands of them.
void AppendNumberText(std::string &out, double value, int digits, const Separators &seps) {
    if (value == 0.0)
        value = 0.0; // no "-0"
    char buf[64];
    // A whole number of fewer digits than asked for is written as it is,
    // without a point or an exponent: the text "%G" gives, found at once
    // (most flows of the report are whole litres).
    const double limit = digits >= 15 ? 1e15 : digits == 7 ? 1e7 : 0;
    if (value > -limit && value < limit) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value) {
            const auto res = std::to_chars(buf, buf + sizeof buf, whole);
            out.append(buf, static_cast<size_t>(res.ptr - buf));
            return;
        }
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    for (char *p = buf; p != res.ptr; ++p) {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
        else if (*p == '.')
            *p = seps.decimal;
    }
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

void AppendNumberText(std::string &out, double value, const Separators &seps) {
    AppendNumberText(out, value, 15, seps);
}

void AppendNumberText(std::string &out, float value, const Separators &seps) {
    AppendNumberText(out, static_cast<double>(value), 7, seps);
}

void AppendInteger(std::string &out, int value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

} // namespace

SectionFileSet ChooseNetworkSet(bool singleLevel, std::int16_t boilerLevel, std::int16_t levelCount) {
    if (singleLevel || boilerLevel < 2 || boilerLevel >= levelCount)
        return SectionFileSet::EndFeed;
    return SectionFileSet::IntermediateFeed;
}

const char *FinalSectionFile(SectionFileSet set) {
    return set == SectionFileSet::EndFeed ? kEdgeFinalFile : kInterFinalFile;
}

std::string ReadFinalSectionImage(const std::filesystem::path &folder, SectionFileSet set) {
    RecordFile file(folder / FinalSectionFile(set), FloorRecord::kLength, RecordFile::Access::ReadOnly);
    std::string image = file.readAll();
    image.resize(image.size() / FloorRecord::kLength * FloorRecord::kLength);
    return image;
}

std::vector<FloorRecord> SectionsOfImage(const std::string &image) {
    const size_t n = image.size() / FloorRecord::kLength;
    std::vector<FloorRecord> sections(n);
    const auto decode = [&image, &sections](size_t from, size_t to) {
        Record r(FloorRecord::kLength);
        for (size_t i = from; i < to; ++i) {
            r.bytes().assign(image, i * FloorRecord::kLength, FloorRecord::kLength);
            sections[i] = FloorRecord::FromRecord(r);
        }
    };
    // A large network is decoded in parts side by side: everything the
    // calculation does waits for its sections.
    constexpr size_t kPartSections = 256, kMostParts = 4;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::min({std::max<size_t>(n / kPartSections, 1), kMostParts, cores});
    std::vector<std::future<void>> others;
    for (size_t p = 1; p < parts; ++p) {
        const size_t from = p * n / parts, to = (p + 1) * n / parts;
        try {
            others.push_back(std::async(std::launch::async, decode, from, to));
        } catch (const std::system_error &) { // no thread to be had: here then
            decode(from, to);
        }
    }
    decode(0, n / parts);
    for (std::future<void> &part : others)
        part.get();
    return sections;
}

void EachSectionOfImage(const std::string &image, const RecordLayout<FloorRecord> &part,
                        const std::function<void(const FloorRecord &)> &take) {
    const size_t n = image.size() / FloorRecord::kLength;
    Record r(FloorRecord::kLength);
    for (size_t i = 0; i < n; ++i) {
        r.bytes().assign(image, i * FloorRecord::kLength, FloorRecord::kLength);
        take(part.read(r));
    }
}

std::vector<FloorRecord> ReadFinalSections(const std::filesystem::path &folder, SectionFileSet set) {
    return SectionsOfImage(ReadFinalSectionImage(folder, set));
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
        pumpSideCode = static_cast<std::int16_t>(settings.levelCount -
                                                 (settings.set == SectionFileSet::EndFeed ? 1 : 2));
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
        d.PumpFlow = settings.loopsFlowLh;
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
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    std::string bytes = ascii ? utf8 : Enc(utf8);
    bytes.resize(7, ' ');
    return bytes;
}

double FlowAsListed(float flow, const Separators &seps) {
    if (!std::isfinite(flow))
        return ParseNumber(FormatNumberText(flow, seps), seps);
    char buf[64];
    const auto printed =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(flow), std::chars_format::general, 7);
    double value = 0;
    std::from_chars(buf, printed.ptr, value);
    return value;
}

NodeCheck CheckNetworkNodes(const std::vector<SectionNameRow> &names) {
    NodeCheck check;
    if (names.size() == 1)
        return check;
    std::unordered_map<NodeKey, int> starts, ends;
    starts.reserve(names.size());
    ends.reserve(names.size());
    for (const SectionNameRow &row : names) {
        ++starts[StartKey(row.name)];
        ++ends[EndKey(row.name)];
    }
    // Whether a section other than this one has the node in the index.
    auto others = [](const std::unordered_map<NodeKey, int> &index, NodeKey node, bool self) {
        const auto it = index.find(node);
        const int count = it == index.end() ? 0 : it->second;
        return count - (self ? 1 : 0) > 0;
    };
    for (const SectionNameRow &row : names) {
        const NodeKey start = StartKey(row.name), end = EndKey(row.name);
        const NodeKey endNode = RightAligned(end);    // trimmed, right-aligned
        const NodeKey startNode = LeftAligned(start); // trimmed, left-aligned
        if (!others(starts, endNode, start == endNode))
            check.missingEnd.push_back(row.number);
        if (!others(ends, startNode, end == startNode))
            check.missingStart.push_back(row.number);
    }
    return check;
}

std::vector<std::string> ErrorListLines(const NodeCheck &check) {
    std::vector<std::string> lines;
    lines.reserve(check.missingEnd.size() + check.missingStart.size());
    for (int n : check.missingEnd)
        lines.push_back("Το Τμήμα " + std::to_string(n) + " έχει ανύπαρκτο Τελικό Κόμβο !!");
    for (int n : check.missingStart)
        lines.push_back("Το Τμήμα " + std::to_string(n) + " έχει ανύπαρκτο Αρχικό Κόμβο !!");
    return lines;
}

std::string ErrorListBytes(const NodeCheck &check) {
    std::string out;
    for (const std::string &line : ErrorListLines(check))
        out += Enc("\"" + line + "\"\r\n");
    return out;
}

namespace {

// Where the chain of first sections from a node leads: to the pump (ok),
// to a node no section continues from (broken), or round a ring.
struct ChainEnd {
    bool ok = false;
    int brokenNode = SectionGraph::kNone;
    int depth = 0; // sections from the node to the pump
};

// The chains of every node in one pass: `next(node)` gives the first
// section continuing from the node (or kNone) and `after(section)` the
// node the chain goes on from.
template <class Next, class After>
std::vector<ChainEnd> Chains(const SectionGraph &g, int nodes, Next next, After after) {
    enum : unsigned char { kOpen, kBusy, kDone };
    std::vector<ChainEnd> out(static_cast<size_t>(nodes));
    std::vector<unsigned char> mark(static_cast<size_t>(nodes), kOpen);
    out[static_cast<size_t>(g.pump())] = ChainEnd{true, SectionGraph::kNone, 0};
    mark[static_cast<size_t>(g.pump())] = kDone;
    std::vector<int> path;
    for (int start = 0; start < nodes; ++start) {
        int node = start;
        ChainEnd tail;
        while (true) {
            const auto u = static_cast<size_t>(node);
            if (mark[u] == kDone) {
                tail = out[u];
                break;
            }
            if (mark[u] == kBusy) { // a ring: it never reaches the pump
                tail = ChainEnd{false, node, 0};
                break;
            }
            const int s = next(node);
            if (s == SectionGraph::kNone) {
                tail = ChainEnd{false, node, 0};
                out[u] = tail;
                mark[u] = kDone;
                break;
            }
            mark[u] = kBusy;
            path.push_back(node);
            node = after(s);
        }
        while (!path.empty()) {
            ++tail.depth;
            out[static_cast<size_t>(path.back())] = tail;
            mark[static_cast<size_t>(path.back())] = kDone;
            path.pop_back();
        }
    }
    return out;
}

// Adds each node's pending flow to the first section continuing from it
// and passes it on, deepest nodes first, so every section receives the sum
// of the bodies whose walks pass it.
template <class Next, class After>
void Carry(std::vector<SectionNameRow> &names, const std::vector<ChainEnd> &chains,
           std::vector<double> pending, std::vector<char> reached, Next next, After after) {
    int deepest = 0;
    for (const ChainEnd &c : chains)
        deepest = std::max(deepest, c.depth);
    std::vector<std::vector<int>> byDepth(static_cast<size_t>(deepest) + 1);
    for (size_t node = 0; node < chains.size(); ++node)
        if (reached[node] && chains[node].ok && chains[node].depth > 0)
            byDepth[static_cast<size_t>(chains[node].depth)].push_back(static_cast<int>(node));
    for (int depth = deepest; depth > 0; --depth) {
        for (int node : byDepth[static_cast<size_t>(depth)]) {
            const int s = next(node);
            SectionNameRow &row = names[static_cast<size_t>(s)];
            row.flow += pending[static_cast<size_t>(node)];
            row.hasFlow = true;
            const auto up = static_cast<size_t>(after(s));
            pending[up] += pending[static_cast<size_t>(node)];
            if (!reached[up] && chains[up].depth > 0)
                byDepth[static_cast<size_t>(chains[up].depth)].push_back(static_cast<int>(up));
            reached[up] = 1;
        }
    }
}

} // namespace

Distribution DistributeBodies(std::vector<SectionNameRow> &names, const std::vector<BodyTableRow> &bodies,
                              const Separators &seps, bool withReport, FlowCarry carry,
                              const ReportSink &sink) {
    Distribution result;
    auto fail = [&](const std::string &node) {
        result.ok = false;
        result.brokenNode = TrimBlanks(node);
        if (sink && !result.report.empty()) {
            sink(result.report);
            result.report.clear();
        }
        return std::move(result);
    };
    for (SectionNameRow &row : names) {
        row.flow = 0;
        row.hasFlow = false;
    }
    int endingAtPump = 0;
    for (const SectionNameRow &row : names)
        if (EndKey(row.name) == kPumpNode && ++endingAtPump == 2)
            break;
    if (endingAtPump != 1)
        return fail(kPump);

    const SectionGraph g(names);
    std::unordered_map<int, int> byNumber;
    byNumber.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        byNumber.try_emplace(names[i].number, static_cast<int>(i));
    // Every body's own section holds its flow before the paths add to it.
    std::vector<int> bodySection(bodies.size(), SectionGraph::kNone);
    std::vector<double> bodyFlow(bodies.size(), 0);
    for (size_t k = 0; k < bodies.size(); ++k) {
        bodyFlow[k] = FlowAsListed(bodies[k].flow, seps);
        const auto it = byNumber.find(bodies[k].section);
        if (it == byNumber.end())
            continue;
        bodySection[k] = it->second;
        names[static_cast<size_t>(it->second)].flow = bodyFlow[k];
        names[static_cast<size_t>(it->second)].hasFlow = true;
    }
    const int limit = static_cast<int>(names.size());

    if (!withReport && carry == FlowCarry::Trees) {
        // Each node's way to the pump is found once; the flows are carried
        // along the two trees of first sections.
        const int nodes = g.nodeCount();
        const auto supplyNext = [&](int node) { return g.firstEnding(node); };
        const auto supplyAfter = [&](int s) { return g.supplyNode(s); };
        const auto returnNext = [&](int node) { return g.firstStarting(node); };
        const auto returnAfter = [&](int s) { return g.returnNode(s); };
        const std::vector<ChainEnd> supply = Chains(g, nodes, supplyNext, supplyAfter);
        const std::vector<ChainEnd> back = Chains(g, nodes, returnNext, returnAfter);
        bool whole = true;
        std::vector<double> pendingSupply(static_cast<size_t>(nodes), 0),
            pendingReturn(static_cast<size_t>(nodes), 0);
        std::vector<char> reachedSupply(static_cast<size_t>(nodes), 0),
            reachedReturn(static_cast<size_t>(nodes), 0);
        for (size_t k = 0; k < bodies.size() && whole; ++k) {
            const int s = bodySection[k];
            if (s == SectionGraph::kNone)
                whole = false;
            else {
                const auto from = static_cast<size_t>(g.supplyNode(s));
                const auto to = static_cast<size_t>(g.returnNode(s));
                whole =
                    supply[from].ok && back[to].ok && supply[from].depth <= limit && back[to].depth <= limit;
                pendingSupply[from] += bodyFlow[k];
                reachedSupply[from] = 1;
                pendingReturn[to] += bodyFlow[k];
                reachedReturn[to] = 1;
            }
        }
        if (whole) {
            Carry(names, supply, std::move(pendingSupply), std::move(reachedSupply), supplyNext, supplyAfter);
            Carry(names, back, std::move(pendingReturn), std::move(reachedReturn), returnNext, returnAfter);
            return result;
        }
        // A walk breaks off: the walks below give the flows carried so far
        // and the node where it happened.
        for (size_t k = 0; k < names.size(); ++k) {
            names[k].flow = 0;
            names[k].hasFlow = false;
        }
        for (size_t k = 0; k < bodies.size(); ++k)
            if (bodySection[k] != SectionGraph::kNone) {
                names[static_cast<size_t>(bodySection[k])].flow = bodyFlow[k];
                names[static_cast<size_t>(bodySection[k])].hasFlow = true;
            }
    }

    static const std::string kBody = Enc("Το Σώμα < "), kNodes = Enc(" >, με κόμβους : "),
                             kFlow = Enc(" και παροχή : "), kLitComma = Enc(" [Lit/h],"),
                             kAffects = Enc("επηρεάζει τα εξής τμήματα του Σωληνοδικτύου :"),
                             kSectionNodes = Enc(" -> κόμβοι: "),
                             kChanging = Enc(", μεταβάλλοντας την παροχή του σε : "), kLit = Enc(" [Lit/h]");
    const std::string equals(73, '=');
    const std::string crlf = "\r\n";
    std::string &report = result.report;
    std::vector<std::string> lineHeads; // each section's line up to its flow
    const std::string lineEnd = kLit + crlf;
    size_t pieceRoom = 0; // what a piece handed to a sink may grow to
    if (withReport) {
        lineHeads.resize(names.size());
        // The report is built once in a buffer reserved for all its lines:
        // one line per section of every body's return path.
        const auto returnNext = [&](int node) { return g.firstStarting(node); };
        const auto returnAfter = [&](int s) { return g.returnNode(s); };
        const std::vector<ChainEnd> back = Chains(g, g.nodeCount(), returnNext, returnAfter);
        size_t lines = 0;
        for (int b : bodySection)
            if (b != SectionGraph::kNone)
                lines += static_cast<size_t>(
                    std::min(back[static_cast<size_t>(g.returnNode(b))].depth + 1, limit + 1));
        constexpr size_t kNumbers = 48; // room for a record number and a flow text
        const size_t bodyLines = kBody.size() + kNodes.size() + 7 + kFlow.size() + kLitComma.size() +
                                 kAffects.size() + equals.size() + 3 * crlf.size() + kNumbers;
        const size_t sectionLine =
            2 + kSectionNodes.size() + 7 + kChanging.size() + kLit.size() + crlf.size() + kNumbers;
        const size_t whole = equals.size() + crlf.size() + bodies.size() * bodyLines + lines * sectionLine;
        // a sink takes a piece once it has reached kReportPiece: it then
        // holds one body's lines more at most
        pieceRoom = kReportPiece + bodyLines + static_cast<size_t>(limit + 1) * sectionLine;
        report.reserve(sink ? std::min(whole, pieceRoom) : whole);
        report.append(equals).append(crlf);
    }
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (bodySection[k] == SectionGraph::kNone)
            return fail(std::to_string(bodies[k].section));
        const int b = bodySection[k];
        const SectionNameRow &body = names[static_cast<size_t>(b)];
        const double flow = bodyFlow[k];
        if (withReport) {
            report.append(kBody);
            AppendInteger(report, bodies[k].section);
            report.append(kNodes).append(body.name).append(kFlow);
            AppendNumberText(report, bodies[k].flow, seps);
            report.append(kLitComma).append(crlf).append(kAffects).append(crlf);
        }
        // Supply path, back to the pump.
        int node = g.supplyNode(b);
        for (int steps = 0; node != g.pump(); ++steps) {
            const int s = g.firstEnding(node);
            if (s == SectionGraph::kNone || steps >= limit)
                return fail(g.nodeText(node));
            SectionNameRow &row = names[static_cast<size_t>(s)];
            row.flow += flow;
            row.hasFlow = true;
            node = g.supplyNode(s);
        }
        // Return path, on to the pump.
        node = g.returnNode(b);
        for (int steps = 0; node != g.pump(); ++steps) {
            const int s = g.firstStarting(node);
            if (s == SectionGraph::kNone || steps >= limit)
                return fail(g.nodeText(node));
            SectionNameRow &row = names[static_cast<size_t>(s)];
            row.flow += flow;
            row.hasFlow = true;
            if (withReport) {
                // a section's lines differ in their flows only: the text
                // before the flow is made once, at its first line
                std::string &head = lineHeads[static_cast<size_t>(s)];
                if (head.empty()) {
                    head.append("- ");
                    AppendInteger(head, row.number);
                    head.append(kSectionNodes).append(row.name).append(kChanging);
                }
                report.append(head);
                AppendNumberText(report, row.flow, seps);
                report.append(lineEnd);
            }
            node = g.returnNode(s);
        }
        if (withReport) {
            report.append(equals).append(crlf);
            if (sink && report.size() >= kReportPiece) {
                sink(report);
                report.clear(); // the buffer is kept for the next piece
                report.reserve(pieceRoom);
            }
        }
    }
    if (sink && !report.empty()) {
        sink(report);
        report.clear();
    }
    return result;
}

std::vector<SectionNameRow> SectionNameTable(const std::vector<DataResRecord> &records) {
    std::vector<SectionNameRow> rows;
    rows.reserve(records.size());
    for (const DataResRecord &d : records)
        rows.push_back(SectionNameRow{d.RecordNo, SectionNameBytes(d.SectionName), 0, false});
    return rows;
}

std::vector<BodyTableRow> BodyTable(const std::vector<DataResRecord> &bodies) {
    std::vector<BodyTableRow> rows;
    rows.reserve(bodies.size());
    for (const DataResRecord &b : bodies)
        rows.push_back(BodyTableRow{b.RecordNo, b.Flow, b.BodyDrop});
    return rows;
}

Distribution SetSomata(std::vector<DataResRecord> &records, const std::vector<DataResRecord> &bodies,
                       NetworkResults &results, const Separators &seps, bool withReport, FlowCarry carry) {
    results.bodyTable = BodyTable(bodies);
    float total = 0;
    for (const DataResRecord &b : bodies)
        total += b.Flow;
    results.totalBodyFlow = total / 1000.0f;
    results.bodyCount = static_cast<std::int16_t>(bodies.size());
    results.sectionCount = static_cast<std::int16_t>(records.size());
    results.sectionNames = SectionNameTable(records);

    Distribution result = DistributeBodies(results.sectionNames, results.bodyTable, seps, withReport, carry);

    std::unordered_map<int, const BodyTableRow *> bodyOf;
    for (const BodyTableRow &b : results.bodyTable)
        bodyOf.try_emplace(b.section, &b);
    for (size_t s = 0; s < records.size(); ++s) {
        DataResRecord &d = records[s];
        const auto it = bodyOf.find(d.RecordNo);
        d.BodyDrop = it == bodyOf.end() ? 0.0f : it->second->drop;
        d.Flow = static_cast<float>(results.sectionNames[s].flow);
        d.PipeMaterial = results.pipeMaterial;
        d.MeanWaterTemp = results.meanWaterTemp;
        d.MeanVelocity = results.meanVelocity;
        d.SectionTotal = results.sectionCount;
        d.PumpFlow = results.totalBodyFlow;
        d.LevelOrBodyCount = results.bodyCount;
        d.RunFlagB = 1;
        d.RunFlagA = 0;
    }
    return result;
}

} // namespace tervan
