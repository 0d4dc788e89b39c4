// The boiler room's printed pages on the print surface: the equipment page,
// the sketch page and the network page.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "boilerroom/sectionrows.h"
#include "network/pumpduty.h"
#include "network/pumpplotdata.h"
#include "platform/printsurface.h"

namespace tervan {

// Pump: the chosen pump's curves against the network (only where one is
// chosen).
enum class BoilerPage { Equipment, Sketch, Network, Pump };

// What the pages print: the window's contents as they stand.
struct BoilerPrintout {
    QString designerCaption;    // the caption of LblStudyMan
    QString subjectCaption;     // the caption of LblThema
    QStringList equipmentLines; // the 18 lines of the equipment page
    QImage picture;             // null: the sketch page prints without one
    std::vector<Spread2Row> sections;
    QString designerName;
    QString studyTitle;
    std::optional<PumpPlotData> pump; // the pump chosen off its curve
    // the study's duty with the valves (none: the study does not balance)
    std::optional<PumpDesignDuty> duty;
    Separators seps = kGreekSeparators;
};

// The font of the directly drawn pages: "Arial Greek" 10, bold italic.
QFont BoilerPageFont();

// How many sheets of paper the page takes (the network table may run on).
int BoilerPageSheets(BoilerPage page, const BoilerPrintout &out);
// Draws sheet `sheet` (from 1) of the page.
void DrawBoilerPage(PrintSurface &surface, BoilerPage page, const BoilerPrintout &out, int sheet = 1);

} // namespace tervan
