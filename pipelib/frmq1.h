// The change confirmation of the pipe-library editor: lists every changed
// field of the entry being left, old and new value, and asks whether the
// changes are stored.  Enter stores, Esc ignores; there is no third way out.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace tervan {

class FrmQ1 : public QDialog {
    Q_OBJECT
public:
    // `lines`: one per changed field (ChangeLine).  `mainProgram` selects the
    // main program's height and fonts.
    FrmQ1(const QStringList &lines, bool mainProgram, QWidget *parent);

    // Shows the dialog modally; true when the changes are to be stored.
    static bool Ask(const QStringList &lines, bool mainProgram, QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdIgnore = nullptr;
};

} // namespace tervan
