#include "network/riserprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "network/riserpaint.h"
#include "platform/formkit.h"
#include "platform/qtext.h"
#include "platform/startarguments.h"

namespace tervan {

namespace {

constexpr double kPaperMargin = 10;      // mm round the frame: inside every printer's own margins
constexpr double kTitleHeight = 18;      // mm, the title block
constexpr double kDrawingPadding = 4;    // mm between the frame and the diagram
constexpr double kTileOverlap = 5;       // mm of paper that neighbouring tiles both show
constexpr double kLineMm = 0.25;         // the diagram's lines
constexpr double kFrameMm = 0.5;         // the frame
constexpr double kCellLineMm = 0.25;     // the title block's cells
constexpr double kCaptionMm = 2.1;       // a field's caption (6 pt)
constexpr double kTextMm = 3.2;          // a field's text (9 pt)
constexpr double kSmallestTextMm = 1.85; // a long text is made smaller down to this (2 mm a line), then cut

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

namespace {

// The pages along one direction, as (start, end) in a coordinate that
// grows in the pages' order: the first from `from`, each `page` long at
// most and ending before the texts that run past its end (`spans`, the
// texts' extents along it) unless one is about as long as a page; the next starts
// `overlap` before that end.  A text the end still crosses lies whole
// within the page's length.  The last one is a whole page.
std::vector<std::pair<double, double>> PagesAlong(double from, double to, double page, double overlap,
                                                  std::vector<std::pair<double, double>> spans) {
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> out;
    double start = from;
    for (;;) {
        const double limit = start + page;
        if (limit >= to - 1e-9 || page <= 2 * overlap) {
            out.emplace_back(start, limit);
            break;
        }
        // before the first text that runs past the page's end
        double cut = limit;
        for (const auto &[a, b] : spans) {
            if (a >= limit)
                break;
            if (limit < b) {
                cut = a;
                break;
            }
        }
        if (cut <= start + 2 * overlap) // a text about as long as the page: cut it at the page's end
            cut = limit;
        out.emplace_back(start, cut);
        start = cut - overlap;
    }
    return out;
}

bool Holds(const RiserBox &outer, const RiserBox &inner) {
    constexpr double e = 1e-6;
    return inner.left >= outer.left - e && inner.right <= outer.right + e &&
           inner.bottom >= outer.bottom - e && inner.top <= outer.top + e;
}

} // namespace

RiserTiling TileRiserDiagram(const RiserDiagram &d, double pageWidth, double pageHeight, double overlap) {
    RiserTiling t;
    // the texts kept together: each alone, but the lines of a loop's name,
    // number and load (centred one under the other) as one block
    std::vector<std::vector<size_t>> groups;
    std::map<std::tuple<int, double, double>, size_t> blocks;
    for (size_t i = 0; i < d.texts.size(); ++i) {
        const RiserText &text = d.texts[i];
        if (text.align == RiserAlign::Centre && text.angle == 0 && text.section > 0) {
            const auto [at, fresh] =
                blocks.try_emplace({text.section, text.at.x, text.height}, groups.size());
            if (!fresh) {
                groups[at->second].push_back(i);
                continue;
            }
        }
        groups.push_back({i});
    }
    std::vector<RiserBox> boxes;
    std::vector<std::pair<double, double>> across, down;
    // a block's box with a hair round it (a glyph may reach past its box)
    const double hair = overlap / 20;
    for (const std::vector<size_t> &group : groups) {
        RiserBox b;
        for (const size_t i : group) {
            const RiserBox one = TextBox(d.texts[i]);
            b.add({one.left, one.bottom});
            b.add({one.right, one.top});
        }
        b.left -= hair;
        b.right += hair;
        b.bottom -= hair;
        b.top += hair;
        boxes.push_back(b);
        across.emplace_back(boxes.back().left, boxes.back().right);
        down.emplace_back(-boxes.back().top, -boxes.back().bottom);
    }
    const RiserBox &e = d.extents;
    const bool empty = e.empty();
    // the first page starts half an overlap before the drawing
    const double lead = overlap / 2;
    const auto columns =
        PagesAlong(empty ? 0 : e.left - lead, empty ? 0 : e.right + lead, pageWidth, overlap, across);
    const auto rows =
        PagesAlong(empty ? 0 : -e.top - lead, empty ? 0 : -e.bottom + lead, pageHeight, overlap, down);
    t.rows = static_cast<int>(rows.size());
    t.columns = static_cast<int>(columns.size());
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            const auto &[x0, x1] = columns[static_cast<size_t>(c)];
            const auto &[v0, v1] = rows[static_cast<size_t>(r)];
            RiserSheet s;
            s.row = r;
            s.column = c;
            s.shows = RiserBox{x0, -v0 - pageHeight, x0 + pageWidth, -v0, true};
            s.part.within = RiserBox{x0, -v1, x1, -v0, true};
            s.part.texts.assign(d.texts.size(), false);
            t.sheets.push_back(std::move(s));
        }
    // each text on the first page whose part holds it whole, else on the
    // first page that shows it whole, its part then widened to hold it
    // (else on the one its middle is on, cut at that page's edge)
    const auto first = [&](const RiserBox &box, auto window) -> RiserSheet * {
        for (RiserSheet &s : t.sheets)
            if (Holds(window(s), box))
                return &s;
        return nullptr;
    };
    const auto part = [](const RiserSheet &s) { return s.part.within; };
    const auto page = [](const RiserSheet &s) { return s.shows; };
    for (size_t i = 0; i < boxes.size(); ++i) {
        RiserSheet *on = first(boxes[i], part);
        if (!on) {
            on = first(boxes[i], page);
            if (on) {
                RiserBox &w = on->part.within;
                w.left = std::min(w.left, boxes[i].left);
                w.right = std::max(w.right, boxes[i].right);
                w.bottom = std::min(w.bottom, boxes[i].bottom);
                w.top = std::max(w.top, boxes[i].top);
            }
        }
        if (!on) {
            RiserBox mid;
            mid.add({(boxes[i].left + boxes[i].right) / 2, (boxes[i].bottom + boxes[i].top) / 2});
            on = first(mid, part);
        }
        if (on)
            for (const size_t k : groups[i])
                on->part.texts[k] = true;
    }
    return t;
}

namespace {

RiserPageLayout Layout(const RiserDiagram &d, const RiserPrintChoice &choice) {
    const RiserBox &extents = d.extents;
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
    if (choice.sheets == RiserSheets::Fit) {
        l.scale = std::max(WholeScale(extW, l.drawing.width()), WholeScale(extH, l.drawing.height()));
        const double pageW = l.drawing.width() * l.scale;
        const double pageH = l.drawing.height() * l.scale;
        const double cx = empty ? 0 : (extents.left + extents.right) / 2;
        const double cy = empty ? 0 : (extents.bottom + extents.top) / 2;
        RiserSheet s;
        s.shows = RiserBox{cx - pageW / 2, cy - pageH / 2, cx + pageW / 2, cy + pageH / 2, true};
        s.part.within = s.shows;
        l.sheets.push_back(s);
        return l;
    }
    l.scale = kRiserTileScale;
    RiserTiling t = TileRiserDiagram(d, l.drawing.width() * l.scale, l.drawing.height() * l.scale,
                                     kTileOverlap * l.scale);
    l.rows = t.rows;
    l.columns = t.columns;
    l.sheets = std::move(t.sheets);
    return l;
}

} // namespace

RiserPageLayout LayoutRiserPages(const RiserDiagram &diagram, const RiserPrintChoice &choice) {
    return Layout(diagram, choice);
}

RiserPageLayout LayoutRiserPages(const RiserBox &extents, const RiserPrintChoice &choice) {
    RiserDiagram d;
    d.extents = extents;
    return Layout(d, choice);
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

    const RiserSheet &sheet = l.sheets[static_cast<size_t>(std::clamp(page, 1, l.pages()) - 1)];
    const QTransform toPaper = RiserPageTransform(l, page);
    const RiserBox &within = sheet.part.within;
    p.save();
    p.setClipRect(device(l.drawing.intersected(toPaper.mapRect(
        QRectF(QPointF(within.left, within.bottom), QPointF(within.right, within.top)).normalized()))));
    PaintRiserDiagram(p, d, toPaper * toDevice, kLineMm * dpmm, &sheet.part);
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
    auto layout = std::make_shared<const RiserPageLayout>(LayoutRiserPages(diagram, choice));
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
