// Walking a window's tab order with the keyboard, as a user without a mouse.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace tervan::test {

// The named control that has the focus: a cell editor or a combo box's
// line counts as the grid or the box it belongs to (empty: no focus).
inline QString FocusName() {
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

// Presses Tab (Shift+Tab when `backwards`) from the control that has the
// focus until the focus has come back to it, at most `maxPresses` times, and
// gives the controls it stood on in turn, the first one included; presses
// that keep the focus in one control (a grid's cells) count as one stop.  A
// walk that never comes back ends with the control that keeps the focus.
inline QStringList TabWalk(bool backwards = false, int maxPresses = 1000) {
    QStringList stops{FocusName()};
    for (int n = 0; n < maxPresses; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        if (backwards)
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focus, Qt::Key_Tab);
        const QString now = FocusName();
        if (now == stops.front() && stops.size() > 1)
            return stops << now;
        if (now != stops.back())
            stops << now;
    }
    return stops;
}

// A walk round the whole tab order from `first` (given the focus first),
// back to `first`.
inline QStringList TabRound(QWidget *first, bool backwards = false) {
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return TabWalk(backwards);
}

// The same round, the other way.
inline QStringList Reversed(QStringList walk) {
    std::reverse(walk.begin(), walk.end());
    return walk;
}

} // namespace tervan::test
