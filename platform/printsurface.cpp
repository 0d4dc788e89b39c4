#include "platform/printsurface.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace tervan {

PainterSurface::PainterSurface(QPainter &painter) : p_(painter) {
    scale_ = painter.device()->logicalDpiX() / 1440.0;
}

QRectF PainterSurface::device(const QRectF &twips) const {
    return QRectF(twips.x() * scale_, twips.y() * scale_, twips.width() * scale_, twips.height() * scale_);
}

void PainterSurface::text(const QRectF &twips, const QString &text, const QFont &font, int alignment) {
    p_.setFont(font);
    p_.setPen(Qt::black);
    const QRectF r = device(twips);
    const double pad = kTextPadding * scale_;
    p_.drawText(r.adjusted(pad, 0, -pad, 0), alignment, text);
}

void PainterSurface::fill(const QRectF &twips, const QColor &colour) {
    p_.fillRect(device(twips), colour);
}

void PainterSurface::frame(const QRectF &twips) {
    p_.setPen(QPen(Qt::black, 0));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(device(twips));
}

void PainterSurface::line(const QPointF &from, const QPointF &to) {
    p_.setPen(QPen(Qt::black, 0));
    p_.drawLine(from * scale_, to * scale_);
}

void PainterSurface::picture(const QRectF &twips, const QImage &image) {
    p_.drawImage(device(twips), image);
}

double PainterSurface::textWidth(const QString &text, const QFont &font) const {
    return QFontMetricsF(font, p_.device()).horizontalAdvance(text) / scale_;
}

double PainterSurface::lineHeight(const QFont &font) const {
    return QFontMetricsF(font, p_.device()).height() / scale_;
}

QSizeF PainterSurface::pageSize() const {
    return QSizeF(p_.device()->width() / scale_, p_.device()->height() / scale_);
}

void PainterSurface::drawWith(const QRectF &twips, const PainterDrawing &paint) {
    const QRectF r = device(twips);
    p_.save();
    p_.setClipRect(r);
    paint(p_, r);
    p_.restore();
}

QMarginsF PainterSurface::unprintableMargins() const {
    const auto *paged = dynamic_cast<const QPagedPaintDevice *>(p_.device());
    if (!paged)
        return {};
    QPageLayout layout = paged->pageLayout();
    if (layout.mode() != QPageLayout::FullPageMode)
        return {}; // the area begins at the page's margins, never inside the printer's own
    layout.setUnits(QPageLayout::Point);
    return layout.minimumMargins() * 20; // twips: 20 a point
}

namespace {
// twips per pixel of the screen the recording surface measures on
constexpr double kScreenTwips = 15;
} // namespace

double RecordingSurface::textWidth(const QString &text, const QFont &font) const {
    return QFontMetricsF(font).horizontalAdvance(text) * kScreenTwips;
}

double RecordingSurface::lineHeight(const QFont &font) const {
    return QFontMetricsF(font).height() * kScreenTwips;
}

QSizeF RecordingSurface::pageSize() const {
    return QSizeF(11906, 16838); // A4
}

void RecordingSurface::text(const QRectF &twips, const QString &t, const QFont &font, int alignment) {
    items.push_back(Item{page, twips, t, font, alignment});
}

QStringList RecordingSurface::texts(int pageNo) const {
    QStringList out;
    for (const Item &i : items)
        if (i.page == pageNo)
            out << i.text;
    return out;
}

QFont FontToFit(QFont font, double room, const std::function<double(const QFont &)> &width) {
    for (int step = 0; step < 40 && width(font) > room && font.pointSizeF() > kSmallestFittedPoints; ++step)
        font.setPointSizeF(font.pointSizeF() * 0.95);
    return font;
}

QFont FontToFit(const PrintSurface &s, const QString &text, const QFont &font, double room) {
    return FontToFit(font, room, [&s, &text](const QFont &f) { return s.textWidth(text, f); });
}

void SetA4Portrait(QPrinter &printer) {
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

bool PrintPages(QPrinter &printer, int pages, const std::function<void(PrintSurface &, int)> &draw,
                const std::function<bool(int)> &goOn) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PainterSurface surface(painter);
    for (int n = 1; n <= pages; ++n) {
        if ((goOn && !goOn(n)) || (n > 1 && !printer.newPage())) {
            painter.end();
            return false;
        }
        draw(surface, n);
    }
    return painter.end();
}

double DrawGrid(PrintSurface &s, const PrintGrid &g, double left, double top) {
    double y = top;
    auto drawRow = [&](const std::vector<PrintCell> &cells, double height, const QFont &font,
                       const QString &number, bool heading) {
        double x = left;
        if (g.rowNumberWidth > 0) {
            const QRectF r(x, y, g.rowNumberWidth, height);
            s.fill(r, QColor(192, 192, 192));
            s.frame(r);
            if (!number.isEmpty())
                s.text(r, number, font, Qt::AlignCenter);
            x += g.rowNumberWidth;
        }
        for (size_t c = 0; c < g.columns.size(); ++c) {
            const QRectF r(x, y, g.columns[c], height);
            const PrintCell cell = c < cells.size() ? cells[c] : PrintCell{};
            s.fill(r, cell.background);
            s.frame(r);
            if (heading && !cell.text.isEmpty()) // lines of their own, wrapped within its height
                s.text(r, cell.text, font, cell.alignment | Qt::TextWordWrap);
            else if (!cell.text.isEmpty())
                s.text(r, cell.text, FontToFit(s, cell.text, font, g.columns[c] - 2 * kTextPadding),
                       cell.alignment);
            x += g.columns[c];
        }
        y += height;
    };
    if (g.headingHeight > 0)
        drawRow(g.headings, g.headingHeight, g.headingFont, QString(), true);
    int n = 0;
    for (const auto &row : g.rows)
        drawRow(row, g.rowHeight, g.font, QString::number(++n), false);
    return y - top;
}

} // namespace tervan
