#include "network/riserprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <memory>

#include "network/riserpaint.h"
#include "platform/formkit.h"
#include "platform/qtext.h"
#include "platform/startarguments.h"

namespace tervan {

namespace {

constexpr double kPaperMargin = 10;     // mm round the frame: inside every printer's own margins
constexpr double kTitleHeight = 18;     // mm, the title block
constexpr double kDrawingPadding = 4;   // mm between the frame and the diagram
constexpr double kTileOverlap = 5;      // mm of paper that neighbouring tiles both show
constexpr double kLineMm = 0.25;        // the diagram's lines
constexpr double kFrameMm = 0.5;        // the frame
constexpr double kCellLineMm = 0.25;    // the title block's cells
constexpr double kCaptionMm = 2.1;      // a field's caption (6 pt)
constexpr double kTextMm = 3.2;         // a field's text (9 pt)
constexpr double kSmallestTextMm = 1.6; // a long text is made smaller down to this, then cut

// The widths of the title block's cells in mm; the subject's (0) takes the rest.
constexpr double kCellWidths[] = {46, 0, 50, 24, 32, 40};

const QString kDrawingName = QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ");

QSizeF PaperOf(RiserPaper paper) {
    return paper == RiserPaper::A3 ? QSizeF(420, 297) : QSizeF(297, 210);
}

// The smallest whole N with which `length` drawing units fit in `room` mm.
int WholeScale(double length, double room) {
    if (length <= 0 || room <= 0)
        return 1;
    // a hair's allowance, so that an exact fit is not pushed to the next N
    return std::max(1, static_cast<int>(std::ceil(length / room - 1e-9)));
}

// How many pages of `page` drawing units, overlapping by `overlap`, cover
// `length`.
int TilesOver(double length, double page, double overlap) {
    if (length <= page)
        return 1;
    return static_cast<int>(std::ceil((length - overlap) / (page - overlap) - 1e-9));
}

QFont FontOfHeight(double mm, double dotsPerMm, bool bold) {
    QFont f = ArialFont(9, bold);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(mm * dotsPerMm))));
    return f;
}

// Draws `text` in `box` (device pixels), made smaller (to a least size) and
// then elided when it does not fit on two lines.
void FittedText(QPainter &p, const QRectF &box, const QString &text, double mm, double dotsPerMm) {
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    for (double size = mm; size >= kSmallestTextMm - 1e-9; size -= 0.2) {
        const QFont f = FontOfHeight(size, dotsPerMm, true);
        const QFontMetricsF m(f, p.device());
        const QRectF needs = m.boundingRect(box, flags, text);
        if (needs.width() <= box.width() + 0.5 && needs.height() <= box.height() + 0.5) {
            p.setFont(f);
            p.drawText(box, flags, text);
            return;
        }
    }
    const QFont f = FontOfHeight(kSmallestTextMm, dotsPerMm, true);
    const QFontMetricsF m(f, p.device());
    p.setFont(f);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

RiserTitleBlock RiserTitleOf(const std::string &studyTitle, const std::string &designer, const QDate &date,
                             bool withResults) {
    RiserTitleBlock t;
    t.subject = Q(studyTitle).trimmed();
    t.designer = Q(designer).trimmed();
    t.date = date.toString(QStringLiteral("dd/MM/yyyy"));
    t.program = QStringLiteral("tervanel ") + QString::fromUtf8(ProgramVersion());
    t.withResults = withResults;
    return t;
}

RiserPageLayout LayoutRiserPages(const RiserBox &extents, const RiserPrintChoice &choice) {
    RiserPageLayout l;
    l.paper = PaperOf(choice.paper);
    l.frame = QRectF(kPaperMargin, kPaperMargin, l.paper.width() - 2 * kPaperMargin,
                     l.paper.height() - 2 * kPaperMargin);
    l.titleBlock = QRectF(l.frame.left(), l.frame.bottom() - kTitleHeight, l.frame.width(), kTitleHeight);
    l.drawing = QRectF(l.frame.left(), l.frame.top(), l.frame.width(), l.frame.height() - kTitleHeight)
                    .adjusted(kDrawingPadding, kDrawingPadding, -kDrawingPadding, -kDrawingPadding);
    double fixed = 0;
    for (double w : kCellWidths)
        fixed += w;
    double x = l.titleBlock.left();
    for (double w : kCellWidths) {
        const double width = w > 0 ? w : l.titleBlock.width() - fixed;
        l.titleCells.emplace_back(x, l.titleBlock.top(), width, l.titleBlock.height());
        x += width;
    }

    const bool empty = extents.empty();
    const double extW = empty ? 0 : extents.width();
    const double extH = empty ? 0 : extents.height();
    const double cx = empty ? 0 : (extents.left + extents.right) / 2;
    const double cy = empty ? 0 : (extents.bottom + extents.top) / 2;
    double overlap = 0;
    if (choice.sheets == RiserSheets::Fit) {
        l.scale = std::max(WholeScale(extW, l.drawing.width()), WholeScale(extH, l.drawing.height()));
    } else {
        l.scale = kRiserTileScale;
        overlap = kTileOverlap * l.scale;
    }
    const double pageW = l.drawing.width() * l.scale;
    const double pageH = l.drawing.height() * l.scale;
    l.columns = TilesOver(extW, pageW, overlap);
    l.rows = TilesOver(extH, pageH, overlap);
    // the tiles together are centred on the diagram
    const double coverW = l.columns * (pageW - overlap) + overlap;
    const double coverH = l.rows * (pageH - overlap) + overlap;
    const double left0 = cx - coverW / 2;
    const double top0 = cy + coverH / 2;
    for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.columns; ++c) {
            RiserSheet s;
            s.row = r;
            s.column = c;
            s.shows.left = left0 + c * (pageW - overlap);
            s.shows.right = s.shows.left + pageW;
            s.shows.top = top0 - r * (pageH - overlap);
            s.shows.bottom = s.shows.top - pageH;
            s.shows.valid = true;
            l.sheets.push_back(s);
        }
    return l;
}

