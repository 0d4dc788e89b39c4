// The riser diagram as an SVG picture, for documents and web pages: drawn
// by PaintRiserDiagram as on the screen and on paper, one picture unit a
// drawing millimetre, its size that of the drawing printed at 1:50.
#pragma once

#include <QByteArray>
#include <filesystem>

#include "network/riserdiagram.h"

namespace tervan {

// The picture's scale on paper (1:50) and its margin round the drawing, in
// drawing units.
inline constexpr int kRiserSvgScale = 50;
inline constexpr double kRiserSvgMargin = 500;

// The picture's bytes.
QByteArray RiserSvg(const RiserDiagram &diagram);

// Writes them to `path` whole (a scratch file and one rename); throws
// std::runtime_error (from the file layer) when it cannot, leaving an
// earlier file as it was.
void WriteRiserSvg(const std::filesystem::path &path, const RiserDiagram &diagram);

} // namespace tervan
