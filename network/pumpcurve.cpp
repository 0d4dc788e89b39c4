#include "network/pumpcurve.h"

#include <algorithm>
#include <cmath>

namespace tervan {

double SystemCurve::headAt(double q) const {
    if (qd <= 0)
        return 0;
    const double r = q / qd;
    return hd * r * r;
}

std::variant<PumpCurve, std::string> PumpCurve::Of(const std::string &pump, const PumpSpeed &speed) {
    if (std::optional<std::string> fault = PumpCurveFault(pump, speed))
        return *fault;
    PumpCurve c;
    for (const PumpPoint &p : speed.points) {
        c.q_.push_back(p.q);
        c.h_.push_back(p.h);
        if (p.p1)
            c.p_.push_back(*p.p1);
    }
    c.hm_ = Slopes(c.q_, c.h_);
    if (!c.p_.empty())
        c.pm_ = Slopes(c.q_, c.p_);
    return c;
}

// The end slopes of the cubic pieces, Fritsch-Carlson: the three-point
// slopes, set to 0 where the data turn or stay level, and cut back where a
// piece would overshoot (α² + β² ≤ 9).
std::vector<double> PumpCurve::Slopes(const std::vector<double> &x, const std::vector<double> &y) {
    const size_t n = x.size();
    std::vector<double> d(n - 1), m(n);
    for (size_t i = 0; i + 1 < n; ++i)
        d[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
        m[i] = d[i - 1] * d[i] <= 0 ? 0.0 : (d[i - 1] + d[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i];
        const double b = m[i + 1] / d[i];
        // a slope against the piece's own direction would turn the curve
        if (a < 0)
            m[i] = 0;
        if (b < 0)
            m[i + 1] = 0;
        const double s = a * a + b * b;
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[i] = t * a * d[i];
            m[i + 1] = t * b * d[i];
        }
    }
    return m;
}

double PumpCurve::At(const std::vector<double> &x, const std::vector<double> &y, const std::vector<double> &m,
                     double at) {
    if (at <= x.front())
        return y.front();
    if (at >= x.back())
        return y.back();
    const size_t i = static_cast<size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin()) - 1;
    const double hgt = x[i + 1] - x[i];
    const double t = (at - x[i]) / hgt;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y[i] + (t3 - 2 * t2 + t) * hgt * m[i] + (-2 * t3 + 3 * t2) * y[i + 1] +
           (t3 - t2) * hgt * m[i + 1];
}

double PumpCurve::headAt(double q) const {
    return At(q_, h_, hm_, q);
}

std::optional<double> PumpCurve::powerAt(double q) const {
    if (p_.empty())
        return std::nullopt;
    return At(q_, p_, pm_, q);
}

OperatingPoint OperatingPointOf(const PumpCurve &curve, const SystemCurve &system) {
    // pump head less system head falls along the curve: one crossing at most
    const auto gap = [&](double q) { return curve.headAt(q) - system.headAt(q); };
    OperatingPoint out;
    double lo = curve.firstQ(), hi = curve.lastQ();
    if (gap(lo) < 0) {
        out.kind = OperatingPoint::Kind::BelowSystem;
        return out;
    }
    if (gap(hi) > 0) {
        out.kind = OperatingPoint::Kind::CurveEndsFirst;
        return out;
    }
    for (int i = 0; i < 200 && hi - lo > 1e-13 * std::max(1.0, hi); ++i) {
        const double mid = (lo + hi) / 2;
        (gap(mid) >= 0 ? lo : hi) = mid;
    }
    out.q = (lo + hi) / 2;
    out.h = curve.headAt(out.q);
    out.percent = system.qd > 0 ? out.q / system.qd * 100 : 0;
    out.p1 = curve.powerAt(out.q);
    return out;
}

std::vector<PumpDuty> PumpDuties(const PumpCatalogue &catalogue, const SystemCurve &system) {
    std::vector<PumpDuty> out;
    for (const Pump &p : catalogue.pumps)
        for (const PumpSpeed &s : p.speeds) {
            const auto curve = PumpCurve::Of(p.name, s);
            if (const PumpCurve *c = std::get_if<PumpCurve>(&curve))
                out.push_back(PumpDuty{p.name, s.name, OperatingPointOf(*c, system)});
        }
    return out;
}

std::vector<PumpDuty> PumpsReachingDuty(const std::vector<PumpDuty> &duties, const SystemCurve &system) {
    std::vector<PumpDuty> out;
    for (const PumpDuty &d : duties)
        if (d.point.kind == OperatingPoint::Kind::Met && d.point.q >= system.qd)
            out.push_back(d);
    std::stable_sort(out.begin(), out.end(),
                     [](const PumpDuty &a, const PumpDuty &b) { return a.point.q < b.point.q; });
    return out;
}

} // namespace tervan
