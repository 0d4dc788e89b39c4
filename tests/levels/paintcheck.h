// What a window really paints, checked on its picture: every text of the
// window's own (label, box, button, frame caption, list text) in a colour
// that stands out from what is painted behind it (a contrast of 3:1 at
// least) and inside the place it is drawn in; the columns and headings of a
// grid inside the grid.  Each finding names the window and the control.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace tervan::test {

// The contrast ratio of two colours (1 to 21), from their relative luminance.
inline double ContrastRatio(const QColor &a, const QColor &b) {
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that most of `place` (in the picture's coordinates) is painted
// in: the mean of the largest family of near colours, so that the shading of
// a button counts as one colour and its text as another.
inline QColor Backdrop(const QImage &picture, const QRect &place) {
    struct Family {
        int count = 0;
        long r = 0, g = 0, b = 0;
    };
    QHash<int, Family> families;
    const QRect area = place.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            Family &f = families[(qRed(c) >> 5) << 6 | (qGreen(c) >> 5) << 3 | (qBlue(c) >> 5)];
            ++f.count, f.r += qRed(c), f.g += qGreen(c), f.b += qBlue(c);
        }
    Family best;
    for (const Family &f : std::as_const(families))
        if (f.count > best.count)
            best = f;
    if (best.count == 0)
        return QColor();
    return QColor(int(best.r / best.count), int(best.g / best.count), int(best.b / best.count));
}

// The width a line of text takes when drawn, its ink (an italic overhang) included.
inline int InkWidth(const QFontMetrics &fm, const QString &line) {
    const QRect ink = fm.boundingRect(line);
    return std::max(fm.horizontalAdvance(line), ink.right() + 1 - std::min(0, ink.left()));
}

// A text without the leader dots (and blanks) that run on to the edge of its
// place and are meant to be cut there.
inline QString WithoutLeader(const QString &text) {
    static const QRegularExpression leader(QStringLiteral("[. ]+$"));
    QString t = text;
    return t.remove(leader);
}

namespace detail {

inline QString NameOf(const QWidget *window, const QWidget *w) {
    return window->objectName() + QLatin1Char('.') +
           (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// The text's colour against what lies behind it.
inline void CheckInk(QStringList &faults, const QWidget *window, const QImage &picture, const QWidget *w,
                     const QColor &ink, const QRect &place) {
    const QRect inWindow(w->mapTo(window, place.topLeft()), place.size());
    const QColor behind = Backdrop(picture, inWindow);
    const double ratio = ContrastRatio(ink, behind);
    if (ratio < 3.0)
        faults << QStringLiteral("%1: text %2 on %3, contrast %4:1")
                      .arg(NameOf(window, w), ink.name(), behind.name())
                      .arg(ratio, 0, 'f', 2);
}

inline void CheckWidth(QStringList &faults, const QWidget *window, const QWidget *w, const QString &text,
                       int needed, int room) {
    if (needed > room)
        faults << QStringLiteral("%1: «%2» needs %3 px, has %4")
                      .arg(NameOf(window, w), text)
                      .arg(needed)
                      .arg(room);
}

} // namespace detail

// Every fault of colour and room among the visible texts of `window`.
inline QStringList PaintFaults(QWidget *window) {
    using namespace detail;
    QStringList faults;
    const QImage picture = window->grab().toImage();
    if (Backdrop(picture, window->rect()).lightness() < 48)
        faults << window->objectName() + QStringLiteral(": painted black");
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // beyond the window's edge (a panel the window is too narrow to show)
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inWindow.intersects(window->rect()))
            continue;
        if (!window->rect().contains(inWindow)) {
            faults << NameOf(window, w) + QStringLiteral(": cut by the window's edge");
            continue;
        }
        const QFontMetrics fm(w->font());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            CheckInk(faults, window, picture, label, label->palette().color(label->foregroundRole()), room);
            const QString text = WithoutLeader(label->text());
            if (label->wordWrap()) {
                const QRect needed = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
                CheckWidth(faults, window, label, text, needed.height(), room.height());
            } else {
                CheckWidth(faults, window, label, text, InkWidth(fm, text), room.width());
                CheckWidth(faults, window, label, text, fm.height(), room.height());
            }
        } else if (auto *box = qobject_cast<QLineEdit *>(w)) {
            if (box->text().isEmpty() || box->echoMode() != QLineEdit::Normal)
                continue;
            QStyleOptionFrame opt;
            opt.initFrom(box);
            opt.lineWidth =
                box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
            const QMargins m = box->textMargins();
            const QRect room = box->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                                   .adjusted(m.left() + 2, m.top(), -m.right() - 2, -m.bottom());
            CheckInk(faults, window, picture, box, box->palette().color(QPalette::Text), room);
            const QString text = WithoutLeader(box->text());
            CheckWidth(faults, window, box, text, InkWidth(fm, text), room.width());
            // a text longer than its box shows from its start, unless the
            // cursor stands further on
            const QString shown = box->text().left(box->cursorPosition());
            if (!box->hasFocus() && fm.horizontalAdvance(box->text()) > room.width() &&
                fm.horizontalAdvance(shown) > room.width())
                faults << QStringLiteral("%1: «%2» shown from its end").arg(NameOf(window, box), text);
            CheckWidth(faults, window, box, text, fm.height(), room.height() + 2);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            const QRect room = button->rect().adjusted(3, 3, -3, -3);
            CheckInk(faults, window, picture, button, button->palette().color(QPalette::ButtonText), room);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            const QStringList lines = button->text().split(QLatin1Char('\n'));
            for (const QString &line : lines)
                CheckWidth(faults, window, button, line, InkWidth(fm, WithoutLeader(line)) + icon,
                           room.width());
            CheckWidth(faults, window, button, button->text(),
                       int(lines.size() - 1) * fm.lineSpacing() + fm.height(), button->height() - 2);
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            if (frame->title().isEmpty())
                continue;
            const QRect room(0, 0, frame->width(), fm.height());
            CheckInk(faults, window, picture, frame, frame->palette().color(QPalette::WindowText), room);
            CheckWidth(faults, window, frame, frame->title(), InkWidth(fm, frame->title()),
                       frame->width() - 16);
        } else if (auto *list = qobject_cast<QComboBox *>(w)) {
            if (list->currentText().isEmpty())
                continue;
            QStyleOptionComboBox opt;
            opt.initFrom(list);
            opt.editable = list->isEditable();
            opt.frame = list->hasFrame();
            const QRect room =
                list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
            CheckInk(faults, window, picture, list, list->palette().color(QPalette::ButtonText), room);
            CheckWidth(faults, window, list, list->currentText(), InkWidth(fm, list->currentText()),
                       room.width());
        }
    }
    return faults;
}

