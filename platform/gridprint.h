// A grid's block printed as the grid control prints it: centred header
// lines at the top of every page, centred footer lines at its foot, the
// column headings, the cells with their colours and lines, the block's rows
// spread over as many pages as they need and its columns scaled to the
// width between the margins.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/printjob.h"
#include "platform/printsurface.h"

namespace tervan {

class SpreadGrid;

struct GridPrintout {
    QString jobName;
    QStringList header; // centred lines
    QStringList footer;
    double topMargin = 1440; // twips
    double bottomMargin = 1440;
    double leftMargin = 1100;
    double rightMargin = 720;
    int row1 = 1, row2 = 0, col1 = 1, col2 = 0; // the block
    std::vector<QColor> columnColours;          // by column of the grid from 1; missing: white
};

// The block of the grid as a print grid (headings included, widths in twips
// scaled to `width`).
PrintGrid GridBlock(const SpreadGrid &grid, const GridPrintout &out, double width);

// The pages of the printout drawn on a surface of `paper` size (twips);
// returns the page count.  `page` = 0 draws nothing (counts only).
int DrawGridPrintout(PrintSurface &surface, const PrintGrid &grid, const GridPrintout &out, QSizeF paper,
                     int page);

// Prints the block to `target` as one job (A4 portrait).
PrintOutcome PrintGridBlock(const PrintTarget &target, const SpreadGrid &grid, const GridPrintout &out);

} // namespace tervan
