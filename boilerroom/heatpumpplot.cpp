#include "boilerroom/heatpumpplot.h"

#include <QPainter>

namespace tervan {

HeatPumpPlotData HeatPumpPlotDataOf(const HeatPumpSizing &, PowerUnits, const Separators &) {
    return {};
}
void PaintHeatPumpPlot(QPainter &, const QRectF &, const HeatPumpPlotData &, const Separators &) {
}

} // namespace tervan
