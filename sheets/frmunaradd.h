// The add-body dialog of the main window: the engineer appends heating
// bodies, one at a time, to the body grid of the sheet on screen (name,
// added heat power, room temperature), or copies the bodies of another
// stored sheet through the copy-sheet picker (FrmUnarSheets).
//
// Shown modally over the main window:
//     FrmUnarAdd dlg(main);
//     dlg.exec();
// It stays open for the next body until the grid's eighth row is filled,
// and closes on ΑΚΥΡΩΣΗ / Esc (the rows accepted so far stay) or when the
// picker has copied a sheet.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class SheetDocument;

class FrmUnarAdd : public QDialog {
    Q_OBJECT
public:
    // The dialog is placed with its top at the main window's top and its
    // right edge on the main window's right edge.
    // Over `parent`, adding bodies to the sheet of `doc`.
    FrmUnarAdd(SheetDocument &doc, QWidget *parent);
    ~FrmUnarAdd() override;

    // Beeps twice and shows message `code`: -1 asks whether the bodies
    // already on the sheet are to be deleted (true for Yes), -2 tells that
    // the ownership is missing.  Any other code only beeps.
    bool MessagesUnarAdd(std::int16_t code);

    // The loop's heat load [kcal/h] as it grows with every accepted body.
    float runningLoopLoad() const { return runningLoopLoad_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CmdOK_Click();
    void CmdSame_Click();
    void squeezeEmptyRows();
    void selectSomaName();
    bool addedKeyRefused(const QKeyEvent *key) const;
    // The added load's box read as leaving it reads it: a refused text is
    // told, the load before put back and the box given the focus again.
    // The load taken (0 for an empty box), or nothing.
    std::optional<double> addedLoadLeft();
    QString addedBefore_; // TxtAdded's text when it took the focus

    SheetDocument &doc_;
    float runningLoopLoad_ = 0;

    QFrame *Shape1 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *TxtSomaName = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *TxtAdded = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *CboRoomTemp = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdSame = nullptr;
    QPushButton *CmdCancel = nullptr;
};

} // namespace tervan
