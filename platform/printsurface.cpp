#include "platform/printsurface.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "platform/plotkit.h"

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
    if (!(alignment & Qt::TextWordWrap) && !text.contains(QLatin1Char('\n')) && HasSubscripts(text)) {
        DrawSubscripted(p_, r.adjusted(pad, 0, -pad, 0), alignment, text);
        return;
    }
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
        font.setPointSizeF(std::max(kSmallestFittedPoints, font.pointSizeF() * 0.95));
    return font;
}

QFont FontToFit(const PrintSurface &s, const QString &text, const QFont &font, double room) {
    return FontToFit(font, room, [&s, &text](const QFont &f) { return s.textWidth(text, f); });
}

QStringList WrapToLines(const QString &text, double room,
                        const std::function<double(const QString &)> &width) {
    QStringList out;
    for (const QString &given : text.split(QLatin1Char('\n'))) {
        // the words, a bracket's content kept with its brackets
        QStringList words;
        QString word;
        int depth = 0;
        for (const QChar c : given) {
            if (c == QLatin1Char('[') || c == QLatin1Char('('))
                ++depth;
            else if ((c == QLatin1Char(']') || c == QLatin1Char(')')) && depth > 0)
                --depth;
            if (c == QLatin1Char(' ') && depth == 0) {
                if (!word.isEmpty())
                    words << word;
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.isEmpty())
            words << word;
        QString line;
        for (const QString &w : words) {
            const QString longer = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            if (!line.isEmpty() && width(longer) > room) {
                out << line;
                line = w;
            } else {
                line = longer;
            }
        }
        out << line;
    }
    return out;
}

FittedLines FitInBox(const PrintSurface &s, const QString &text, const QFont &font, const QSizeF &box) {
    const double room = box.width() - 2 * kTextPadding;
    const bool oneLine = !text.contains(QLatin1Char('\n'));
    QFont f = font;
    for (int step = 0; step < 40; ++step) {
        // at each size from the given one down: on one line, else wrapped
        if (oneLine && s.textWidth(text, f) <= room)
            return {f, {text}};
        const auto width = [&s, &f](const QString &t) { return s.textWidth(t, f); };
        const QStringList lines = WrapToLines(text, room, width);
        bool fits = static_cast<double>(lines.size()) * s.lineHeight(f) <= box.height() + 1;
        for (const QString &l : lines)
            fits = fits && width(l) <= room + 1;
        if (fits)
            return {f, lines};
        if (f.pointSizeF() <= kSmallestFittedPoints) {
            // the lines that fit, the last of them ending in an ellipsis when more are left out
            const int keep = std::max(1, static_cast<int>((box.height() + 1) / s.lineHeight(f)));
            QStringList kept = lines.mid(0, keep);
            if (lines.size() > keep)
                kept.back() += QStringLiteral("…");
            return {f, kept};
        }
        f.setPointSizeF(std::max(kSmallestFittedPoints, f.pointSizeF() * 0.95));
    }
    return {f, {text}};
}

void DrawFitted(PrintSurface &s, const QRectF &box, const QString &text, const QFont &font, int alignment) {
    const FittedLines fitted = FitInBox(s, text, font, box.size());
    if (fitted.lines.size() == 1) {
        s.text(box, fitted.lines.front(), fitted.font, alignment);
        return;
    }
    const double pitch = s.lineHeight(fitted.font);
    const double block = pitch * static_cast<double>(fitted.lines.size());
    double y = box.top();
    if (alignment & Qt::AlignVCenter)
        y += (box.height() - block) / 2;
    else if (alignment & Qt::AlignBottom)
        y += box.height() - block;
    const int across = alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : fitted.lines) {
        s.text(QRectF(box.left(), y, box.width(), pitch), line, fitted.font, across | Qt::AlignVCenter);
        y += pitch;
    }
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
                       const QString &number) {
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
            // a heading's lines are its own, wrapped within its height; a
            // long cell wraps rather than shrink below the least size
            if (!cell.text.isEmpty())
                DrawFitted(s, r, cell.text, font, cell.alignment);
            x += g.columns[c];
        }
        y += height;
    };
    if (g.headingHeight > 0)
        drawRow(g.headings, g.headingHeight, g.headingFont, QString());
    int n = 0;
    for (const auto &row : g.rows)
        drawRow(row, g.rowHeight, g.font, QString::number(++n));
    return y - top;
}

} // namespace tervan
