// The chosen pump laid against the network, drawn with a QPainter: the
// pump window's plot, the study report's page and the boiler room's page
// all draw it through PaintPumpPlot, from the value of
// network/pumpplotdata.h.
#pragma once

#include <QRectF>

#include "network/pumpplotdata.h"

class QPainter;

namespace tervan {

// Draws the plot into `area` (device units of the painter); the texts are
// sized from the area, so the same call serves a window and a page.
void PaintPumpPlot(QPainter &painter, const QRectF &area, const PumpPlotData &data, const Separators &seps);

} // namespace tervan
