// A benchmark's figures written with a point whatever the locale of the
// run (a Qt application takes the desktop's locale, and printf's %f with
// it): printed with %s.  Beside them, the clocks every benchmark times
// with, and the figures of sizes taken in turns against an aim.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <time.h>

#include "foundation/cnumbers.h"

namespace tervan::bench {

inline std::string Fig(double value, int decimals) {
    return CNumberF(value, decimals);
}

// The median of a benchmark's runs (0 for none).
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

// The milliseconds since `start`.
inline double Millis(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The CPU time of this process so far, every thread's, in ms.
inline double CpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The wall and CPU time since it was made (or restarted), in ms: what a
// benchmark times, both clocks alike.
class Stopwatch {
public:
    void restart() {
        cpu_ = CpuMs();
        wall_ = Clock::now();
    }
    double wallMs() const { return Millis(wall_); }
    double cpuMs() const { return CpuMs() - cpu_; }

private:
    double cpu_ = CpuMs();
    Clock::time_point wall_ = Clock::now();
};

// Runs `measure(s)` for each size s (0 the small, 1 the large) in turn,
// `pairs` times (A B A B ...), so that the machine's load falls on both
// alike; false at the first that fails.
template <class Measure>
bool TakingTurns(int pairs, Measure measure) {
    for (int p = 0; p < pairs; ++p)
        for (int s = 0; s < 2; ++s)
            if (!measure(s))
                return false;
    return true;
}

// Each pair's large figure against its small one (0 where the small is 0).
inline std::vector<double> PairRatios(const std::vector<double> (&figures)[2]) {
    std::vector<double> ratios;
    for (size_t i = 0; i < figures[0].size(); ++i)
        ratios.push_back(figures[0][i] > 0 ? figures[1][i] / figures[0][i] : 0);
    return ratios;
}

// One figure against its aim: the median of the pairs' ratios of the wall
// time and of the CPU time, the aim (the large at most `aim` times the
// small) and whether the wall time's ratio meets it; with no aim (0), the
// ratios alone.
inline void PrintAgainstAim(const char *what, const std::vector<double> (&wall)[2],
                            const std::vector<double> (&cpu)[2], double aim) {
    const double ratio = Median(PairRatios(wall));
    std::printf("  %-34s %7sx (CPU %sx)", what, Fig(ratio, 2).c_str(),
                Fig(Median(PairRatios(cpu)), 2).c_str());
    if (aim > 0)
        std::printf("   aim <= %sx: %s", Fig(aim, 0).c_str(), ratio <= aim ? "met" : "not met");
    std::printf("\n");
}

} // namespace tervan::bench
