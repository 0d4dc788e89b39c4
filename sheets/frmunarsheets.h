// The copy-sheet picker of the add-body dialog: lists the stored sheets of
// the study and appends the chosen sheet's bodies (name, load, room
// temperature, body type) to the main window's body grid.  When the grid is
// empty before the copy, the main window also switches to the chosen
// sheet's heating-body category.
//
// Shown modally by the add-body dialog; a copy closes the picker and then
// the add-body dialog.  A refused copy (more than eight bodies) closes the
// picker only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>

#include "sheets/sheetrecords.h"

class QListWidget;
class QFrame;
class QPushButton;

namespace tervan {

class SheetDocument;

class FrmUnarSheets : public QDialog {
    Q_OBJECT
public:
    // emptyGridFirst: the user chose to replace the bodies on the sheet; the
    // grid is emptied right before a copy (and only then), and the eight-body
    // limit counts the copied bodies alone.
    // Over `parent`, offering the stored sheets of `doc`; with
    // `emptyGridFirst` the sheet's bodies are removed before a copy.  The
    // dialog is accepted when a sheet's bodies were copied.
    FrmUnarSheets(SheetDocument &doc, QWidget *parent, bool emptyGridFirst);
    ~FrmUnarSheets() override;

    // Appends the body held in LoopRec to the grid, at the row after its last
    // data row.  Into an empty grid it first selects the category of
    // LoopRec's sheet in the main window.  A record without a body label
    // adds nothing.
    void PutAddLoopDataOnSpread();

    // The record buffers of the copy.
    LoopRecord LoopRec;
    SheetRecord SheetRec;

    // The text of the list line of sheet n.
    static QString SheetLine(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CmdOK_Click();
    bool handleKey(QKeyEvent *key);
    void selectSheetCategory();

    SheetDocument &doc_;
    bool emptyGridFirst_;

    QFrame *Shape1 = nullptr;
    QListWidget *LstSheets = nullptr;
    QPushButton *CmdOK = nullptr;
};

} // namespace tervan
