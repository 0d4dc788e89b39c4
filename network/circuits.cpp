#include "network/circuits.h"

#include <cstdio>
#include <unordered_map>

#include "foundation/text.h"
#include "network/sizing.h"

namespace tervan {

namespace {

const std::string kPump = "ANT";

std::string StartOf(const std::string &name) {
    return name.substr(0, 3);
}
std::string EndOf(const std::string &name) {
    return name.size() >= 3 ? name.substr(name.size() - 3) : name;
}
std::string Right3(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", n);
    return buf;
}
std::string RightAligned(const std::string &node) {
    const std::string t = TrimBlanks(node);
    return std::string(node.size() > t.size() ? node.size() - t.size() : 0, ' ') + t;
}
std::string LeftAligned(const std::string &node) {
    const std::string t = TrimBlanks(node);
    return t + std::string(node.size() > t.size() ? node.size() - t.size() : 0, ' ');
}

} // namespace

CircuitResult TraceClosedCircuits(std::vector<DataResRecord> &records,
                                  const std::vector<SectionNameRow> &names,
                                  const std::vector<BodyTableRow> &bodies) {
    CircuitResult result;
    const size_t n = names.size();
    std::unordered_map<std::string, size_t> byStart, byEnd, byNumber;
    for (size_t i = 0; i < n; ++i) {
        byStart.emplace(StartOf(names[i].name), i);
        byEnd.emplace(EndOf(names[i].name), i);
        byNumber.emplace(std::to_string(names[i].number), i);
    }
    // Record index of a section number.
    std::unordered_map<int, size_t> recordOf;
    for (size_t i = 0; i < records.size(); ++i)
        recordOf.emplace(records[i].RecordNo, i);
    auto dropOf = [&](size_t row) -> double {
        const auto it = recordOf.find(names[row].number);
        return it == recordOf.end() ? 0.0 : records[it->second].SectionDrop;
    };

    // Each circuit: the body's section, downstream to the pump, upstream
    // from the pump; every walk at most as long as the section count.
    float best = 0;
    std::vector<size_t> bestRows;
    result.circuits.reserve(bodies.size());
    for (const BodyTableRow &body : bodies) {
        std::vector<size_t> rows;
        const auto self = byNumber.find(std::to_string(body.section));
        if (self != byNumber.end()) {
            std::vector<size_t> down{self->second};
            while (EndOf(names[down.back()].name) != kPump && down.size() <= n) {
                const auto it = byStart.find(RightAligned(EndOf(names[down.back()].name)));
                if (it == byStart.end())
                    break;
                down.push_back(it->second);
            }
            std::vector<size_t> up;
            size_t first = self->second;
            while (StartOf(names[first].name) != kPump && up.size() <= n) {
                const auto it = byEnd.find(LeftAligned(StartOf(names[first].name)));
                if (it == byEnd.end())
                    break;
                up.push_back(it->second);
                first = it->second;
            }
            rows.assign(up.rbegin(), up.rend());
            rows.insert(rows.end(), down.begin(), down.end());
        }
        CircuitPath path;
        double sum = 0;
        for (size_t r : rows) {
            path.names += names[r].name + "-";
            path.numbers += Right3(names[r].number) + "-";
            sum += dropOf(r);
        }
        if (best < sum) {
            best = static_cast<float>(sum);
            bestRows = rows;
            result.indexPath = path.numbers;
        }
        result.circuits.push_back(std::move(path));
    }
    double flow = 0;
    for (const BodyTableRow &body : bodies)
        flow += body.flow;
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
        set(row, (k == 0 ? static_cast<double>(result.head) : remaining[bestRows[k - 1]]) - dropOf(row));
    }
    // First section ending at each node without a body, else the first ending there.
    std::unordered_map<std::string, size_t> upstreamAt;
    for (size_t i = 0; i < n; ++i) {
        const auto it = recordOf.find(names[i].number);
        if (it != recordOf.end() && records[it->second].BodyDrop == 0)
            upstreamAt.emplace(TrimBlanks(EndOf(names[i].name)), i);
    }
    for (size_t i = 0; i < n; ++i)
        upstreamAt.emplace(TrimBlanks(EndOf(names[i].name)), i);

    std::vector<size_t> stack;
    for (size_t start = 0; start < n; ++start) {
        if (mark[start] != Mark::Open)
            continue;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t row = stack.back();
            const std::string from = TrimBlanks(StartOf(names[row].name));
            if (from == kPump) {
                set(row, static_cast<double>(result.head) - dropOf(row));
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
            set(row, static_cast<double>(remaining[up->second]) - dropOf(row));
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
