#include "platform/formkit.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <qdrawutil.h>

#include "platform/codepagefilter.h"
#include "platform/fontnames.h"

namespace tervan {

QColor BgrColor(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void SetColours(QWidget *w, const QColor &background, const QColor &text, ColourRoles roles) {
    if (!background.isValid() && !text.isValid())
        return;
    QPalette p = w->palette();
    if (background.isValid()) {
        if (roles.entry)
            p.setColor(QPalette::Base, background);
        if (roles.face)
            p.setColor(QPalette::Window, background);
        if (roles.button)
            p.setColor(QPalette::Button, background);
        if (roles.filled)
            w->setAutoFillBackground(true);
    }
    if (text.isValid()) {
        if (roles.entryText)
            p.setColor(QPalette::Text, text);
        if (roles.faceText)
            p.setColor(QPalette::WindowText, text);
        if (roles.button)
            p.setColor(QPalette::ButtonText, text);
    }
    w->setPalette(p);
}

void KeepActiveColours(QWidget *window) {
    QPalette p = window->palette();
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
    }
    window->setPalette(p);
}

namespace {

// On a view's viewport: the window's turn to inactive or active handed to
// the viewport's own controls (an open editor) as the viewport itself
// would, without the item view's repaint of every cell, while the
// viewport's colours are the same in both.
class SameLookWhenInactive : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        auto *viewport = qobject_cast<QWidget *>(watched);
        if (!viewport || !viewport->palette().isEqual(QPalette::Active, QPalette::Inactive))
            return false;
        for (QObject *child : viewport->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && w->isVisible() && !w->isWindow())
                QCoreApplication::sendEvent(w, event);
        }
        return true;
    }
};

} // namespace

void KeepViewWhenInactive(QAbstractItemView *view) {
    auto *filter = new SameLookWhenInactive(view);
    view->viewport()->installEventFilter(filter);
    if (auto *table = qobject_cast<QTableView *>(view))
        for (QHeaderView *header : {table->horizontalHeader(), table->verticalHeader()})
            header->viewport()->installEventFilter(filter);
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

namespace {

// A layout name mapped to another font (desktopsetup.h) is asked for by that
// font's own name: the layout name is not installed, and asking for it would
// first run the search through the fallback fonts for every script a text
// holds.  Names not mapped are asked for as they are.
QString AskedFamily(const QString &family) {
    const QString mapped = QFont::substitute(family);
    // the map keeps its names in lower case
    const QString arialLike = QString::fromLatin1(kArialLikeFamily);
    return mapped.compare(arialLike, Qt::CaseInsensitive) == 0 ? arialLike : mapped;
}

} // namespace

QFont LayoutFont(const QString &family, double points, bool bold) {
    QFont f(AskedFamily(family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void SetupDialog(QDialog *dialog, const char *name, const QString &caption, int widthTwips, int heightTwips,
                 const QColor &background) {
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(Twips(widthTwips), Twips(heightTwips));
    dialog->setFont(ArialFont(9, false));
    dialog->setSizeGripEnabled(false);
    SetColours(dialog, background, QColor(), kFilledFaceColours);
    dialog->setAutoFillBackground(true);
    KeepActiveColours(dialog);
}

void PlaceTopRight(QWidget *window, const QWidget *reference) {
    const QRect ref = reference->frameGeometry();
    // the border the window manager adds is taken to be the reference's
    const int border = ref.width() - reference->width();
    window->move(ref.x() + ref.width() - (window->width() + border), ref.y());
}

QFrame *MakeShape(QWidget *form, const char *name, const QRect &place, int lineWidth) {
    auto *frame = new QFrame(form);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(lineWidth);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

namespace {

// Enter on a focused button presses it (Qt leaves it to default buttons),
// unless the window has a default command.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !IsEnter(key) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // a window with a default command keeps Enter for it
        const auto buttons = button->window()->findChildren<QPushButton *>();
        for (const QPushButton *other : buttons)
            if (other != button && other->isDefault() && other->isVisible())
                return false;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

} // namespace

void PressedByEnter(QPushButton *button) {
    // one filter per button, living as long as it
    auto *filter = new EnterPresses(button);
    button->installEventFilter(filter);
}

QPushButton *MakeButton(QWidget *form, const char *name, const QRect &place, const QString &caption,
                        const QColor &textColor) {
    auto *btn = new QPushButton(caption, form);
    btn->setObjectName(QLatin1String(name));
    btn->setGeometry(place);
    btn->setFont(ArialFont(9, true));
    // Enter presses the button that has the focus and no other (see the
    // dialogs' key handling); no button is the dialog's default
    btn->setAutoDefault(false);
    btn->setDefault(false);
    btn->setFocusPolicy(Qt::StrongFocus);
    PressedByEnter(btn);
    SetColours(btn, QColor(), textColor, kButtonColours);
    return btn;
}

QLabel *MakeLabel(QWidget *form, const char *name, const QRect &place, const QString &text,
                  const LabelLook &look) {
    auto *label = new QLabel(text, form);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    if (look.font)
        label->setFont(*look.font);
    if (look.alignment)
        label->setAlignment(look.alignment);
    if (look.framed)
        label->setFrameShape(QFrame::Box);
    if (look.wordWrap)
        label->setWordWrap(true);
    SetColours(label, look.background, look.text, kFilledFaceColours);
    return label;
}

QLineEdit *MakeBox(QWidget *form, const QString &name, const QRect &place, const QString &text,
                   const BoxLook &look) {
    auto *box = new QLineEdit(text, form);
    box->setObjectName(name);
    box->setGeometry(place);
    if (look.font)
        box->setFont(*look.font);
    if (look.alignment)
        box->setAlignment(look.alignment);
    if (look.maxLength > 0)
        box->setMaxLength(look.maxLength);
    if (look.readOnly)
        box->setReadOnly(true);
    if (look.password)
        box->setEchoMode(QLineEdit::Password);
    else if (!look.readOnly)
        KeepInCodePage(box);
    SetColours(box, look.background);
    return box;
}

bool IsEnter(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void PaintSunkenEdge(QWidget *window) {
    QPainter p(window);
    qDrawShadePanel(&p, window->rect(), window->palette(), true, 2);
}

} // namespace tervan
