// The riser diagram on paper: A4 or A3 landscape, the whole diagram fitted
// on one page or cut into pages at a drawing scale of 1:50, each page
// framed with a title block (the drawing's name, subject, designer, date,
// program and version, the page and its scale).  The page is laid out here
// in paper millimetres; the diagram is drawn by PaintRiserDiagram, as on
// the screen and in the SVG.
#pragma once

#include <QDate>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <string>
#include <vector>

#include "network/riserdiagram.h"
#include "network/riserpaint.h"
#include "platform/printjob.h"

class QPainter;

namespace tervan {

enum class RiserPaper { A4, A3 };
enum class RiserSheets {
    Fit,  // the whole diagram on one page
    Tiles // at the tiles' scale, over as many pages as it takes
};

struct RiserPrintChoice {
    RiserPaper paper = RiserPaper::A4;
    RiserSheets sheets = RiserSheets::Fit;
};

// The drawing scale of tiled pages (1:50): a section's label is then about
// 2.4 mm high on paper.
inline constexpr int kRiserTileScale = 50;

// What the title block says beside the page and the scale.
struct RiserTitleBlock {
    QString subject;  // the study's title
    QString designer; // the designer the printouts carry
    QString date;     // dd/MM/yyyy
    QString program;  // "tervanel 1.2.3"
    bool withResults = false;
};

// The title block of today's page for a study; the program's own name and
// version.
RiserTitleBlock RiserTitleOf(const std::string &studyTitle, const std::string &designer, const QDate &date,
                             bool withResults);

// The title block's fields as printed: a caption and its text.
struct RiserTitleField {
    QString caption;
    QString text;
};

// One page of the diagram: the part it shows, in drawing units.
struct RiserSheet {
    int row = 0;    // from 0, the top of the drawing first
    int column = 0; // from 0, from the left
    RiserBox shows; // the page's window on the drawing
    // What the page draws: the lines within `part.within` (inside
    // `shows`) and the texts it marks, each text on one page only and
    // whole there.
    RiserPart part;
};

// Pages of `pageWidth` by `pageHeight` drawing units over a diagram, row by
// row from its top left, neighbours sharing `overlap` of their lines.  A
// page ends before the first text that runs past its edge, so that every
// text shorter than a page lies whole on a page: each is drawn on the first
// page whose part holds it whole, else on the first page that shows it
// whole, whose part then grows to hold it; on that one page only.  A
// loop's lines (its owner, number and load) go together, as one block.
struct RiserTiling {
    int rows = 1;
    int columns = 1;
    std::vector<RiserSheet> sheets;
};
RiserTiling TileRiserDiagram(const RiserDiagram &diagram, double pageWidth, double pageHeight,
                             double overlap);

// A page in paper millimetres from its top-left corner (landscape).
struct RiserPageLayout {
    QSizeF paper;
    QRectF frame;                   // the border round the drawing and the title block
    QRectF drawing;                 // where the diagram is drawn (clipped to it)
    QRectF titleBlock;              // across the frame's foot
    std::vector<QRectF> titleCells; // one per field of RiserTitleFields
    int scale = 1;                  // 1:scale, paper millimetres to drawing units
    int rows = 1;
    int columns = 1;
    std::vector<RiserSheet> sheets; // the pages in print order (row by row)
    int pages() const { return static_cast<int>(sheets.size()); }
    // Whether the texts are drawn large enough to read (at least
    // kRiserLeastPaperTextMm high): fitted on one page a large diagram is not.
    bool readable() const { return scale <= kRiserMostReadableScale; }
};

// Lays the pages of a diagram out.  Fitted, the scale is the smallest
// whole 1:N that shows the diagram whole; tiled, it is 1:50 and
// neighbouring pages overlap by a few millimetres (TileRiserDiagram).
RiserPageLayout LayoutRiserPages(const RiserDiagram &diagram, const RiserPrintChoice &choice);
// The same for a drawing of these extents and no texts.
RiserPageLayout LayoutRiserPages(const RiserBox &extents, const RiserPrintChoice &choice);

// The fields the title block of page `page` (from 1) prints, in the order
// of the layout's cells.
std::vector<RiserTitleField> RiserTitleFields(const RiserTitleBlock &title, const RiserPageLayout &layout,
                                              int page);

// Drawing units to paper millimetres on page `page` (from 1).
QTransform RiserPageTransform(const RiserPageLayout &layout, int page);

// Paints page `page` (from 1) on `painter`, whose device is the whole
// landscape page (its pixels from the paper's corner).
void PaintRiserPage(QPainter &painter, const RiserDiagram &diagram, const RiserPageLayout &layout, int page,
                    const RiserTitleBlock &title);

// The print job of the diagram's pages, on their paper.
PagesJob RiserPagesJob(const RiserDiagram &diagram, const RiserPrintChoice &choice,
                       const RiserTitleBlock &title);

} // namespace tervan
