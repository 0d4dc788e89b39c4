#include "network/networksolve.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>

namespace tervan {

namespace {

// l/h to m³/h, and the valve's loss in mm at Q l/h: kMmWaterPerBar · (Q / 1000 / Kv)²
constexpr double kLhPerM3h = 1000.0;

std::string TrimNode(const std::string &text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

// One link's loss h(Q) (mm, signed with Q) and its slope.
struct Link {
    enum class Kind { Pipe, Quadratic, Pump } kind = Kind::Quadratic;
    int from = 0, to = 0; // node numbers; fixed nodes are negative: -1 the pump's outlet, -2 its inlet
    // Quadratic: h = k Q|Q|
    double k = 0;
    // Pipe: h = friction0 (λ(Re)/λ0) (Q/Q0)² + minor0 (Q/Q0)²
    double q0 = 0, friction0 = 0, minor0 = 0, lambda0 = 0, reynoldsPerLh = 0, roughness = 0;
    // Pump (from the inlet to the outlet): h = −head(Q)
    const PumpCurve *curve = nullptr;
};

double PumpHeadMm(const PumpCurve &curve, double qLh, bool *beyond) {
    const double q = qLh / kLhPerM3h;
    const double a = curve.firstQ(), b = curve.lastQ();
    const double span = std::max(1e-9, (b - a) * 1e-3);
    if (q < a) {
        *beyond = true;
        const double slope = (curve.headAt(a + span) - curve.headAt(a)) / span;
        return (curve.headAt(a) + slope * (q - a)) * 1000.0;
    }
    if (q > b) {
        *beyond = true;
        const double slope = (curve.headAt(b) - curve.headAt(b - span)) / span;
        return (curve.headAt(b) + slope * (q - b)) * 1000.0;
    }
    *beyond = false;
    return curve.headAt(q) * 1000.0;
}

// The loss and its slope at Q.  The slope of a pipe takes λ as it stands
// (h ≈ c Q², dh/dQ = 2h/Q): Newton's step stays a descent and the last
// steps converge as fast.
void Loss(const Link &l, double q, double *h, double *slope) {
    const double aq = std::fabs(q);
    const double sign = q < 0 ? -1.0 : 1.0;
    switch (l.kind) {
    case Link::Kind::Quadratic:
        *h = l.k * q * aq;
        *slope = 2.0 * l.k * aq;
        return;
    case Link::Kind::Pipe: {
        const double ratio = aq / l.q0;
        double f = l.friction0 * ratio * ratio;
        if (l.lambda0 > 0 && aq > 0)
            f *= FrictionFactor(l.reynoldsPerLh * aq, l.roughness) / l.lambda0;
        const double m = l.minor0 * ratio * ratio;
        *h = sign * (f + m);
        *slope = aq > 0 ? 2.0 * (f + m) / aq : 0.0;
        return;
    }
    case Link::Kind::Pump: {
        bool beyond = false;
        const double span = 1.0; // l/h
        const double g = PumpHeadMm(*l.curve, q, &beyond);
        const double g2 = PumpHeadMm(*l.curve, q + span, &beyond);
        *h = -g;
        *slope = -(g2 - g) / span;
        return;
    }
    }
}

// A symmetric positive definite matrix of the free nodes, factored in its
// profile after a reverse Cuthill-McKee numbering.
class ProfileCholesky {
public:
    explicit ProfileCholesky(const std::vector<std::vector<int>> &neighbours) {
        const int n = static_cast<int>(neighbours.size());
        order_.reserve(static_cast<size_t>(n));
        std::vector<char> seen(static_cast<size_t>(n), 0);
        const auto degree = [&](int v) { return neighbours[static_cast<size_t>(v)].size(); };
        for (;;) {
            // a start of least degree among the nodes not yet numbered
            int start = -1;
            for (int v = 0; v < n; ++v)
                if (!seen[static_cast<size_t>(v)] && (start < 0 || degree(v) < degree(start)))
                    start = v;
            if (start < 0)
                break;
            std::deque<int> queue{start};
            seen[static_cast<size_t>(start)] = 1;
            while (!queue.empty()) {
                const int v = queue.front();
                queue.pop_front();
                order_.push_back(v);
                std::vector<int> next;
                for (const int w : neighbours[static_cast<size_t>(v)])
                    if (!seen[static_cast<size_t>(w)]) {
                        seen[static_cast<size_t>(w)] = 1;
                        next.push_back(w);
                    }
                std::sort(next.begin(), next.end(), [&](int a, int b) { return degree(a) < degree(b); });
                queue.insert(queue.end(), next.begin(), next.end());
            }
        }
        std::reverse(order_.begin(), order_.end());
        position_.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            position_[static_cast<size_t>(order_[static_cast<size_t>(i)])] = i;
        first_.assign(static_cast<size_t>(n), 0);
        start_.assign(static_cast<size_t>(n) + 1, 0);
        for (int i = 0; i < n; ++i) {
            int f = i;
            for (const int w : neighbours[static_cast<size_t>(order_[static_cast<size_t>(i)])])
                f = std::min(f, position_[static_cast<size_t>(w)]);
            first_[static_cast<size_t>(i)] = f;
            start_[static_cast<size_t>(i) + 1] = start_[static_cast<size_t>(i)] + (i - f + 1);
        }
        values_.assign(start_.back(), 0.0);
    }

    void clear() { std::fill(values_.begin(), values_.end(), 0.0); }
    // Adds to the entry of nodes a and b (a, b in the caller's numbering).
    void add(int a, int b, double v) {
        int i = position_[static_cast<size_t>(a)], j = position_[static_cast<size_t>(b)];
        if (j > i)
            std::swap(i, j);
        at(i, j) += v;
    }
    // Factors in place; false when a pivot is not positive.
    bool factor() {
        const int n = static_cast<int>(first_.size());
        for (int i = 0; i < n; ++i) {
            const int fi = first_[static_cast<size_t>(i)];
            for (int j = fi; j <= i; ++j) {
                const int fj = first_[static_cast<size_t>(j)];
                double s = at(i, j);
                for (int k = std::max(fi, fj); k < j; ++k)
                    s -= at(i, k) * at(j, k);
                if (j < i) {
                    at(i, j) = s / at(j, j);
                } else {
                    if (!(s > 0) || !std::isfinite(s))
                        return false;
                    at(i, i) = std::sqrt(s);
                }
            }
        }
        return true;
    }
    // Solves in place (the right side in the caller's numbering).
    void solve(std::vector<double> &rhs) const {
        const int n = static_cast<int>(first_.size());
        std::vector<double> y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            y[static_cast<size_t>(i)] = rhs[static_cast<size_t>(order_[static_cast<size_t>(i)])];
        for (int i = 0; i < n; ++i) {
            double s = y[static_cast<size_t>(i)];
            for (int k = first_[static_cast<size_t>(i)]; k < i; ++k)
                s -= value(i, k) * y[static_cast<size_t>(k)];
            y[static_cast<size_t>(i)] = s / value(i, i);
        }
        for (int i = n - 1; i >= 0; --i) {
            y[static_cast<size_t>(i)] /= value(i, i);
            const double yi = y[static_cast<size_t>(i)];
            for (int k = first_[static_cast<size_t>(i)]; k < i; ++k)
                y[static_cast<size_t>(k)] -= value(i, k) * yi;
        }
        for (int i = 0; i < n; ++i)
            rhs[static_cast<size_t>(order_[static_cast<size_t>(i)])] = y[static_cast<size_t>(i)];
    }

private:
    double &at(int i, int j) {
        return values_[start_[static_cast<size_t>(i)] +
                       static_cast<size_t>(j - first_[static_cast<size_t>(i)])];
    }
    double value(int i, int j) const {
        return values_[start_[static_cast<size_t>(i)] +
                       static_cast<size_t>(j - first_[static_cast<size_t>(i)])];
    }

    std::vector<int> order_, position_, first_;
    std::vector<size_t> start_;
    std::vector<double> values_;
};

constexpr int kOutlet = -1;
constexpr int kInlet = -2;

} // namespace

double FrictionFactor(double re, double e) {
    if (!(re > 0))
        return 0;
    const auto colebrook = [e](double r) {
        double x = 7.0; // 1/√λ
        for (int i = 0; i < 60; ++i) {
            const double next = -2.0 * std::log10(e / 3.71 + 2.51 * x / r);
            if (std::fabs(next - x) < 1e-12 * x) {
                x = next;
                break;
            }
            x = next;
        }
        return 1.0 / (x * x);
    };
    if (re < 2000)
        return 64.0 / re;
    if (re >= 4000)
        return colebrook(re);
    const double t = (re - 2000.0) / 2000.0;
    return (1 - t) * (64.0 / 2000.0) + t * colebrook(4000.0);
}

double RoughnessOf(double lambda, double reynolds) {
    if (!(lambda > 0) || !(reynolds >= 4000))
        return 0;
    const double x = 1.0 / std::sqrt(lambda);
    const double e = 3.71 * (std::pow(10.0, -x / 2.0) - 2.51 * x / reynolds);
    return std::max(0.0, e);
}

NetworkSolution SolveNetwork(const std::vector<BalancingSection> &sections,
                             const std::vector<SolveLoop> &loops, const SolvePump &pump, double viscosity) {
    NetworkSolution out;
    out.loopFlowLh.assign(loops.size(), 0.0);
    out.loopHeadMm.assign(loops.size(), 0.0);
    out.sectionFlowLh.assign(sections.size(), 0.0);

    // the nodes: the pump's two ends fixed, every other node free
    std::unordered_map<std::string, int> ids;
    int nodes = 0;
    const auto node = [&](const std::string &text, bool start) {
        const std::string t = TrimNode(text);
        if (t == "ANT")
            return start ? kOutlet : kInlet;
        const auto [it, added] = ids.try_emplace(t, nodes);
        if (added)
            ++nodes;
        return it->second;
    };
    const bool withCurve = pump.curve.has_value();
    std::vector<Link> links;
    std::vector<double> flows; // l/h
    std::vector<size_t> linkOfSection(sections.size());
    std::vector<std::optional<size_t>> linkOfLoop(loops.size());
    std::unordered_map<int, std::vector<size_t>> loopsOfSheet;
    for (size_t i = 0; i < loops.size(); ++i)
        loopsOfSheet[loops[i].sheet].push_back(i);

    for (size_t s = 0; s < sections.size(); ++s) {
        const BalancingSection &sec = sections[s];
        if (sec.name.size() < 7 || !(sec.flowLh > 0)) {
            out.why = "Το τμήμα «" + sec.name + "» δεν έχει υπολογισμένη παροχή.";
            return out;
        }
        Link l;
        l.kind = Link::Kind::Pipe;
        l.from = node(sec.name.substr(0, 3), true);
        const int end = node(sec.name.substr(sec.name.size() - 3), false);
        l.q0 = sec.flowLh;
        l.friction0 = std::max(0.0, sec.frictionMm);
        l.minor0 = std::max(0.0, sec.drop - (sec.carriesLoops ? sec.loopsDrop : 0.0) - l.friction0);
        if (sec.frictionFactor > 0 && sec.reynolds > 0 && sec.innerDiameterMm > 0) {
            l.roughness = RoughnessOf(sec.frictionFactor, sec.reynolds);
            const double nu = viscosity > 0 ? viscosity : 0;
            if (nu > 0) {
                // Re = v d / ν with v = Q / A
                const double d = sec.innerDiameterMm / 1000.0;
                l.reynoldsPerLh = 1.0 / 3.6e6 / (std::numbers::pi * d * d / 4.0) * d / nu;
            } else {
                l.reynoldsPerLh = sec.reynolds / sec.flowLh;
            }
            l.lambda0 = FrictionFactor(
                sec.flowLh * (viscosity > 0 ? l.reynoldsPerLh : sec.reynolds / sec.flowLh), l.roughness);
            if (viscosity > 0) {
                // the friction at the design flow as this water gives it
                const double atCalc = FrictionFactor(sec.reynolds, l.roughness);
                if (atCalc > 0)
                    l.friction0 *= l.lambda0 / atCalc;
            }
        }
        if (l.friction0 + l.minor0 <= 0)
            l.minor0 = 1e-6 * std::max(1.0, sec.drop); // a section of no loss to speak of
        if (sec.carriesLoops) {
            const int mid = nodes++;
            l.to = mid;
            linkOfSection[s] = links.size();
            links.push_back(l);
            flows.push_back(sec.flowLh);
            for (const int sheet : sec.sheets) {
                const auto it = loopsOfSheet.find(sheet);
                if (it == loopsOfSheet.end())
                    continue;
                for (const size_t i : it->second) {
                    if (linkOfLoop[i])
                        continue;
                    const SolveLoop &loop = loops[i];
                    if (!(loop.flowLh > 0)) {
                        out.why = "Ο βρόχος του φύλλου " + std::to_string(loop.sheet) + " δεν έχει παροχή.";
                        return out;
                    }
                    Link v;
                    v.kind = Link::Kind::Quadratic;
                    v.from = mid;
                    v.to = end;
                    v.k = std::max(0.0, loop.dropMm) / (loop.flowLh * loop.flowLh);
                    if (loop.kv) {
                        if (!(*loop.kv > 0)) {
                            out.why = "Η βάνα του βρόχου του φύλλου " + std::to_string(loop.sheet) +
                                      " είναι κλειστή.";
                            return out;
                        }
                        v.k += kMmWaterPerBar / (kLhPerM3h * kLhPerM3h * *loop.kv * *loop.kv);
                    }
                    if (!(v.k > 0))
                        v.k = 1e-12;
                    linkOfLoop[i] = links.size();
                    links.push_back(v);
                    flows.push_back(loop.flowLh);
                }
            }
        } else {
            l.to = end;
            linkOfSection[s] = links.size();
            links.push_back(l);
            flows.push_back(sec.flowLh);
        }
    }
    // the pump: its curve from the inlet to the outlet, which is then free
    int outletNode = kOutlet;
    std::optional<size_t> pumpLink;
    if (withCurve) {
        outletNode = nodes++;
        for (Link &l : links) {
            if (l.from == kOutlet)
                l.from = outletNode;
            if (l.to == kOutlet)
                l.to = outletNode;
        }
        Link p;
        p.kind = Link::Kind::Pump;
        p.curve = &*pump.curve;
        p.from = kInlet;
        p.to = outletNode;
        double start = 0;
        for (size_t s = 0; s < sections.size(); ++s)
            if (TrimNode(sections[s].name.substr(0, 3)) == "ANT")
                start += sections[s].flowLh;
        pumpLink = links.size();
        links.push_back(p);
        flows.push_back(start);
    }
    if (nodes == 0 && links.empty()) {
        out.why = "Το δίκτυο δεν έχει τμήματα.";
        return out;
    }
    const double outletHead = withCurve ? 0.0 : pump.headMm;
    const auto fixedHead = [&](int n) { return n == kOutlet ? outletHead : 0.0; };

    std::vector<std::vector<int>> neighbours(static_cast<size_t>(nodes));
    for (const Link &l : links)
        if (l.from >= 0 && l.to >= 0 && l.from != l.to) {
            neighbours[static_cast<size_t>(l.from)].push_back(l.to);
            neighbours[static_cast<size_t>(l.to)].push_back(l.from);
        }
    for (std::vector<int> &n : neighbours) {
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
    }
    ProfileCholesky matrix(neighbours);
    std::vector<double> heads(static_cast<size_t>(nodes), 0.0);
    std::vector<double> p(links.size()), y(links.size());

    double flowScale = 0;
    for (const double q : flows)
        flowScale = std::max(flowScale, std::fabs(q));
    flowScale = std::max(flowScale, 1.0);
    const double slopeFloor = 1e-9;

    constexpr int kMaxSteps = 200;
    bool settled = false;
    for (int step = 1; step <= kMaxSteps && !settled; ++step) {
        out.iterations = step;
        matrix.clear();
        std::vector<double> rhs(static_cast<size_t>(nodes), 0.0);
        for (size_t i = 0; i < links.size(); ++i) {
            double h = 0, slope = 0;
            Loss(links[i], flows[i], &h, &slope);
            slope = std::max(slope, slopeFloor);
            p[i] = 1.0 / slope;
            y[i] = p[i] * h;
            const Link &l = links[i];
            const double carry = flows[i] - y[i]; // Q − y leaves `from`, reaches `to`
            if (l.from >= 0) {
                matrix.add(l.from, l.from, p[i]);
                rhs[static_cast<size_t>(l.from)] -= carry;
            }
            if (l.to >= 0) {
                matrix.add(l.to, l.to, p[i]);
                rhs[static_cast<size_t>(l.to)] += carry;
            }
            if (l.from >= 0 && l.to >= 0) {
                if (l.from != l.to)
                    matrix.add(l.from, l.to, -p[i]);
            } else if (l.from >= 0) {
                rhs[static_cast<size_t>(l.from)] += p[i] * fixedHead(l.to);
            } else if (l.to >= 0) {
                rhs[static_cast<size_t>(l.to)] += p[i] * fixedHead(l.from);
            }
        }
        if (nodes > 0) {
            if (!matrix.factor()) {
                out.why = "Το δίκτυο δεν λύνεται: υπάρχει κόμβος που δεν συνδέεται με τον κυκλοφορητή.";
                return out;
            }
            matrix.solve(rhs);
            heads = std::move(rhs);
        }
        double change = 0, total = 0;
        for (size_t i = 0; i < links.size(); ++i) {
            const Link &l = links[i];
            const double hf = l.from >= 0 ? heads[static_cast<size_t>(l.from)] : fixedHead(l.from);
            const double ht = l.to >= 0 ? heads[static_cast<size_t>(l.to)] : fixedHead(l.to);
            const double next = flows[i] - y[i] + p[i] * (hf - ht);
            change += std::fabs(next - flows[i]);
            total += std::fabs(next);
            flows[i] = next;
        }
        if (!std::isfinite(change)) {
            out.why = "Η επίλυση του δικτύου δεν συγκλίνει.";
            return out;
        }
        settled = change <= 1e-10 * std::max(total, flowScale);
    }
    if (!settled) {
        out.why = "Η επίλυση του δικτύου δεν συγκλίνει σε " + std::to_string(kMaxSteps) + " βήματα.";
        return out;
    }

    const auto headOf = [&](int n) { return n >= 0 ? heads[static_cast<size_t>(n)] : fixedHead(n); };
    for (size_t s = 0; s < sections.size(); ++s) {
        const size_t li = linkOfSection[s];
        out.sectionFlowLh[s] = flows[li];
    }
    for (size_t i = 0; i < loops.size(); ++i)
        if (linkOfLoop[i]) {
            const Link &l = links[*linkOfLoop[i]];
            out.loopFlowLh[i] = flows[*linkOfLoop[i]];
            out.loopHeadMm[i] = headOf(l.from) - headOf(l.to);
        }
    if (pumpLink) {
        out.pumpFlowLh = flows[*pumpLink];
        bool beyond = false;
        out.pumpHeadMm = PumpHeadMm(*pump.curve, out.pumpFlowLh, &beyond);
        out.pumpBeyondCurve = beyond;
    } else {
        double q = 0;
        for (size_t s = 0; s < sections.size(); ++s)
            if (TrimNode(sections[s].name.substr(0, 3)) == "ANT")
                q += out.sectionFlowLh[s];
        out.pumpFlowLh = q;
        out.pumpHeadMm = pump.headMm;
    }
    out.solved = true;
    return out;
}

} // namespace tervan
