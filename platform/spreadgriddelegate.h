// The grid's cell delegate (editors by cell kind, the commit that raises
// cellChanged, the keys Enter/Tab that commit and move, the colours of the
// columns) and what the grid and its delegate share about a cell.
#pragma once

#include <Qt>

#include "foundation/numbers.h"

class QFontMetrics;
class QKeyEvent;
class QRect;
class QStyledItemDelegate;

namespace tervan {

class SpreadGrid;

// Where a cell keeps its kind and the items of its drop-down list.
constexpr int kCellKindRole = Qt::UserRole;     // CellKind of the cell
constexpr int kCellListRole = Qt::UserRole + 1; // QStringList of a List cell

// Side of the arrow square a list cell shows at its right end.
int ListArrowSide(const QRect &cell, const QFontMetrics &fm);

// The keypad's decimal key types the decimal separator into a number cell,
// whichever character the keyboard layout gives it.
bool IsKeypadDecimal(const QKeyEvent *event);
// A key a number cell takes as its decimal separator: the keypad's.  The
// points and commas of the main keyboard are typed as they are, and the
// reading of typed numbers decides at the commit what they mean.
bool IsDecimalKey(const QKeyEvent *event);

// The delegate of `grid`, owned by it.
QStyledItemDelegate *NewSpreadGridDelegate(SpreadGrid *grid);

} // namespace tervan
