// The about box: the program's version and, on a double-click, the name of
// the operating system it runs on.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

namespace tervan {

// The name of the running operating system ("Debian GNU/Linux 12
// (bookworm)"), in the place the about box shows it.
QString GetWindowsVersionName();
// The version line the about box starts with.
QString VersionText();

class FrmVers : public QDialog {
    Q_OBJECT
public:
    explicit FrmVers(QWidget *parent = nullptr);

    QTextEdit *Text1 = nullptr;
    QPushButton *SSCommand1 = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Shows a new about box modally (each opening starts with the version).
void ShowAboutBox(QWidget *parent);
// A double-click on a window: the about box when it fell on the window's
// free area (a label passes its clicks on to the window; controls do not
// open it).  The event is taken either way.
void AboutBoxOnFreeArea(QWidget *window, QMouseEvent *event);

} // namespace tervan
