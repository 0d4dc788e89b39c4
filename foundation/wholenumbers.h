// Whole numbers taken from floating-point values that come from outside (a
// file, a typed text): a damaged file may hold NaN, an infinity or 1e10
// where a small number belongs, and converting those is undefined.
#pragma once

#include <cstdint>
#include <optional>

namespace tervan {

// The value rounded to the nearest whole number (halves to the even
// neighbour, as every whole-number field of the program rounds); empty for
// NaN, an infinity or a result outside the type's range.
std::optional<std::int16_t> FloatToInt16(double value);
std::optional<std::int32_t> FloatToInt32(double value);

} // namespace tervan
