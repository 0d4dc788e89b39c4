#include "network/riserpaint.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/formkit.h"

namespace tervan {

namespace {

// A text's font is laid out at this pixel size and scaled to the drawing's.
constexpr double kFontPixels = 100;
// Texts smaller than this on the device are not drawn (unreadable, and a
// building of hundreds of levels zoomed out draws fast).
constexpr double kSmallestText = 3.0;

QPointF Device(const QTransform &t, const RiserPoint &p) {
    return t.map(QPointF(p.x, p.y));
}

} // namespace

QColor RiserLayerColour(RiserLayer layer) {
    return QColor(static_cast<QRgb>(layer->pen));
}

QColor RiserIndexColour() {
    return QColor(255, 0, 0);
}

QTransform RiserFit(const RiserBox &extents, const QRectF &target, double margin) {
    const double w = std::max(extents.empty() ? 1.0 : extents.width(), 1.0);
    const double h = std::max(extents.empty() ? 1.0 : extents.height(), 1.0);
    const double room_w = std::max(target.width() - 2 * margin, 1.0);
    const double room_h = std::max(target.height() - 2 * margin, 1.0);
    const double scale = std::min(room_w / w, room_h / h);
    const double cx = extents.empty() ? 0 : (extents.left + extents.right) / 2;
    const double cy = extents.empty() ? 0 : (extents.bottom + extents.top) / 2;
    const QPointF centre = target.center();
    return QTransform(scale, 0, 0, -scale, centre.x() - scale * cx, centre.y() + scale * cy);
}

void PaintRiserDiagram(QPainter &p, const RiserDiagram &d, const QTransform &toDevice, double lineWidth,
                       const RiserPart *part, const QRectF *exposed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF window = p.window();
    QRectF visible = window.adjusted(-50, -50, 50, 50);
    if (exposed) {
        // what reaches into the exposed part: a line's box with its pen's
        // width beside it, the index circuit's the widest
        const double reach = 3 * lineWidth + 2;
        visible = visible.intersected(exposed->adjusted(-reach, -reach, reach, reach));
    }
    if (part && !part->within.empty())
        visible = visible.intersected(toDevice.mapRect(QRectF(QPointF(part->within.left, part->within.bottom),
                                                              QPointF(part->within.right, part->within.top))
                                                           .normalized()));
    // the index circuit last, over the lines it meets; the pen set again
    // only where it changes (a building of hundreds of levels draws
    // thousands of lines)
    QPen pen(Qt::black, lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    bool penSet = false;
    QPolygonF poly;
    for (const bool index : {false, true})
        for (const RiserLine &l : d.lines) {
            if (l.index != index || l.points.empty())
                continue;
            poly.clear();
            poly.reserve(static_cast<int>(l.points.size()));
            for (const RiserPoint &pt : l.points)
                poly << Device(toDevice, pt);
            if (!poly.boundingRect().adjusted(-1, -1, 1, 1).intersects(visible))
                continue;
            const QColor colour = index ? RiserIndexColour() : RiserLayerColour(l.layer);
            const double width = index ? 3 * lineWidth : lineWidth;
            if (!penSet || pen.color() != colour || pen.widthF() != width) {
                pen.setColor(colour);
                pen.setWidthF(width);
                p.setPen(pen);
                penSet = true;
            }
            if (l.closed)
                p.drawPolygon(poly);
            else
                p.drawPolyline(poly);
        }
    const double scale = std::hypot(toDevice.m11(), toDevice.m12());
    // the tees, filled
    for (const RiserTee &t : d.tees) {
        const QPointF at = Device(toDevice, t.at);
        const double r = std::max(t.size * scale / 2, lineWidth);
        const QRectF square(at.x() - r, at.y() - r, 2 * r, 2 * r);
        if (square.intersects(visible))
            p.fillRect(square, RiserLayerColour(t.layer));
    }
    for (const RiserCircle &c : d.circles) {
        p.setPen(QPen(RiserLayerColour(c.layer), lineWidth));
        const double r = c.radius * scale;
        const QPointF at = Device(toDevice, c.centre);
        if (QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r).intersects(visible))
            p.drawEllipse(at, r, r);
    }
    // the texts' font, taken up with the first text drawn (zoomed out, a
    // tall building draws none)
    std::optional<QFontMetricsF> metrics;
    double capitals = 0; // the height of capitals in the font's own units
    const auto takeFont = [&] {
        if (metrics)
            return;
        QFont font = ArialFont(9, false);
        font.setPixelSize(static_cast<int>(kFontPixels));
        metrics.emplace(font);
        p.setFont(font);
        capitals = metrics->capHeight() > 0 ? metrics->capHeight() : kFontPixels * 0.7;
    };
    for (size_t i = 0; i < d.texts.size(); ++i) {
        const RiserText &t = d.texts[i];
        if (part && !part->texts.empty() && (i >= part->texts.size() || !part->texts[i]))
            continue;
        const double height = t.height * scale;
        if (height < kSmallestText || t.text.empty())
            continue;
        const QPointF at = Device(toDevice, t.at);
        const double reach = height * (t.text.size() + 2);
        if (!QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach).intersects(visible))
            continue;
        takeFont();
        const QString text = QString::fromStdString(t.text);
        const double width = metrics->horizontalAdvance(text);
        double x = 0;
        if (t.align == RiserAlign::Centre)
            x = -width / 2;
        else if (t.align == RiserAlign::Right)
            x = -width;
        p.save();
        p.translate(at);
        p.rotate(-t.angle);
        const double s = height / capitals;
        // no wider than the layout took it to be: a wide font is narrowed
        const double room = RiserTextWidth(t.text, t.height) * scale / s;
        const double narrow = width > room && room > 0 ? room / width : 1.0;
        p.scale(s * narrow, s);
        p.setPen(RiserLayerColour(t.layer));
        p.drawText(QPointF(x, 0), text);
        p.restore();
    }
    p.restore();
}

} // namespace tervan
