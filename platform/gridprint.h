// A grid's block printed as the grid control prints it: centred header
// lines at the top of every page, centred footer lines at its foot, the
// column headings, the cells with their colours and lines, the block's rows
// spread over as many pages as they need and its columns scaled to the
// width between the margins.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/printjob.h"
#include "platform/printsurface.h"

namespace tervan {

class PrintProgress;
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
// The same, `goOn(rows done, rows)` asked every few rows: false stops it,
// and nothing comes back.
std::optional<PrintGrid> GridBlock(const SpreadGrid &grid, const GridPrintout &out, double width,
                                   const std::function<bool(qsizetype, qsizetype)> &goOn);

// The pages of the printout drawn on a surface of `paper` size (twips);
// returns the page count.  `page` = 0 draws nothing (counts only).
int DrawGridPrintout(PrintSurface &surface, const PrintGrid &grid, const GridPrintout &out, QSizeF paper,
                     int page);

// Prints the block to `target` as one job (A4 portrait).  With `progress`,
// the rows laid out and the pages drawn are shown there, and a stop leaves
// no file and queues nothing (Kind::Stopped).
PrintOutcome PrintGridBlock(const PrintTarget &target, const SpreadGrid &grid, const GridPrintout &out,
                            PrintProgress *progress = nullptr);

} // namespace tervan
