// The pages of the check at a lower supply temperature on the print surface
// (A4 portrait): the heading lines, the table (its column headings on every
// page), then the lines of the levels and the building.
#pragma once

#include <QString>

#include "platform/printsurface.h"
#include "sheets/lowtemptable.h"

namespace tervan {

// Pages the table takes.
int CheckPageCount(const CheckTable &table);
// Draws page `page` (from 1); `designer` signs the foot of every page.
void DrawCheckPage(PrintSurface &surface, const CheckTable &table, int page, const QString &designer);

} // namespace tervan
