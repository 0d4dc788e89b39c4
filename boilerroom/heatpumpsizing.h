// The heat pump for a building moved off its boiler: the heat pump's
// capacity line from two datasheet points, the building's load line, the
// bivalent point where they meet and the back-up power below it, the buffer
// vessel, the heat pump's side flow and the expansion vessel at the new
// mean water temperature.  Plain C++: one value in, one value out.
//
// Powers are in kW here (a datasheet's unit); the study's load comes in
// kcal/h as the work files hold it.  Temperatures in °C.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boilerroom/equipment.h"
#include "foundation/numbers.h"
#include "foundation/powerunits.h"

namespace tervan {

// The outdoor temperature above which the building needs no heating.
inline constexpr double kDefaultHeatingLimit = 15.0;

// The buffer vessel's rule of thumb: litres per kW of the heat pump's
// nominal capacity.  Makers' and installers' guides for air-to-water heat
// pumps publish 10 to 20 l/kW (for one, the buffer sizing note of the
// Polish maker Proheat, "Jak dobrać pojemność bufora do instalacji
// grzewczej", proheat.pl, read 2026-12); the upper end is taken, so that a
// defrost is carried too.  It is a rule of thumb, not a sizing by the heat
// pump's minimum run time or defrost energy; the maker's own figure takes
// precedence.
inline constexpr double kBufferLitresPerKw = 20.0;
// How the output names the rule (the one place its source is written).
std::string BufferRuleText(const Separators &seps);

// One datasheet point: the heat pump's capacity at an outdoor temperature,
// at the chosen supply temperature.
struct HeatPumpRating {
    double outdoorTemp = 0; // °C
    double capacityKw = 0;  // kW
};

struct HeatPumpSizingInputs {
    double designLoadKcalPerHour = 0; // the study's load at the design outdoor temperature
    double designOutdoorTemp = 0;     // °C
    double heatingLimit = kDefaultHeatingLimit;
    double supplyTemp = 55;                  // °C, the chosen supply temperature
    std::array<HeatPumpRating, 2> ratings{}; // e.g. at +7 °C and -7 °C
    double heatPumpDeltaT = 5;               // K, the heat pump's own drop
    double loopsDeltaT = 10;                 // K, the loops' drop at the new supply
    // The installation's water, litres, as the boiler room counts it
    // (`BoilerRoomWater`); none when the network's statistics are missing.
    std::optional<float> installationWater;
    // The mean water temperature the boiler room sized the study's vessel
    // at (the network's); with it the vessel is checked against that one.
    std::optional<float> previousMeanWaterTemp;
    // The water the boiler room sized that vessel for (its own count, at its
    // load); none: the installation's water above.
    std::optional<float> previousWater;
    std::int16_t levelCount = 1;              // for the static height, as the boiler room
    std::int16_t boilerLevel = 1;             // where the heat source stands
    Separators separators = kGreekSeparators; // of the figures in the messages
};

// A straight line of power (kW) against outdoor temperature.
struct PowerLine {
    double slope = 0;     // kW per K
    double intercept = 0; // kW at 0 °C
    double at(double outdoorTemp) const { return intercept + slope * outdoorTemp; }
};

// How the two lines stand within the heating range (design temperature to
// heating limit).
enum class BivalentCase {
    CoversEverywhere, // the heat pump alone covers the load over the whole range
    Bivalent,         // they meet inside: the heat pump alone above the point, back-up below
    CoversBelowOnly,  // they meet inside, but the capacity falls with warmer air: alone below the point
    NeverCovers,      // the capacity stays under the load over the whole range
};

struct BivalentPoint {
    double outdoorTemp = 0; // °C
    double powerKw = 0;     // kW
};

struct HeatPumpSizing {
    std::vector<std::string> errors; // Greek messages; nothing below is filled when any
    bool ok() const { return errors.empty(); }

    double designLoadKw = 0;
    double designOutdoorTemp = 0;
    double heatingLimit = kDefaultHeatingLimit;
    std::array<HeatPumpRating, 2> ratings{}; // the datasheet's two points, as given
    PowerLine capacity;                      // the line through the two datasheet points
    PowerLine load; // design load at the design temperature, zero at the heating limit
    // The load line as the building has it: zero above the heating limit.
    double LoadAt(double outdoorTemp) const;
    // The heat pump's capacity: the line, never below zero.
    double CapacityAt(double outdoorTemp) const;

    BivalentCase bivalentCase = BivalentCase::CoversEverywhere;
    bool parallel = false;                 // the two lines have the same slope
    std::optional<BivalentPoint> bivalent; // where they meet inside the range
    // Where the two lines (drawn on) meet outside the range, e.g. below the
    // design temperature; none when parallel or the meeting is inside.
    std::optional<double> meetingOutside;
    bool coversDesignLoad = false;
    double capacityAtDesignKw = 0; // never below zero
    // The design temperature lies outside the datasheet's two points: the
    // capacity there is the line drawn on beyond them.
    bool designExtrapolated = false;
    double backupKw = 0; // at the design temperature; 0 when covered

    // The buffer, the separation and the flows.
    double nominalCapacityKw = 0; // the larger of the two datasheet points
    double bufferLitres = 0;
    bool separatorNeeded = false; // the heat pump's drop differs from the loops'
    double heatPumpFlow = 0;      // m³/h at the nominal capacity and its own drop
    double loopsFlow = 0;         // m³/h at the design load and the loops' drop

    // The expansion vessel at the new mean water temperature, by the
    // boiler room's rule, for the installation's water and the buffer.
    double meanWaterTemp = 0;         // °C: supply less half the loops' drop
    std::optional<float> vesselWater; // l; none without the installation's water
    std::optional<ExpansionVesselSizing> vessel;
    // The vessel the boiler room chose for the installation's water at the
    // previous mean temperature, and whether it still takes the new total
    // volume (none without the previous temperature or a vessel).
    std::optional<ExpansionVesselSizing> previousVessel;
    std::optional<bool> previousVesselSuffices;
};

HeatPumpSizing SizeHeatPump(const HeatPumpSizingInputs &in);

// The results as Greek lines for the window and the pages: powers in the
// user's unit, numbers with the user's separators.
std::vector<std::string> HeatPumpSizingLines(const HeatPumpSizing &s, PowerUnits units,
                                             const Separators &seps);

} // namespace tervan
