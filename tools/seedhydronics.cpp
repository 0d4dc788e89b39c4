#include "tools/seedhydronics.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "foundation/cnumbers.h"

namespace tervan::seed {

namespace fs = std::filesystem;

namespace {

// A number as the side files hold it: the shortest C-locale text that
// reads back to the same double.
std::string Number(double v) {
    for (int digits = 15;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 17 || ReadCNumber(t) == v)
            return t;
    }
}

// Rounded to `decimals` places, halves away from zero.
double Round(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// To three significant figures.
double Significant3(double v) {
    const int decimals = 2 - static_cast<int>(std::floor(std::log10(v)));
    return Round(v, decimals);
}

// The radiator valve as it shipped first: eight presettings of a DN 15
// valve, Kv about × 1,45 a step.
const char *const kRadiatorValve = "series\tΒαλβίδα προρύθμισης DN15 (παράδειγμα)\tΠΑΡ-15\t15\n"
                                   "kv\t1\t0.05\nkv\t2\t0.09\nkv\t3\t0.15\nkv\t4\t0.23\n"
                                   "kv\t5\t0.34\nkv\t6\t0.49\nkv\t7\t0.7\nkv\t8\t1\n";

// A balancing valve of one-pipe loops and risers, set on its handwheel
// from two tenths of a turn to four turns in tenths of a turn.  Its Kv
// rises by the same ratio each tenth (the equal-percentage characteristic
// of a throttling cone), from `least` at two tenths to `open` fully open;
// the step, about 11,5 %, puts the presetting nearest to any Kv of the
// range within 6 % of it.  The least Kv is small enough for the loop of a
// small flat (some 25 l/h) near the pump.
std::string BalancingValve(const std::string &name, const std::string &code, int dn, double least,
                           double open) {
    std::string out = "series\t" + name + '\t' + code + '\t' + std::to_string(dn) + '\n';
    constexpr int kFirst = 2, kLast = 40; // tenths of a turn
    for (int tenth = kFirst; tenth <= kLast; ++tenth) {
        const double x = static_cast<double>(tenth - kFirst) / (kLast - kFirst);
        const double kv = Significant3(least * std::pow(open / least, x));
        out += "kv\t" + Number(tenth / 10.0) + '\t' + Number(kv) + '\n';
    }
    return out;
}

// The two small circulators as they shipped first.
const char *const kSmallPumps =
    "pump\tΚυκλοφορητής 25-40 (παράδειγμα)\tΠΑΡ-25-40\n"
    "speed\t3\npoint\t0\t4\t45\npoint\t0.5\t3.8\t50\npoint\t1\t3.3\t55\npoint\t1.5\t2.6\t58\n"
    "point\t2\t1.8\t60\npoint\t2.5\t0.9\t60\npoint\t2.8\t0.3\t59\n"
    "speed\t2\npoint\t0\t3\t30\npoint\t0.5\t2.8\t33\npoint\t1\t2.3\t36\npoint\t1.5\t1.6\t38\n"
    "point\t2\t0.8\t38\npoint\t2.3\t0.3\t37\n"
    "speed\t1\npoint\t0\t2\t18\npoint\t0.5\t1.8\t20\npoint\t1\t1.3\t22\npoint\t1.5\t0.6\t23\n"
    "point\t1.7\t0.3\t23\n"
    "pump\tΚυκλοφορητής 25-60 (παράδειγμα)\tΠΑΡ-25-60\n"
    "speed\t3\npoint\t0\t6\t70\npoint\t0.5\t5.8\t78\npoint\t1\t5.4\t85\npoint\t1.5\t4.8\t90\n"
    "point\t2\t4\t94\npoint\t2.5\t3.1\t96\npoint\t3\t2.1\t97\npoint\t3.5\t1\t96\n"
    "speed\t2\npoint\t0\t4.5\t50\npoint\t0.5\t4.3\t55\npoint\t1\t3.9\t60\npoint\t1.5\t3.3\t63\n"
    "point\t2\t2.5\t65\npoint\t2.5\t1.6\t65\npoint\t3\t0.6\t64\n"
    "speed\t1\npoint\t0\t3\t32\npoint\t0.5\t2.8\t35\npoint\t1\t2.4\t38\npoint\t1.5\t1.8\t40\n"
    "point\t2\t1\t40\npoint\t2.4\t0.3\t39\n";

// A wet-rotor circulator of three fixed speeds.  At the top speed the head
// falls from `shutOff` (m) as H = H0 · (1 − 0,25 q − 0,75 q²), q the flow
// over the flow of zero head `zeroHead` (m³/h): the gently bent curve such
// pumps publish.  Nine points, the last at 95 % of that flow.  The lower
// speeds, 85 % and 70 % of the top one, follow the affinity laws (Q ∝ n,
// H ∝ n², P ∝ n³).  P1, the electrical input, rises with the flow from 55 %
// of its most at zero flow; its most is set so that the wire-to-water
// efficiency ρ·g·Q·H / P1 is `efficiency` at its best point (about a
// quarter to a third for wet-rotor pumps of this size).
std::string Circulator(const std::string &name, const std::string &code, double shutOff, double zeroHead,
                       double efficiency) {
    constexpr int kPoints = 9;
    constexpr double kLastQ = 0.95;
    const auto head = [&](double q) { return shutOff * (1 - 0.25 * q - 0.75 * q * q); };
    // ρ·g·Q·H in W, Q in m³/h and H in m
    const auto hydraulic = [](double qM3h, double hM) { return 1000 * 9.80665 * qM3h / 3600 * hM; };
    double best = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double q = kLastQ * i / 1000;
        best = std::max(best, hydraulic(q * zeroHead, head(q)) / (0.55 + 0.45 * q / kLastQ));
    }
    const double most = best / efficiency;
    std::string out = "pump\t" + name + '\t' + code + '\n';
    for (const auto &[speed, n] : {std::pair{"3", 1.0}, std::pair{"2", 0.85}, std::pair{"1", 0.7}}) {
        out += std::string("speed\t") + speed + '\n';
        for (int i = 0; i < kPoints; ++i) {
            const double q = kLastQ * i / (kPoints - 1);
            const double flow = Round(q * zeroHead * n, 2);
            const double h = Round(head(q) * n * n, 2);
            const double p1 = Round(most * (0.55 + 0.45 * q / kLastQ) * n * n * n, 0);
            out += "point\t" + Number(flow) + '\t' + Number(h) + '\t' + Number(p1) + '\n';
        }
    }
    return out;
}

} // namespace

