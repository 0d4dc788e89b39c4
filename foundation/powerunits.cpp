#include "foundation/powerunits.h"

namespace tervan {

std::string_view PowerUnitsWord(PowerUnits units) {
    switch (units) {
    case PowerUnits::Kw:
        return "kW";
    case PowerUnits::Both:
        return "both";
    case PowerUnits::KcalPerHour:
        break;
    }
    return "kcal/h";
}

std::optional<PowerUnits> PowerUnitsFromWord(std::string_view word) {
    for (PowerUnits u : {PowerUnits::KcalPerHour, PowerUnits::Kw, PowerUnits::Both})
        if (word == PowerUnitsWord(u))
            return u;
    return std::nullopt;
}

std::string PowerUnitsCaption(PowerUnits units) {
    return units == PowerUnits::Both ? "kcal/h και kW" : std::string(PowerUnitsWord(units));
}

std::string LoadUnitName(PowerUnits units) {
    return units == PowerUnits::Both ? "kcal/h (kW)" : std::string(PowerUnitsWord(units));
}

std::string ShowLoad(double kcalPerHour, PowerUnits units, const Separators &seps, bool withUnit) {
    const std::string kcal = FormatPattern(kcalPerHour, 0, true, seps);
    const std::string kw = FormatPattern(KcalPerHourToKw(kcalPerHour), 2, true, seps);
    switch (units) {
    case PowerUnits::Kw:
        return withUnit ? kw + " kW" : kw;
    case PowerUnits::Both:
        return withUnit ? kcal + " kcal/h (" + kw + " kW)" : kcal + " (" + kw + ")";
    case PowerUnits::KcalPerHour:
        break;
    }
    return withUnit ? kcal + " kcal/h" : kcal;
}

} // namespace tervan
