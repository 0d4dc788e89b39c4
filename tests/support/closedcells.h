// The tables that only show figures (the levels, the network, the boiler
// room): whatever the user types into one of their cells, no cell editor
// opens and no cell changes, so that no command key or button of their
// windows can meet a text still being typed in a cell.
#pragma once

#include <QString>
#include <QTest>

#include "platform/spreadgrid.h"

namespace tervan::test {

// Tries every way of starting to type into a cell on each cell of the first
// `rows` rows of `grid` (a malformed number, a decimal number, a number
// with the thousands separator, F2, a double-click), each time followed by
// Enter: empty when no editor opened and every cell kept its text, else
// what happened first.
inline QString CellTypedInto(SpreadGrid *grid, int rows) {
    const QStringList typed = {QStringLiteral("1.25.5"), QStringLiteral("57,5"), QStringLiteral("1,250.5")};
    for (int r = 1; r <= rows && r <= grid->maxRows(); ++r)
        for (int c = 1; c <= grid->maxCols(); ++c) {
            const QString before = grid->text(r, c);
            const QString where = QStringLiteral("cell %1,%2 of %3").arg(r).arg(c).arg(grid->objectName());
            for (int way = 0; way < typed.size() + 2; ++way) {
                grid->setActiveCell(r, c);
                if (way < typed.size()) {
                    QTest::keyClicks(grid, typed[way]);
                } else if (way == typed.size()) {
                    QTest::keyClick(grid, Qt::Key_F2);
                } else {
                    grid->scrollTo(grid->model()->index(r - 1, c - 1));
                    const QRect cell = grid->visualRect(grid->model()->index(r - 1, c - 1));
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                }
                if (grid->isEditing()) {
                    QTest::keyClick(grid, Qt::Key_Escape);
                    return where + QStringLiteral(": an editor opened (way %1)").arg(way);
                }
                QTest::keyClick(grid, Qt::Key_Return);
                if (grid->text(r, c) != before)
                    return where + QStringLiteral(": «%1» became «%2»").arg(before, grid->text(r, c));
            }
        }
    return {};
}

} // namespace tervan::test