std::vector<RiserTitleField> RiserTitleFields(const RiserTitleBlock &t, const RiserPageLayout &l, int page) {
    const RiserSheet &at = l.sheets[static_cast<size_t>(std::clamp(page, 1, l.pages()) - 1)];
    const QString sheet = l.pages() > 1 ? QStringLiteral("%1 / %2   1:%3\nσειρά %4, στήλη %5")
                                              .arg(page)
                                              .arg(l.pages())
                                              .arg(l.scale)
                                              .arg(at.row + 1)
                                              .arg(at.column + 1)
                                        : QStringLiteral("1 / 1   1:%1").arg(l.scale);
    return {
        {QStringLiteral("ΣΧΕΔΙΟ"),
         t.withResults ? kDrawingName : kDrawingName + QStringLiteral(" (διάταξη χωρίς διαστάσεις)")},
        {QStringLiteral("ΘΕΜΑ"), t.subject},
        {QStringLiteral("ΜΕΛΕΤΗΤΗΣ"), t.designer},
        {QStringLiteral("ΗΜΕΡΟΜΗΝΙΑ"), t.date},
        {QStringLiteral("ΠΡΟΓΡΑΜΜΑ"), t.program},
        {QStringLiteral("ΦΥΛΛΟ - ΚΛΙΜΑΚΑ"), sheet},
    };
}

QTransform RiserPageTransform(const RiserPageLayout &l, int page) {
    const RiserBox &shows = l.sheets[static_cast<size_t>(std::clamp(page, 1, l.pages()) - 1)].shows;
    const double s = 1.0 / l.scale;
    return QTransform(s, 0, 0, -s, l.drawing.left() - s * shows.left, l.drawing.top() + s * shows.top);
}

void PaintRiserPage(QPainter &p, const RiserDiagram &d, const RiserPageLayout &l, int page,
                    const RiserTitleBlock &title) {
    const double dpmm = p.device()->width() / l.paper.width();
    const QTransform toDevice = QTransform::fromScale(dpmm, dpmm);
    auto device = [&](const QRectF &mm) { return toDevice.mapRect(mm); };

    p.save();
    p.setClipRect(device(l.drawing));
    PaintRiserDiagram(p, d, RiserPageTransform(l, page) * toDevice, kLineMm * dpmm);
    p.restore();

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, kCellLineMm * dpmm));
    const std::vector<RiserTitleField> fields = RiserTitleFields(title, l, page);
    const double pad = 1.2 * dpmm;
    for (size_t i = 0; i < l.titleCells.size() && i < fields.size(); ++i) {
        const QRectF cell = device(l.titleCells[i]);
        p.drawRect(cell);
        const QRectF caption(cell.left() + pad, cell.top() + 0.6 * dpmm, cell.width() - 2 * pad,
                             kCaptionMm * 1.4 * dpmm);
        p.setFont(FontOfHeight(kCaptionMm, dpmm, false));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, fields[i].caption);
        const QRectF text(cell.left() + pad, caption.bottom(), cell.width() - 2 * pad,
                          cell.bottom() - caption.bottom() - 0.6 * dpmm);
        FittedText(p, text, fields[i].text, kTextMm, dpmm);
    }
    p.setPen(QPen(Qt::black, kFrameMm * dpmm));
    p.drawRect(device(l.frame));
    p.drawLine(device(l.titleBlock).topLeft(), device(l.titleBlock).topRight());
    p.restore();
}

PagesJob RiserPagesJob(const RiserDiagram &diagram, const RiserPrintChoice &choice,
                       const RiserTitleBlock &title) {
    auto layout = std::make_shared<const RiserPageLayout>(LayoutRiserPages(diagram.extents, choice));
    auto drawn = std::make_shared<const RiserDiagram>(diagram);
    PagesJob job;
    job.title = kDrawingName;
    job.pages = layout->pages();
    job.paper = choice.paper == RiserPaper::A3 ? QPageSize::A3 : QPageSize::A4;
    job.orientation = QPageLayout::Landscape;
    job.paint = [layout, drawn, title](QPainter &p, int page) {
        PaintRiserPage(p, *drawn, *layout, page, title);
    };
    return job;
}

} // namespace tervan