// Whether an icon draws something: not null and not a blank square.
inline bool IconDrawn(const QIcon &icon, const QSize &size = QSize(24, 24)) {
    if (icon.isNull())
        return false;
    const QImage picture = icon.pixmap(size).toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0 && picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
    return false;
}

// A grid as it opens: every column inside the viewport, every column heading
// (its lines wrapped as the heading row wraps them) inside its column and the
// heading row.
inline QStringList GridFaults(QWidget *window, QTableWidget *grid) {
    QStringList faults;
    const QString name = window->objectName() + QLatin1Char('.') + grid->objectName();
    const int last = grid->columnCount() - 1;
    const int right = grid->columnViewportPosition(last) + grid->columnWidth(last);
    if (grid->columnViewportPosition(0) < 0 || right > grid->viewport()->width())
        faults << QStringLiteral("%1: columns span %2 px of a viewport of %3")
                      .arg(name)
                      .arg(right - grid->columnViewportPosition(0))
                      .arg(grid->viewport()->width());
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c <= last; ++c) {
        const QTableWidgetItem *heading = grid->horizontalHeaderItem(c);
        if (!heading || heading->text().isEmpty())
            continue;
        // drawn centred between the margins, wrapped at blanks and hyphens
        const QRect room(0, 0, grid->columnWidth(c) - 2 * margin, 10000);
        const QRect drawn = fm.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, heading->text());
        const QString text = QString(heading->text()).replace(QLatin1Char('\n'), QLatin1Char('|'));
        if (drawn.width() > grid->columnWidth(c))
            faults << QStringLiteral("%1: heading «%2» of column %3 needs %4 px, the column is %5")
                          .arg(name, text)
                          .arg(c + 1)
                          .arg(drawn.width())
                          .arg(grid->columnWidth(c));
        if (drawn.height() > header->height() - 2 * margin)
            faults << QStringLiteral("%1: heading «%2» of column %3 needs %4 px, the heading row is %5")
                          .arg(name, text)
                          .arg(c + 1)
                          .arg(drawn.height())
                          .arg(header->height());
    }
    return faults;
}

} // namespace tervan::test
