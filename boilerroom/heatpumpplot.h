// The heat pump's plot: its capacity line and the building's load line
// against the outdoor temperature, the bivalent point marked and named, the
// design temperature, axes with units and ticks and a legend.  One painter
// for the screen and the A4 page.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRectF>

#include "boilerroom/heatpumpsizing.h"
#include "foundation/numbers.h"
#include "foundation/powerunits.h"

class QPainter;

namespace tervan {

// What the plot shows, in the units of its axes: temperatures in °C,
// powers in the user's unit (kcal/h, or kW for "kW" and for both).
struct HeatPumpPlotData {
    double tMin = 0, tMax = 0; // the temperature axis
    double pMin = 0, pMax = 0; // the power axis
    std::vector<double> tTicks, pTicks;
    std::string powerUnit;            // "kcal/h" or "kW"
    int tDecimals = 0, pDecimals = 0; // of the ticks' figures
    // The two lines as segments over the temperature axis (load: to the
    // heating limit, then zero).
    std::vector<std::pair<double, double>> capacity, load;
    std::vector<std::pair<double, double>> ratings; // the datasheet's points
    double designTemp = 0;
    double heatingLimit = 0;
    // The back-up at the design temperature: from the capacity up to the
    // load (none when the heat pump covers it).
    std::optional<std::pair<double, double>> backup;
    std::string backupLabel;
    std::optional<std::pair<double, double>> bivalent; // temperature, power
    std::string bivalentLabel; // e.g. "-2,5 °C, 8,40 kW" (the legend names the point)
};

HeatPumpPlotData HeatPumpPlotDataOf(const HeatPumpSizing &s, PowerUnits units, const Separators &seps);

// Paints the plot into `area` (device pixels of the painter: a widget's or
// a page's).  Lines and fonts scale with the area's size.
void PaintHeatPumpPlot(QPainter &painter, const QRectF &area, const HeatPumpPlotData &data,
                       const Separators &seps);

} // namespace tervan
