#include "network/circuits.h"

#include <optional>
#include <unordered_map>

#include "foundation/text.h"
#include "network/sections.h"
#include "network/sectiongraph.h"
#include "network/sizing.h"

namespace tervan {

namespace {

std::string Right3(int n) {
    std::string digits = std::to_string(n);
    return digits.size() < 3 ? std::string(3 - digits.size(), ' ') + digits : digits;
}

// The sections of the table with what the tracing needs of their records:
// the graph of their nodes, the row of a section number, the record of each
// row and its pressure drop.
struct TracedNetwork {
    const std::vector<SectionNameRow> &names;
    SectionGraph graph;
    std::unordered_map<int, size_t> rowOf; // section number -> row
    std::vector<DataResRecord *> recordOf; // row -> its record (null when none)
    std::vector<double> drop;              // row -> its section drop

    TracedNetwork(std::vector<DataResRecord> &records, const std::vector<SectionNameRow> &table)
        : names(table), graph(table), recordOf(table.size(), nullptr), drop(table.size(), 0) {
        const size_t n = names.size();
        rowOf.reserve(n);
        for (size_t i = 0; i < n; ++i)
            rowOf.try_emplace(names[i].number, i);
        std::unordered_map<int, DataResRecord *> byRecordNo;
        byRecordNo.reserve(records.size());
        for (DataResRecord &d : records)
            byRecordNo.try_emplace(d.RecordNo, &d);
        for (size_t i = 0; i < n; ++i) {
            const auto it = byRecordNo.find(names[i].number);
            if (it != byRecordNo.end()) {
                recordOf[i] = it->second;
                drop[i] = it->second->SectionDrop;
            }
        }
    }
    size_t size() const { return names.size(); }
};

// The sum of the drops from every node up to the pump (supply side, along
// the first section ending at each node) or down to it (return side, along
// the first section starting there), each found once; a walk stops where no
// section continues or where it would go round a ring.
template <class Next, class After>
std::vector<double> DropSumsToPump(const TracedNetwork &net, Next next, After after) {
    enum : unsigned char { kOpen, kBusy, kDone };
    const SectionGraph &g = net.graph;
    const auto nodes = static_cast<size_t>(g.nodeCount());
    std::vector<double> sum(nodes, 0);
    std::vector<unsigned char> mark(nodes, kOpen);
    mark[static_cast<size_t>(g.pump())] = kDone;
    std::vector<std::pair<int, int>> path; // node, section taken from it
    for (size_t start = 0; start < nodes; ++start) {
        int node = static_cast<int>(start);
        double tail = 0;
        while (true) {
            const auto u = static_cast<size_t>(node);
            if (mark[u] == kDone) {
                tail = sum[u];
                break;
            }
            const int s = next(node);
            if (mark[u] == kBusy || s == SectionGraph::kNone) {
                if (mark[u] == kOpen)
                    mark[u] = kDone;
                break;
            }
            mark[u] = kBusy;
            path.emplace_back(node, s);
            node = after(s);
        }
        while (!path.empty()) {
            tail += net.drop[static_cast<size_t>(path.back().second)];
            sum[static_cast<size_t>(path.back().first)] = tail;
            mark[static_cast<size_t>(path.back().first)] = kDone;
            path.pop_back();
        }
    }
    return sum;
}

// The rows of a body's circuit, from the pump to the pump; every walk at
// most as long as the section count.
std::vector<size_t> CircuitRows(const TracedNetwork &net, size_t self) {
    const SectionGraph &g = net.graph;
    const size_t n = net.size();
    std::vector<size_t> up;
    int node = g.supplyNode(static_cast<int>(self));
    while (node != g.pump() && up.size() < n) {
        const int s = g.firstEnding(node);
        if (s == SectionGraph::kNone)
            break;
        up.push_back(static_cast<size_t>(s));
        node = g.supplyNode(s);
    }
    std::vector<size_t> rows(up.rbegin(), up.rend());
    rows.push_back(self);
    node = g.returnNode(static_cast<int>(self));
    size_t down = 0;
    while (node != g.pump() && down++ < n) {
        const int s = g.firstStarting(node);
        if (s == SectionGraph::kNone)
            break;
        rows.push_back(static_cast<size_t>(s));
        node = g.returnNode(s);
    }
    return rows;
}

CircuitPath PathOf(const TracedNetwork &net, const std::vector<size_t> &rows) {
    CircuitPath path;
    path.names.reserve(rows.size() * 8);
    path.numbers.reserve(rows.size() * 4);
    for (size_t r : rows) {
        path.names += net.names[r].name + "-";
        path.numbers += Right3(net.names[r].number) + "-";
    }
    return path;
}

// The index circuit: the body whose circuit has the largest sum of drops.
// The running largest sum and every circuit's sum are held in the same
// precision, so a circuit equal to an earlier one never replaces it.
struct IndexCircuit {
    double sum = 0;
    std::optional<size_t> bodyRow;  // the row of its body's section
    std::optional<size_t> bodyItem; // its body's place in the body table
};
IndexCircuit ChooseIndexCircuit(const TracedNetwork &net, const std::vector<BodyTableRow> &bodies,
                                std::vector<CircuitPath> *circuits,
                                std::vector<std::optional<double>> *sums = nullptr) {
    const SectionGraph &g = net.graph;
    const std::vector<double> upSum = DropSumsToPump(
        net, [&](int node) { return g.firstEnding(node); }, [&](int s) { return g.supplyNode(s); });
    const std::vector<double> downSum = DropSumsToPump(
        net, [&](int node) { return g.firstStarting(node); }, [&](int s) { return g.returnNode(s); });
    IndexCircuit index;
    if (circuits)
        circuits->reserve(bodies.size());
    for (size_t k = 0; k < bodies.size(); ++k) {
        const auto self = net.rowOf.find(bodies[k].section);
        if (self == net.rowOf.end()) {
            if (circuits)
                circuits->push_back(CircuitPath{});
            if (sums)
                sums->push_back(std::nullopt);
            continue;
        }
        const auto s = static_cast<int>(self->second);
        const double sum = upSum[static_cast<size_t>(g.supplyNode(s))] + net.drop[self->second] +
                           downSum[static_cast<size_t>(g.returnNode(s))];
        if (sums)
            sums->push_back(sum);
        if (index.sum < sum) {
            index.sum = sum;
            index.bodyRow = self->second;
            index.bodyItem = k;
        }
        if (circuits)
            circuits->push_back(PathOf(net, CircuitRows(net, self->second)));
    }
    return index;
}

// The pump flow (m³/h): the bodies' flows as the body table lists them.
float PumpFlow(const std::vector<BodyTableRow> &bodies) {
    double flow = 0;
    for (const BodyTableRow &body : bodies)
        flow += FlowAsListed(body.flow, kGreekSeparators);
    return static_cast<float>(flow / 1000.0);
}

// The pressure still available after every section: along the index
// circuit from the head, then each other section from its upstream section
// (the first ending at its start node without a body, else the first ending
// there), upstream first.  A section nothing feeds keeps 0.
std::vector<float> RemainingHeads(const TracedNetwork &net, const std::vector<size_t> &indexRows,
                                  float head) {
    const size_t n = net.size();
    enum class Mark : unsigned char { Open, Busy, Done };
    std::vector<Mark> mark(n, Mark::Open);
    std::vector<float> remaining(n, 0);
    auto set = [&](size_t row, double value) {
        remaining[row] = RoundHalfUp(static_cast<float>(value), 2);
        mark[row] = Mark::Done;
    };
    for (size_t k = 0; k < indexRows.size(); ++k) {
        const size_t row = indexRows[k];
        if (mark[row] == Mark::Done)
            continue;
        set(row, (k == 0 ? static_cast<double>(head) : remaining[indexRows[k - 1]]) - net.drop[row]);
    }
    std::unordered_map<NodeKey, size_t> upstreamAt;
    upstreamAt.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (net.recordOf[i] && net.recordOf[i]->BodyDrop == 0)
            upstreamAt.try_emplace(Trimmed(EndKey(net.names[i].name)), i);
    for (size_t i = 0; i < n; ++i)
        upstreamAt.try_emplace(Trimmed(EndKey(net.names[i].name)), i);

    std::vector<size_t> stack;
    for (size_t start = 0; start < n; ++start) {
        if (mark[start] != Mark::Open)
            continue;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t row = stack.back();
            // a further section leaving the pump node takes the same rule:
            // its upstream is the section that returns to the pump node
            const auto up = upstreamAt.find(Trimmed(StartKey(net.names[row].name)));
            if (up == upstreamAt.end() || up->second == row || mark[up->second] == Mark::Busy) {
                set(row, 0); // nothing feeds it: no pressure is known
                stack.pop_back();
                continue;
            }
            if (mark[up->second] == Mark::Open) {
                mark[row] = Mark::Busy;
                mark[up->second] = Mark::Busy;
                stack.push_back(up->second);
                continue;
            }
            set(row, static_cast<double>(remaining[up->second]) - net.drop[row]);
            stack.pop_back();
        }
    }
    return remaining;
}

} // namespace

