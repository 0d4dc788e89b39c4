// The unit the rooms' loads are shown in beside watts: the user's
// «Μονάδες ισχύος» (foundation/powerunits.h), kW when it is kW, kcal/h
// otherwise (kcal/h with kW shows kcal/h, the watts standing for the
// kilowatts).  One rule for the rooms' window, their pages and their
// workbook; kcal/h by the program's one factor.
#pragma once

#include <string>

#include "foundation/numbers.h"
#include "foundation/powerunits.h"
#include "heatload/roomloads.h"

namespace tervan {

inline bool RoomsInKw(PowerUnits units) {
    return units == PowerUnits::Kw;
}

// "kW" or "kcal/h".
inline const char *RoomsUnitName(PowerUnits units) {
    return RoomsInKw(units) ? "kW" : "kcal/h";
}

// The decimals a load in the unit is shown with: kW 2, kcal/h 0.
inline int RoomsUnitDecimals(PowerUnits units) {
    return RoomsInKw(units) ? 2 : 0;
}

// A load of `watts` in the unit.
inline double RoomsInUnit(double watts, PowerUnits units) {
    return RoomsInKw(units) ? watts / 1000.0 : WattsToKcalPerHour(watts);
}

// The total of `parts` (W) in the unit: kcal/h summed over the parts each
// turned into kcal/h, as the rooms' tables always showed it.
inline double RoomsTotalInUnit(const LoadParts &parts, PowerUnits units) {
    return RoomsInKw(units) ? parts.total() / 1000.0 : parts.InKcalPerHour().total();
}

// A load as the tables show it in the unit, with groups.
inline std::string RoomsUnitText(double inUnit, PowerUnits units, const Separators &seps) {
    return FormatPattern(inUnit, RoomsUnitDecimals(units), true, seps);
}

// The heading of a table's column of loads in the unit, "ΦHL [kcal/h]".
inline std::string RoomsUnitHeading(PowerUnits units) {
    return std::string("ΦHL [") + RoomsUnitName(units) + "]";
}

} // namespace tervan
