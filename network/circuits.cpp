#include "network/circuits.h"

#include <cstdio>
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

} // namespace

CircuitResult TraceClosedCircuits(std::vector<DataResRecord> &records,
                                  const std::vector<SectionNameRow> &names,
                                  const std::vector<BodyTableRow> &bodies, bool withPaths) {
    CircuitResult result;
    const size_t n = names.size();
    const SectionGraph g(names);
    std::unordered_map<int, size_t> byNumber;
    byNumber.reserve(n);
    for (size_t i = 0; i < n; ++i)
        byNumber.emplace(names[i].number, i);
    // Record index of a section number.
    std::unordered_map<int, size_t> recordOf;
    recordOf.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        recordOf.emplace(records[i].RecordNo, i);
    std::vector<double> drop(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const auto it = recordOf.find(names[i].number);
        drop[i] = it == recordOf.end() ? 0.0 : records[it->second].SectionDrop;
    }

    // The sums of the drops from each node up to the pump (supply side) and
    // from each node down to the pump (return side), each found once; a walk
    // stops where no section continues or where it would go round a ring.
    const auto sums = [&](auto next, auto after) {
        enum : unsigned char { kOpen, kBusy, kDone };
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
                tail += drop[static_cast<size_t>(path.back().second)];
                sum[static_cast<size_t>(path.back().first)] = tail;
                mark[static_cast<size_t>(path.back().first)] = kDone;
                path.pop_back();
            }
        }
        return sum;
    };
    const auto supplyNext = [&](int node) { return g.firstEnding(node); };
    const auto supplyAfter = [&](int s) { return g.supplyNode(s); };
    const auto returnNext = [&](int node) { return g.firstStarting(node); };
    const auto returnAfter = [&](int s) { return g.returnNode(s); };
    const std::vector<double> upSum = sums(supplyNext, supplyAfter);
    const std::vector<double> downSum = sums(returnNext, returnAfter);

    // The sections of a body's circuit, from the pump to the pump; every
    // walk at most as long as the section count.
    const auto circuitOf = [&](size_t self) {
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
    };
    const auto pathOf = [&](const std::vector<size_t> &rows) {
        CircuitPath path;
        for (size_t r : rows) {
            path.names += names[r].name + "-";
            path.numbers += Right3(names[r].number) + "-";
        }
        return path;
    };

    float best = 0;
    size_t bestRow = n;
    if (withPaths)
        result.circuits.reserve(bodies.size());
    for (const BodyTableRow &body : bodies) {
        const auto self = byNumber.find(body.section);
        double sum = 0;
        if (self != byNumber.end()) {
            const auto s = static_cast<int>(self->second);
            sum = upSum[static_cast<size_t>(g.supplyNode(s))] + drop[self->second] +
                  downSum[static_cast<size_t>(g.returnNode(s))];
        }
        if (best < sum) {
            best = static_cast<float>(sum);
            bestRow = self->second;
        }
        if (withPaths)
            result.circuits.push_back(self == byNumber.end() ? CircuitPath{}
                                                             : pathOf(circuitOf(self->second)));
    }
    std::vector<size_t> bestRows;
    if (bestRow < n) {
        bestRows = circuitOf(bestRow);
        result.indexPath = pathOf(bestRows).numbers;
    }
    double flow = 0;
    for (const BodyTableRow &body : bodies)
        flow += FlowAsListed(body.flow, kGreekSeparators); // as the body table lists it
    result.flow = static_cast<float>(flow / 1000.0);
    result.head = RoundHalfUp(best, 4);

    for (DataResRecord &d : records) {
        d.PumpFlow = result.flow;
        d.PumpHead = result.head;
        d.RemainingHead = 0;
    }
    if (result.indexPath.empty())
        return result;

    // Remaining pressures: along the index circuit from the head, then each
    // other section from its upstream section, upstream first.
    enum class Mark : unsigned char { Open, Busy, Done };
    std::vector<Mark> mark(n, Mark::Open);
    std::vector<float> remaining(n, 0);
    auto set = [&](size_t row, double value) {
        remaining[row] = RoundHalfUp(static_cast<float>(value), 2);
        mark[row] = Mark::Done;
    };
    for (size_t k = 0; k < bestRows.size(); ++k) {
        const size_t row = bestRows[k];
        if (mark[row] == Mark::Done)
            continue;
        set(row, (k == 0 ? static_cast<double>(result.head) : remaining[bestRows[k - 1]]) - drop[row]);
    }
    // First section ending at each node without a body, else the first ending there.
    std::unordered_map<NodeKey, size_t> upstreamAt;
    upstreamAt.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const auto it = recordOf.find(names[i].number);
        if (it != recordOf.end() && records[it->second].BodyDrop == 0)
            upstreamAt.emplace(Trimmed(EndKey(names[i].name)), i);
    }
    for (size_t i = 0; i < n; ++i)
        upstreamAt.emplace(Trimmed(EndKey(names[i].name)), i);

    std::vector<size_t> stack;
    for (size_t start = 0; start < n; ++start) {
        if (mark[start] != Mark::Open)
            continue;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t row = stack.back();
            const NodeKey from = Trimmed(StartKey(names[row].name));
            if (from == kPumpNode) {
                set(row, static_cast<double>(result.head) - drop[row]);
                stack.pop_back();
                continue;
            }
            const auto up = upstreamAt.find(from);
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
            set(row, static_cast<double>(remaining[up->second]) - drop[row]);
            stack.pop_back();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const auto it = recordOf.find(names[i].number);
        if (it != recordOf.end())
            records[it->second].RemainingHead = remaining[i];
    }
    return result;
}

} // namespace tervan
