#include "foundation/wholenumbers.h"

#include <cmath>
#include <limits>

#include "foundation/numbers.h"

namespace tervan {

namespace {

template <typename Int>
std::optional<Int> Checked(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = RoundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(r);
}

} // namespace

std::optional<std::int16_t> FloatToInt16(double value) {
    return Checked<std::int16_t>(value);
}

std::optional<std::int32_t> FloatToInt32(double value) {
    return Checked<std::int32_t>(value);
}

} // namespace tervan
