#include "platform/gridprint.h"

#include <algorithm>

#include "platform/formkit.h"
#include "platform/printprogress.h"
#include "platform/spreadgrid.h"

namespace tervan {

namespace {

constexpr double kLineHeight = 260;  // twips of a header or footer line
constexpr double kRowHeight = 240;   // twips of a printed row
constexpr double kHeadingLine = 170; // twips of a heading's line
constexpr double kA4Width = 11906;   // twips
constexpr double kA4Height = 16838;
// Rows laid out between two asks whether to go on.
constexpr int kRowsBetweenAsks = 32;

int HeadingLines(const QString &text) {
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

PrintGrid GridBlock(const SpreadGrid &grid, const GridPrintout &out, double width) {
    return *GridBlock(grid, out, width, {});
}

std::optional<PrintGrid> GridBlock(const SpreadGrid &grid, const GridPrintout &out, double width,
                                   const std::function<bool(qsizetype, qsizetype)> &goOn) {
    PrintGrid g;
    g.font = ArialFont(7, false);
    g.headingFont = ArialFont(6, true);
    g.rowHeight = kRowHeight;
    double total = 0;
    std::vector<double> widths;
    int lines = 1;
    for (int c = out.col1; c <= out.col2; ++c) {
        const double w = std::max(1, grid.columnWidth(c - 1));
        widths.push_back(w);
        total += w;
        QString heading;
        if (const QTableWidgetItem *h = grid.horizontalHeaderItem(c - 1))
            heading = h->text();
        heading.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = std::max(lines, HeadingLines(heading));
        PrintCell cell;
        cell.text = heading;
        cell.alignment = Qt::AlignCenter;
        cell.background = QColor(224, 224, 224);
        g.headings.push_back(cell);
    }
    for (double w : widths)
        g.columns.push_back(total > 0 ? w / total * width : width / static_cast<double>(widths.size()));
    g.headingHeight = kHeadingLine * lines + 60;
    const qsizetype rows = std::max(0, out.row2 - out.row1 + 1);
    g.rows.reserve(static_cast<size_t>(rows));
    for (int r = out.row1; r <= out.row2; ++r) {
        const qsizetype done = r - out.row1;
        if (goOn && done % kRowsBetweenAsks == 0 && !goOn(done, rows))
            return std::nullopt;
        std::vector<PrintCell> row;
        for (int c = out.col1; c <= out.col2; ++c) {
            PrintCell cell;
            cell.text = grid.text(r, c);
            cell.alignment = (grid.cellKind(r, c) == CellKind::Number ? Qt::AlignRight : Qt::AlignCenter) |
                             Qt::AlignVCenter;
            const size_t i = static_cast<size_t>(c - 1);
            if (i < out.columnColours.size() && out.columnColours[i].isValid())
                cell.background = out.columnColours[i];
            row.push_back(cell);
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

int DrawGridPrintout(PrintSurface &surface, const PrintGrid &grid, const GridPrintout &out, QSizeF paper,
                     int page) {
    const double width = paper.width() - out.leftMargin - out.rightMargin;
    const double headerHeight = kLineHeight * out.header.size();
    const double footerHeight = kLineHeight * out.footer.size();
    const double room =
        paper.height() - out.topMargin - out.bottomMargin - headerHeight - footerHeight - grid.headingHeight;
    const int perPage = std::max(1, static_cast<int>(room / grid.rowHeight));
    const int rows = static_cast<int>(grid.rows.size());
    const int pages = std::max(1, (rows + perPage - 1) / perPage);
    if (page < 1 || page > pages)
        return pages;

    double y = out.topMargin;
    for (const QString &line : out.header) {
        surface.text(QRectF(out.leftMargin, y, width, kLineHeight), line, ArialFont(9, true),
                     Qt::AlignCenter);
        y += kLineHeight;
    }
    // the page's rows only: the grid's other rows are not copied for each page
    PrintGrid part;
    part.font = grid.font;
    part.headingFont = grid.headingFont;
    part.columns = grid.columns;
    part.rowHeight = grid.rowHeight;
    part.headingHeight = grid.headingHeight;
    part.headings = grid.headings;
    part.rowNumberWidth = grid.rowNumberWidth;
    const int first = (page - 1) * perPage;
    for (int r = first; r < std::min(rows, first + perPage); ++r)
        part.rows.push_back(grid.rows[static_cast<size_t>(r)]);
    DrawGrid(surface, part, out.leftMargin, y);
    double f = paper.height() - out.bottomMargin - footerHeight;
    for (const QString &line : out.footer) {
        surface.text(QRectF(out.leftMargin, f, width, kLineHeight), line, ArialFont(9, true),
                     Qt::AlignCenter);
        f += kLineHeight;
    }
    return pages;
}

PrintOutcome PrintGridBlock(const PrintTarget &target, const SpreadGrid &grid, const GridPrintout &out,
                            PrintProgress *progress) {
    const QSizeF paper(kA4Width, kA4Height);
    std::function<bool(qsizetype, qsizetype)> laying;
    if (progress)
        laying = [progress](qsizetype done, qsizetype rows) { return progress->laying(done, rows); };
    const std::optional<PrintGrid> g =
        GridBlock(grid, out, paper.width() - out.leftMargin - out.rightMargin, laying);
    if (!g) {
        PrintOutcome stopped;
        stopped.kind = PrintOutcome::Kind::Stopped;
        return stopped;
    }
    RecordingSurface count;
    PagesJob job;
    job.title = out.jobName;
    job.pages = DrawGridPrintout(count, *g, out, paper, 0);
    job.draw = [&](PrintSurface &surface, int n) { DrawGridPrintout(surface, *g, out, paper, n); };
    return progress ? PrintToTargetShown(*progress, target, std::move(job)) : PrintToTarget(target, job);
}

} // namespace tervan