std::string SeedValveSeriesText() {
    return std::string("TERVAN VALVES 1\n") + kRadiatorValve +
           BalancingValve("Βάνα ρύθμισης DN15, προρύθμιση σε δέκατα στροφής (παράδειγμα)", "ΠΑΡ-ΒΡ15", 15,
                          0.04, 2.5) +
           BalancingValve("Βάνα ρύθμισης DN20, προρύθμιση σε δέκατα στροφής (παράδειγμα)", "ΠΑΡ-ΒΡ20", 20,
                          0.08, 5.0);
}

std::string SeedPumpsText() {
    return std::string("TERVAN PUMPS 1\n") + kSmallPumps +
           Circulator("Κυκλοφορητής 32-60 (παράδειγμα)", "ΠΑΡ-32-60", 6, 7, 0.25) +
           Circulator("Κυκλοφορητής 32-80 (παράδειγμα)", "ΠΑΡ-32-80", 8, 9, 0.28) +
           Circulator("Κυκλοφορητής 40-100 (παράδειγμα)", "ΠΑΡ-40-100", 10, 12, 0.30) +
           Circulator("Κυκλοφορητής 50-130 (παράδειγμα)", "ΠΑΡ-50-130", 13, 34, 0.33);
}

std::vector<fs::path> WriteSeedHydronics(const fs::path &folder) {
    std::vector<fs::path> written;
    for (const auto &[file, text] :
         {std::pair{kSeedValveFile, SeedValveSeriesText()}, std::pair{kSeedPumpFile, SeedPumpsText()}}) {
        written.push_back(folder / file);
        std::ofstream out(written.back(), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw std::runtime_error("cannot write " + written.back().string());
    }
    return written;
}

} // namespace tervan::seed
