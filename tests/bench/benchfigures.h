// A benchmark's figures written with a point whatever the locale of the
// run (a Qt application takes the desktop's locale, and printf's %f with
// it): printed with %s.
#pragma once

#include <string>

#include "foundation/cnumbers.h"

namespace tervan::bench {

inline std::string Fig(double value, int decimals) {
    return CNumberF(value, decimals);
}

} // namespace tervan::bench
