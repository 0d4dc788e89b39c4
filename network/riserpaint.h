// The riser diagram drawn with a QPainter: on the screen's canvas, and on
// paper or in a PDF through the same function.  The diagram's millimetres
// (y upwards) reach the device through a transform the caller chooses
// (RiserFit for a drawing fitted into a rectangle).
#pragma once

#include <QRectF>
#include <QTransform>
#include <vector>

#include "network/riserdiagram.h"

class QPainter;
class QColor;

namespace tervan {

// The colour a layer's lines and texts are drawn in on white paper: its
// row's pen.
QColor RiserLayerColour(RiserLayer layer);
// The index circuit's marking: red, and wider than the other lines.
QColor RiserIndexColour();

// The transform that shows `extents` whole and centred in `target`, with
// `margin` device units round it; y turns downwards.
QTransform RiserFit(const RiserBox &extents, const QRectF &target, double margin);

// A part of the diagram a page draws: what lies within `within` of its
// lines (the painter clips them to it) and the texts `texts` marks, by
// their place in the diagram's texts (every text when it is empty).
struct RiserPart {
    RiserBox within;
    std::vector<bool> texts;
};

// Draws the diagram through `toDevice` (diagram millimetres to the
// painter's device); lines keep a device width (`lineWidth`, the index
// circuit's three times as wide), texts scale with the drawing and those
// too small to read are left out.  With `part` only that part is drawn;
// with `exposed` (device units) only what reaches into it, its pixels as
// the whole drawing paints them.
void PaintRiserDiagram(QPainter &painter, const RiserDiagram &diagram, const QTransform &toDevice,
                       double lineWidth = 1.0, const RiserPart *part = nullptr,
                       const QRectF *exposed = nullptr);

} // namespace tervan
