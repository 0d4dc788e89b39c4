// Heat loads in kcal/h and in kW: the one conversion factor of the program
// and the user's choice of the unit the totals, the bill and the study's
// report show loads in.  The work files always hold kcal/h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/numbers.h"

namespace tervan {

// 1 kW = 859,845 kcal/h.  The International Table calorie is 4,1868 J
// exactly (the Fifth International Conference on the Properties of Steam,
// London 1956; ISO 80000-5), so 1 kcal/h = 4186,8 J / 3600 s = 1,163 W and
// 1 kW = 3 600 000 / 4186,8 kcal/h = 859,845 kcal/h to six figures.
inline constexpr double kKcalPerHourPerKw = 3600000.0 / 4186.8;

inline constexpr double KcalPerHourToKw(double kcalPerHour) {
    return kcalPerHour / kKcalPerHourPerKw;
}
inline constexpr double KwToKcalPerHour(double kw) {
    return kw * kKcalPerHourPerKw;
}
// The same for watts (1 kcal/h = 1,163 W).
inline constexpr double KcalPerHourToWatts(double kcalPerHour) {
    return KcalPerHourToKw(kcalPerHour) * 1000.0;
}
inline constexpr double WattsToKcalPerHour(double watts) {
    return KwToKcalPerHour(watts / 1000.0);
}

// «Μονάδες ισχύος»: the unit loads are shown in.
enum class PowerUnits {
    KcalPerHour, // as the program always showed them (the default)
    Kw,
    Both, // kcal/h with kW beside it
};

// The setting's stored word ("kcal/h", "kW", "both") and back; a word that
// is none of them reads as nothing.
std::string_view PowerUnitsWord(PowerUnits units);
std::optional<PowerUnits> PowerUnitsFromWord(std::string_view word);
// The choice as a list shows it: "kcal/h", "kW", "kcal/h και kW".
std::string PowerUnitsCaption(PowerUnits units);

// A load of `kcalPerHour` as the setting shows it: kcal/h as a whole number
// with groups, kW with two decimals, both as "12.345 kcal/h (14,36 kW)"
// (each with its unit).  `withUnit` false leaves the unit names out where a
// column heading carries them (both: "12.345 (14,36)").
std::string ShowLoad(double kcalPerHour, PowerUnits units, const Separators &seps, bool withUnit = true);
// The unit name a column of loads carries: "kcal/h", "kW", "kcal/h (kW)".
std::string LoadUnitName(PowerUnits units);

} // namespace tervan
