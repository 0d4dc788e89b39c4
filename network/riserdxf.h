// The riser diagram as an ASCII DXF drawing for the engineer's CAD program:
// AutoCAD 2007 format (AC1021, text in UTF-8), units millimetres, one layer
// per kind of line (levels, supply, return, loops, text, dimensions), lines
// and polylines, texts in a style whose font has Greek letters, the pump
// as a circle.  The index circuit's sections are drawn red and wider.
//
// Written by the program itself: the few tables and entities a drawing of
// lines and texts needs, each with its handle and owner as the format asks.
#pragma once

#include <filesystem>
#include <string>

#include "network/riserdiagram.h"

namespace tervan {

// The font the drawing's text style names: a TrueType font every CAD
// desktop has, with Greek letters.
inline constexpr const char *kRiserDxfFont = "arial.ttf";
inline constexpr const char *kRiserDxfStyle = "TERVAN";

// The drawing's bytes.
std::string RiserDxf(const RiserDiagram &diagram);

// Writes them to `path` whole (a scratch file and one rename); throws
// std::runtime_error (from the file layer) when it cannot.
void WriteRiserDxf(const std::filesystem::path &path, const RiserDiagram &diagram);

} // namespace tervan
