// A printed page painted into a picture, to look at (the gallery) or to
// count its colours: A4 at 100 dots per inch, on white.
#pragma once

#include <QImage>
#include <QPainter>

#include "platform/printsurface.h"

namespace tervan::test {

// The page `draw` paints on the surface it is given.
template <class Draw>
QImage PaintedA4(Draw &&draw) {
    QImage page(827, 1170, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PainterSurface surface(painter);
        draw(static_cast<PrintSurface &>(surface));
    }
    return page;
}

} // namespace tervan::test
