// The pieces every plot of the program shares (the pump's curves, the heat
// pump's lines): the room on a plot, which keeps the legend off the curves
// and each label off the points and the other texts, and the names with a
// subscript ("Q_d" drawn as Q with a lowered, smaller d).  Device
// coordinates of the painter the plot is drawn with.
#pragma once

#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace tervan {

class PlotRoom {
public:
    // The plot's frame: every box placed lies inside it.
    explicit PlotRoom(const QRectF &frame) : frame_(frame) {}

    // What a box must keep clear of: a curve drawn `width` wide, a point
    // marked `radius` round, a box.
    void addCurve(const QPolygonF &curve, double width);
    void addPoint(const QPointF &at, double radius);
    void addBox(const QRectF &box);

    // The first of `candidates` inside the frame that meets nothing added,
    // else (moved inside the frame) the one that meets least; it is then
    // taken (added as a box).
    QRectF place(const std::vector<QRectF> &candidates);

    // How much of `box` meets what was added (0: clear).
    double meets(const QRectF &box) const;

    const QRectF &frame() const { return frame_; }

private:
    struct Segment {
        QPointF a, b;
        double width;
    };
    QRectF frame_;
    std::vector<Segment> segments_;
    std::vector<QRectF> boxes_;
};

// The places of a box of `size` round a point, `gap` from it: to its
// upper right first, then upper left, lower right, lower left, straight
// above, below, right and left, then the same twice and three times as far,
// then to its right and left a line lower or higher at a time (up to eight).
std::vector<QRectF> PlacesAround(const QPointF &at, const QSizeF &size, double gap);
// The places of a box of `size` inside `frame`, `gap` from its edges: the
// upper right corner first, then upper left, lower right, lower left, and
// the middles of the top and bottom edges.
std::vector<QRectF> PlacesInCorners(const QRectF &frame, const QSizeF &size, double gap);

// A text with names that carry a subscript (Q_d, H_d, Δp_av: a quantity's
// letter, "_" and one or two small Latin letters, as a word of their own):
// the letters after "_" lowered in a smaller font.  Whether a text holds
// one, its width in `font`, and the text drawn into `box` as `alignment`
// says (one line).
bool HasSubscripts(const QString &text);
double SubscriptedWidth(const QString &text, const QFont &font, const QPainter &painter);
void DrawSubscripted(QPainter &painter, const QRectF &box, int alignment, const QString &text);

} // namespace tervan
