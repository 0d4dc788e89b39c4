#include "network/risersvg.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "network/riserpaint.h"
#include "platform/scratchfiles.h"

namespace tervan {

QByteArray RiserSvg(const RiserDiagram &d) {
    const RiserBox &e = d.extents;
    const double w = (e.empty() ? 0 : e.width()) + 2 * kRiserSvgMargin;
    const double h = (e.empty() ? 0 : e.height()) + 2 * kRiserSvgMargin;
    // the painter's pixels are the picture's units, so that nothing of the
    // drawing falls outside the device PaintRiserDiagram draws on
    const QSize size(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // one unit a drawing millimetre, printed at 1:50: 25.4 × 50 units an inch
    svg.setResolution(static_cast<int>(std::lround(25.4 * kRiserSvgScale)));
    svg.setTitle(QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"));
    svg.setDescription(QStringLiteral("tervanel"));
    QPainter p;
    if (!p.begin(&svg))
        return {};
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // y turns downwards; the drawing's top-left corner at the margin
    const double left = e.empty() ? 0 : e.left;
    const double top = e.empty() ? 0 : e.top;
    const QTransform toPicture(1, 0, 0, -1, kRiserSvgMargin - left, kRiserSvgMargin + top);
    // lines a quarter of a millimetre wide on the printed picture
    PaintRiserDiagram(p, d, toPicture, 0.25 * kRiserSvgScale);
    p.end();
    return buffer.data();
}

void WriteRiserSvg(const std::filesystem::path &path, const RiserDiagram &diagram) {
    // written whole beside the picture and put in its place in one step:
    // a failed write leaves the earlier picture as it was, and nothing of
    // the attempt
    const QByteArray bytes = RiserSvg(diagram);
    if (bytes.isEmpty())
        throw std::runtime_error("το σχέδιο SVG δεν σχηματίστηκε");
    WriteBytesBeside(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace tervan
