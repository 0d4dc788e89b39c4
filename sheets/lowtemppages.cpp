#include "sheets/lowtemppages.h"

#include <algorithm>

#include "foundation/programname.h"
#include "platform/formkit.h"

namespace tervan {

namespace {

// A4 portrait in twips, and the layout of our own design.
constexpr double kPageHeight = 16838;
constexpr double kMargin = 600;
constexpr double kTop = 720;
constexpr double kBottom = 1080;
constexpr double kLinePitch = 300;
constexpr double kRowHeight = 240;
constexpr double kHeadingHeight = 600;
// Relative widths of the columns.
constexpr double kWidths[CheckColCount] = {5, 7, 7, 4, 7, 7, 6, 7, 7, 4, 6, 7, 7, 6, 2, 7, 9};

QFont LineFont(bool bold) {
    return ArialFont(9, bold);
}

// The lines above the table: all of them on the first page, the title on
// the others.
int HeadingLines(const CheckTable &t, int page) {
    return page == 1 ? static_cast<int>(t.heading.size()) : 1;
}

int RowsOnPage(const CheckTable &t, int page) {
    const double top = kTop + HeadingLines(t, page) * kLinePitch + 120 + kHeadingHeight;
    return std::max(1, static_cast<int>((kPageHeight - kBottom - top) / kRowHeight));
}

// The first row of each page; the page after the last row holds the
// summary when it does not fit under the table.
struct Layout {
    std::vector<size_t> firstRow; // per page, from page 1
    int summaryPage = 1;
    double summaryTop = 0; // twips, on its page
};

Layout LayOut(const CheckTable &t) {
    Layout l;
    size_t row = 0;
    int page = 1;
    double bottom = 0;
    do {
        l.firstRow.push_back(row);
        const size_t fit = static_cast<size_t>(RowsOnPage(t, page));
        const size_t taken = std::min(fit, t.rows.size() - row);
        row += taken;
        bottom = kTop + HeadingLines(t, page) * kLinePitch + 120 + kHeadingHeight +
                 static_cast<double>(taken) * kRowHeight;
        if (row < t.rows.size())
            ++page;
    } while (row < t.rows.size());
    const double needed = 240 + static_cast<double>(t.summary.size()) * kLinePitch;
    if (bottom + needed <= kPageHeight - kBottom) {
        l.summaryPage = page;
        l.summaryTop = bottom + 240;
    } else {
        l.summaryPage = page + 1;
        l.firstRow.push_back(t.rows.size());
        l.summaryTop = kTop + kLinePitch + 120;
    }
    return l;
}

} // namespace

int CheckPageCount(const CheckTable &table) {
    return static_cast<int>(LayOut(table).firstRow.size());
}

void DrawCheckPage(PrintSurface &s, const CheckTable &t, int page, const QString &designer) {
    const Layout l = LayOut(t);
    if (page < 1 || page > static_cast<int>(l.firstRow.size()))
        return;
    const double width = s.pageSize().width() - 2 * kMargin;
    double y = kTop;
    for (int i = 0; i < HeadingLines(t, page); ++i) {
        const QString text = Q(t.heading[static_cast<size_t>(i)]);
        const QFont f = FontToFit(s, text, LineFont(i == 0), width);
        s.text(QRectF(kMargin, y, width, kLinePitch), text, f,
               (i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        y += kLinePitch;
    }
    y += 120;

    const size_t first = l.firstRow[static_cast<size_t>(page - 1)];
    const size_t last =
        static_cast<size_t>(page) < l.firstRow.size() ? l.firstRow[static_cast<size_t>(page)] : t.rows.size();
    if (first < last) {
        double total = 0;
        for (double w : kWidths)
            total += w;
        PrintGrid g;
        g.font = ArialFont(7, false);
        g.headingFont = ArialFont(6, true);
        g.rowHeight = kRowHeight;
        g.headingHeight = kHeadingHeight;
        for (int c = 0; c < CheckColCount; ++c) {
            g.columns.push_back(width * kWidths[c] / total);
            PrintCell h;
            QString heading = Q(t.columns[static_cast<size_t>(c)]);
            heading.replace(QStringLiteral("60 K"), QStringLiteral("60\u00A0K"));
            heading.replace(QLatin1Char(' '), QLatin1Char('\n'));
            h.text = heading;
            h.alignment = Qt::AlignCenter;
            h.background = QColor(192, 192, 192);
            g.headings.push_back(h);
        }
        for (size_t r = first; r < last; ++r) {
            const CheckTableRow &row = t.rows[r];
            std::vector<PrintCell> cells;
            for (int c = 0; c < CheckColCount; ++c) {
                PrintCell cell;
                cell.text = Q(row.cells[static_cast<size_t>(c)]);
                const bool text = c == CheckColLoop || c == CheckColBody;
                cell.alignment = (text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
                if (row.kind == CheckTableRow::Kind::Loop)
                    cell.background = QColor(230, 230, 230);
                else if (row.marked &&
                         (c == CheckColShortfall || c == CheckColShortPercent || c == CheckColMark))
                    cell.background = QColor(255, 210, 210);
                cells.push_back(cell);
            }
            g.rows.push_back(cells);
        }
        DrawGrid(s, g, kMargin, y);
    }
    if (page == l.summaryPage) {
        double sy = l.summaryTop;
        for (const std::string &line : t.summary) {
            const QString text = Q(line);
            const QFont f = FontToFit(s, text, LineFont(false), width);
            s.text(QRectF(kMargin, sy, width, kLinePitch), text, f, Qt::AlignLeft | Qt::AlignVCenter);
            sy += kLinePitch;
        }
    }
    const double foot = kPageHeight - kBottom + 240;
    const QString signature = designer.isEmpty() ? QString() : QStringLiteral("Μελετητής : ") + designer;
    const QString pageLine =
        QStringLiteral("%1 - Σελίδα %2 / %3").arg(Q(kProgramLine)).arg(page).arg(l.firstRow.size());
    const QFont f = ArialFont(8, false);
    s.text(QRectF(kMargin, foot, width * 0.4, kLinePitch), signature, FontToFit(s, signature, f, width * 0.4),
           Qt::AlignLeft | Qt::AlignVCenter);
    s.text(QRectF(kMargin + width * 0.4, foot, width * 0.6, kLinePitch), pageLine,
           FontToFit(s, pageLine, f, width * 0.6 - 2 * kTextPadding), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace tervan
