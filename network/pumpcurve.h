// The pump read off its curve: the system curve of the closed circuit
// through the duty point, each catalogue curve as a smooth curve through the
// maker's points, where the two meet, and the pumps that reach the duty
// flow.
//
// A curve is the monotone piecewise cubic of Fritsch and Carlson through
// its points (SIAM J. Numer. Anal. 17 (1980) 238-246): it passes through
// every point the maker gives, and where the points fall the curve falls
// too, without the overshoot of a plain cubic spline; so the head falls all
// along it and meets the rising system curve at most once.  A least-squares
// quadratic would be smoother but misses the maker's own points, and may
// rise near zero flow.  A curve is never taken beyond its first and last
// point.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "network/pumpcatalogue.h"

namespace tervan {

// H = H_d · (Q / Q_d)²: a closed circuit, no static head.
struct SystemCurve {
    double qd = 0; // m³/h
    double hd = 0; // m
    double headAt(double q) const;
};

// One speed's curve, smooth through its points.
class PumpCurve {
public:
    // The curve through a sound speed's points, or the message naming what
    // is wrong with them (PumpCurveFault).
    static std::variant<PumpCurve, std::string> Of(const std::string &pump, const PumpSpeed &speed);

    double firstQ() const { return q_.front(); }
    double lastQ() const { return q_.back(); }
    // Within [firstQ, lastQ] only; the ends outside it.
    double headAt(double q) const;
    // Nothing when the maker gives no P1.
    std::optional<double> powerAt(double q) const;

private:
    PumpCurve() = default;
    static std::vector<double> Slopes(const std::vector<double> &x, const std::vector<double> &y);
    static double At(const std::vector<double> &x, const std::vector<double> &y, const std::vector<double> &m,
                     double at);
    std::vector<double> q_, h_, p_, hm_, pm_;
};

struct OperatingPoint {
    enum class Kind {
        Met,            // the curve meets the system curve
        CurveEndsFirst, // the curve ends still above the system curve
        BelowSystem,    // the curve starts below the system curve
    } kind = Kind::Met;
    double q = 0;             // m³/h (Met)
    double h = 0;             // m (Met)
    double percent = 0;       // Q / Q_d · 100 (Met)
    std::optional<double> p1; // W, where the curve gives it (Met)
};
OperatingPoint OperatingPointOf(const PumpCurve &curve, const SystemCurve &system);

// Each pump and speed of the catalogue against the system curve, in the
// catalogue's order.
struct PumpDuty {
    std::string pump;
    std::string speed;
    OperatingPoint point;
};
std::vector<PumpDuty> PumpDuties(const PumpCatalogue &catalogue, const SystemCurve &system);

// The pumps and speeds whose operating point gives at least Q_d, the least
// excess first (equal ones in the catalogue's order).
std::vector<PumpDuty> PumpsReachingDuty(const std::vector<PumpDuty> &duties, const SystemCurve &system);

} // namespace tervan
