// A benchmark's figures written with a point whatever the locale of the
// run (a Qt application takes the desktop's locale, and printf's %f with
// it): printed with %s.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

} // namespace tervan::bench