CircuitSums CircuitSumsOf(std::vector<DataResRecord> records, const std::vector<SectionNameRow> &names,
                          const std::vector<BodyTableRow> &bodies) {
    const TracedNetwork net(records, names);
    CircuitSums out;
    out.index = ChooseIndexCircuit(net, bodies, nullptr, &out.sums).bodyItem;
    return out;
}

CircuitResult TraceClosedCircuits(std::vector<DataResRecord> &records,
                                  const std::vector<SectionNameRow> &names,
                                  const std::vector<BodyTableRow> &bodies, bool withPaths) {
    const TracedNetwork net(records, names);
    CircuitResult result;
    const IndexCircuit index = ChooseIndexCircuit(net, bodies, withPaths ? &result.circuits : nullptr);
    std::vector<size_t> indexRows;
    if (index.bodyRow) {
        indexRows = CircuitRows(net, *index.bodyRow);
        result.indexPath = PathOf(net, indexRows).numbers;
    }
    result.flow = PumpFlow(bodies);
    result.head = RoundHalfUp(static_cast<float>(index.sum), 4);

    for (DataResRecord &d : records) {
        d.PumpFlow = result.flow;
        d.PumpHead = result.head;
        d.RemainingHead = 0;
    }
    if (indexRows.empty())
        return result;
    const std::vector<float> remaining = RemainingHeads(net, indexRows, result.head);
    for (size_t i = 0; i < net.size(); ++i)
        if (net.recordOf[i])
            net.recordOf[i]->RemainingHead = remaining[i];
    return result;
}

} // namespace tervan
