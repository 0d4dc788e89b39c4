// The pages of the move to a heat pump on the print surface (A4 portrait):
// the heading lines on every page, each part of the table from a page of
// its own (its column headings on every page it takes), its lines under
// it, and the heat pump's plot under the heat pump's part.
#pragma once

#include <QString>
#include <optional>

#include "apps/study/heatpumpstudy.h"
#include "boilerroom/heatpumpplot.h"
#include "platform/printsurface.h"

namespace tervan {

// The plot's height on a page (twips), across the page's width: the same on
// the window's pages and in the study's report.
inline constexpr double kHeatPumpPlotHeight = 6000;

struct HeatPumpPrint {
    HeatPumpTable table;
    std::optional<HeatPumpPlotData> plot; // none: the sizing failed
    Separators seps = kGreekSeparators;
};
HeatPumpPrint HeatPumpPrintOf(const HeatPumpStudy &study, const HeatPumpCheck &check, const Separators &seps);

int HeatPumpPageCount(const HeatPumpPrint &print);
// Draws page `page` (from 1); `designer` signs the foot of every page;
// `pageOffset` and `pageTotal` number it within a longer printout (0: its
// own numbers).
void DrawHeatPumpPage(PrintSurface &surface, const HeatPumpPrint &print, int page, const QString &designer,
                      int pageOffset = 0, int pageTotal = 0);

} // namespace tervan
