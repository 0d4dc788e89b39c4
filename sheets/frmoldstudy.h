// The recovery dialog: a study an earlier run left in the work files can be
// revived or discarded.  The dialog only asks; the main window does what
// was chosen.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace tervan {

class FrmOldStudy : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Revive, Discard };

    explicit FrmOldStudy(QWidget *parent = nullptr);

    Choice choice() const { return choice_; }

    // The five message lines, centred on the longest (with their own
    // shifts to the right).
    static QStringList MessageLines();

    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr; // revive
    QPushButton *Command2 = nullptr; // discard
    QLabel *LblYes = nullptr;
    QLabel *LblNo = nullptr;
    QLabel *Lbl_Wait = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void choose(Choice choice);

    Choice choice_ = Choice::Revive;
    bool chosen_ = false;
};

} // namespace tervan
