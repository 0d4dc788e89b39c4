#include "network/pumpplot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "platform/plotkit.h"
#include "platform/qtext.h"

namespace tervan {

namespace {

std::string Figure(double v, int decimals, const Separators &seps) {
    return FormatPattern(v, decimals, true, seps);
}

// The pens of the speeds, in the order the pump gives them.
QColor SpeedColour(size_t i) {
    static const QColor colours[] = {QColor(0, 90, 170),   QColor(0, 140, 70),  QColor(200, 110, 0),
                                     QColor(130, 40, 160), QColor(0, 150, 160), QColor(120, 90, 40)};
    return colours[i % (sizeof colours / sizeof colours[0])];
}
const QColor kSystemColour(0, 0, 0);
const QColor kOperatingColour(200, 0, 0);
const QColor kDutyColour(90, 90, 90);

QFont PlotFont(double pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    f.setBold(bold);
    return f;
}

} // namespace
void PaintPumpPlot(QPainter &painter, const QRectF &area, const PumpPlotData &d, const Separators &seps) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);

    const double unit = std::max(1.0, std::min(area.width() / 60, area.height() / 34)); // a text's height
    const QFont font = PlotFont(unit), small = PlotFont(unit * 0.9), title = PlotFont(unit * 1.1, true);
    const QFontMetricsF fm(font, painter.device());
    const double line = std::max(1.0, unit / 8);
    const PumpPlotAxes axes = PumpPlotAxesOf(d);

    // the plot's frame: room for the title above, the tick labels and the
    // axes' names left and below
    const QString yTickSample = Q(Figure(axes.h.max, axes.h.decimals, seps));
    const double leftRoom = fm.horizontalAdvance(yTickSample) + unit * 2.8;
    const QRectF frame(area.left() + leftRoom, area.top() + unit * 3.0, area.width() - leftRoom - unit * 1.2,
                       area.height() - unit * 3.0 - unit * 3.4);
    if (frame.width() <= 0 || frame.height() <= 0) {
        painter.restore();
        return;
    }
    const auto at = [&](double q, double h) {
        return QPointF(frame.left() + frame.width() * q / axes.q.max,
                       frame.bottom() - frame.height() * h / axes.h.max);
    };

    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), unit * 1.5), Qt::AlignCenter,
                     Q(d.pump.empty() ? std::string("Κυκλοφορητής") : d.pump));

    // grid, ticks and their labels
    painter.setFont(small);
    const QPen gridPen(QColor(215, 215, 215), line * 0.6);
    const QPen axisPen(Qt::black, line);
    for (int i = 0; i * axes.q.step <= axes.q.max + 1e-9 * axes.q.max; ++i) {
        const double q = i * axes.q.step;
        const QPointF p = at(q, 0);
        painter.setPen(gridPen);
        painter.drawLine(p, QPointF(p.x(), frame.top()));
        painter.setPen(axisPen);
        painter.drawLine(p, p + QPointF(0, unit * 0.4));
        painter.drawText(QRectF(p.x() - unit * 4, p.y() + unit * 0.5, unit * 8, unit * 1.2),
                         Qt::AlignHCenter | Qt::AlignTop, Q(Figure(q, axes.q.decimals, seps)));
    }
    for (int i = 0; i * axes.h.step <= axes.h.max + 1e-9 * axes.h.max; ++i) {
        const double h = i * axes.h.step;
        const QPointF p = at(0, h);
        painter.setPen(gridPen);
        painter.drawLine(p, QPointF(frame.right(), p.y()));
        painter.setPen(axisPen);
        painter.drawLine(p, p - QPointF(unit * 0.4, 0));
        painter.drawText(QRectF(area.left(), p.y() - unit * 0.7, leftRoom - unit * 0.6, unit * 1.4),
                         Qt::AlignRight | Qt::AlignVCenter, Q(Figure(h, axes.h.decimals, seps)));
    }
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setFont(font);
    painter.drawText(QRectF(frame.left(), frame.bottom() + unit * 1.9, frame.width(), unit * 1.4),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Q (m³/h)"));
    painter.save();
    painter.translate(area.left() + unit * 0.2, frame.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-frame.height() / 2, 0, frame.height(), unit * 1.4),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("H (m)"));
    painter.restore();

    // the curves, clipped to the frame; each kept in the plot's room, so
    // that the legend and the labels stay off them
    PlotRoom room(frame);
    const auto polygon = [](const QPainterPath &path) {
        QPolygonF out;
        for (const QPolygonF &p : path.toSubpathPolygons())
            out << p;
        return out;
    };
    painter.save();
    painter.setClipRect(frame.adjusted(-line, -line, line, line));
    if (d.system.qd > 0) {
        QPainterPath path(at(0, 0));
        for (int i = 1; i <= kPumpPlotSamples; ++i) {
            const double q = axes.q.max * i / kPumpPlotSamples;
            path.lineTo(at(q, d.system.headAt(q)));
        }
        painter.setPen(QPen(kSystemColour, line * 1.6, Qt::DashLine));
        painter.drawPath(path);
        room.addCurve(polygon(path), line * 1.6);
    }
    for (size_t i = 0; i < d.curves.size(); ++i) {
        const PumpPlotCurve &c = d.curves[i];
        if (c.points.empty())
            continue;
        QPainterPath path(at(c.points.front().q, c.points.front().h));
        for (size_t k = 1; k < c.points.size(); ++k)
            path.lineTo(at(c.points[k].q, c.points[k].h));
        painter.setPen(QPen(SpeedColour(i), line * (c.chosen ? 3 : 1.6)));
        painter.drawPath(path);
        room.addCurve(polygon(path), line * (c.chosen ? 3 : 1.6));
    }
    // the duty point: a square; the operating point: a filled disc and its label
    const double mark = unit * 0.45;
    if (d.system.qd > 0) {
        painter.setPen(QPen(kDutyColour, line * 1.5));
        painter.setBrush(Qt::NoBrush);
        const QPointF p = at(d.system.qd, d.system.hd);
        painter.drawRect(QRectF(p.x() - mark, p.y() - mark, 2 * mark, 2 * mark));
        room.addPoint(p, mark * 1.5);
    }
    painter.restore();
    std::optional<std::pair<QPointF, QString>> pointLabel;
    if (d.point) {
        const QPointF p = at(d.point->q, d.point->h);
        painter.setPen(QPen(kOperatingColour, line));
        painter.setBrush(kOperatingColour);
        painter.drawEllipse(p, mark * 1.1, mark * 1.1);
        room.addPoint(p, mark * 1.5);
        pointLabel.emplace(p, Q(OperatingPointLabel(d, seps)));
    }

    // the legend where it covers no curve and no point (the upper right
    // corner first)
    const std::vector<std::string> legend = PumpPlotLegend(d);
    painter.setFont(small);
    double textWidth = 0;
    for (const std::string &e : legend)
        textWidth = std::max(textWidth, SubscriptedWidth(Q(e), small, painter));
    const double row = unit * 1.35, sample = unit * 2.2;
    const QSizeF legendSize(textWidth + sample + unit * 1.4,
                            row * static_cast<double>(legend.size()) + unit * 0.4);
    const QRectF box = room.place(PlacesInCorners(frame, legendSize, unit * 0.4));

    // the operating point's label beside it, off the curves and the legend
    if (pointLabel) {
        painter.setFont(small);
        const double w = SubscriptedWidth(pointLabel->second, small, painter) + unit * 0.6;
        const QRectF place = room.place(PlacesAround(pointLabel->first, QSizeF(w, unit * 1.3), unit * 0.7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRect(place);
        painter.setPen(kOperatingColour);
        DrawSubscripted(painter, place, Qt::AlignCenter, pointLabel->second);
    }
    painter.setPen(QPen(QColor(120, 120, 120), line * 0.6));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    for (size_t i = 0; i < legend.size(); ++i) {
        const double y = box.top() + unit * 0.2 + row * (i + 0.5);
        const QPointF a(box.left() + unit * 0.3, y), b(box.left() + unit * 0.3 + sample * 0.8, y);
        const QPointF mid((a.x() + b.x()) / 2, y);
        if (i < d.curves.size()) {
            painter.setPen(QPen(SpeedColour(i), line * (d.curves[i].chosen ? 3 : 1.6)));
            painter.drawLine(a, b);
        } else if (i == d.curves.size()) {
            painter.setPen(QPen(kSystemColour, line * 1.6, Qt::DashLine));
            painter.drawLine(a, b);
        } else if (i == d.curves.size() + 1) {
            painter.setPen(QPen(kDutyColour, line * 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(mid.x() - mark, y - mark, 2 * mark, 2 * mark));
        } else {
            painter.setPen(QPen(kOperatingColour, line));
            painter.setBrush(kOperatingColour);
            painter.drawEllipse(mid, mark * 1.1, mark * 1.1);
        }
        painter.setPen(Qt::black);
        painter.setFont(small);
        DrawSubscripted(painter,
                        QRectF(box.left() + sample + unit * 0.4, y - row / 2, textWidth + unit * 0.6, row),
                        Qt::AlignLeft | Qt::AlignVCenter, Q(legend[i]));
    }

    // the duty point's figures under the title
    painter.setFont(small);
    painter.setPen(kDutyColour);
    DrawSubscripted(painter, QRectF(frame.left(), area.top() + unit * 1.6, frame.width(), unit * 1.2),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Σημείο σχεδιασμού: ") + Q(DutyPointLabel(d.system, seps)));
    painter.restore();
}

} // namespace tervan
