// The loop printout of the print window: one A4 portrait page per stored
// sheet, drawn from six grids (designer and subject, title, sheet number,
// loop data block, body table, footer) at their fixed places.
#pragma once

#include <QString>
#include <vector>

#include "foundation/numbers.h"
#include "platform/printsurface.h"
#include "sheets/loopprintout.h"

namespace tervan {

struct LoopPageTexts {
    QString designer;    // the designer name in force
    QString studyTitle;  // the study subject, as it is
    QString companyLine; // the footer's second cell
    Separators separators = kGreekSeparators;
};

// The six grids of one page, in drawing order, with their places (twips).
struct PlacedGrid {
    QString name; // fpSpread2 ... fpSpread6, fpSpread1
    double left = 0;
    double top = 0;
    PrintGrid grid;
};
std::vector<PlacedGrid> LoopPageGrids(const LoopPage &page, const LoopPageTexts &texts);

// Draws the page of one sheet.
void DrawLoopPage(PrintSurface &surface, const LoopPage &page, const LoopPageTexts &texts);

// The running sums of the losses, as the body table's column 4 shows them,
// one per body row (empty rows give no entry); the last is the loop's total.
std::vector<double> RunningLoads(const LoopPage &page);

} // namespace tervan
