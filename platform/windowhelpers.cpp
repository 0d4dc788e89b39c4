#include "platform/windowhelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

#include "foundation/twips.h"
#include "platform/desktop.h"
#include "platform/qtext.h"

namespace tervan {

namespace {
int HalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

QPoint CenterForm(QWidget *window, int verticalTwips, int horizontalTwips) {
    const QSize screen = ScreenPixels();
    const QSize frame =
        window->frameGeometry().size().isEmpty() ? window->size() : window->frameGeometry().size();
    const double sh = screen.height() * kTwipsPerPixel, sw = screen.width() * kTwipsPerPixel;
    const double wh = frame.height() * kTwipsPerPixel, ww = frame.width() * kTwipsPerPixel;
    const int top = HalfEven((sh - 2.0 * verticalTwips - wh) / 2.0);
    const int left = HalfEven((sw - 2.0 * horizontalTwips - ww) / 2.0);
    const QPoint p(HalfEven(left / double(kTwipsPerPixel)), HalfEven(top / double(kTwipsPerPixel)));
    window->move(p);
    return p;
}

void SelectAllActive(QLineEdit *box) {
    if (!box)
        return;
    // from the start of the box over as many characters as the trimmed text holds
    box->setSelection(0, static_cast<int>(TrimmedBlanks(box->text()).size()));
}

void SetComboDropHeight(QWidget *window, QComboBox *combo) {
    if (!window || !combo)
        return;
    const int available = window->height() - combo->geometry().bottom() - 5;
    const int rowHeight =
        std::max(1, combo->view()->sizeHintForRow(0) > 0 ? combo->view()->sizeHintForRow(0)
                                                         : QFontMetrics(combo->font()).height() + 2);
    combo->setMaxVisibleItems(std::max(1, available / rowHeight));
}

void SetComboDropWidth(QComboBox *combo) {
    if (!combo || combo->count() == 0)
        return;
    const QFontMetrics fm(combo->font());
    int w = 0;
    for (int i = 0; i < combo->count(); ++i)
        w = std::max(w, fm.horizontalAdvance(combo->itemText(i)) + 20);
    QAbstractItemView *view = combo->view();
    if (view->minimumWidth() >= w && combo->width() >= w)
        return;
    w = std::min(w, ScreenPixels().width() - 20);
    view->setMinimumWidth(w);
}

bool ScreenTooSmall() {
    const QSize s = ScreenPixels();
    return s.width() < 1024 || s.height() < 768;
}

} // namespace tervan
