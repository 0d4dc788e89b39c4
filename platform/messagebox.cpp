#include "platform/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tervan {

namespace {
int beepsSounded = 0;
}

void Beep(int times) {
    for (int i = 0; i < times; ++i) {
        QApplication::beep();
        ++beepsSounded;
    }
}

int BeepCount() {
    return beepsSounded;
}

namespace {

// The window under a box gets the keyboard back when the box closes, also on
// platforms without a window manager to hand it back.
struct GiveFocusBack {
    QWidget *window;
    ~GiveFocusBack() {
        if (window && window->isVisible())
            window->activateWindow();
    }
};

} // namespace

int ExecDialog(QDialog &dialog) {
    GiveFocusBack back{dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr};
    return dialog.exec();
}

MsgResult ShowMessage(QWidget *parent, const QString &title, const QString &text, MsgIcon icon,
                      MsgButtons buttons, int beeps, bool defaultYes) {
    Beep(beeps);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);

    GiveFocusBack back{parent ? parent->window() : nullptr};
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (buttons == MsgButtons::Ok) {
        QPushButton *ok = box.addButton(kOkText, QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return MsgResult::Ok;
    }
    QPushButton *yes = box.addButton(kYesText, QMessageBox::YesRole);
    QPushButton *no = box.addButton(kNoText, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MsgResult::Yes : MsgResult::No;
}

} // namespace tervan
