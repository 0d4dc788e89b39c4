// The category editor: one heating-body category at a time, its own data
// in the boxes at the top, its body types in the grid (one row each) and the
// discontinuity steps of the row under the cursor below the grid.  It opens
// a category through the chooser, saves it (after the check) under a name
// the user gives in the program folder, moves, pastes and deletes rows, and
// deletes categories into the backup folder.
//
// The window shows its document's category (CategoryDocument) and reads
// the user's entries back into it in one place (readScreen).  The main
// window shows it modally and learns what changed among the category files
// through changes().
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "catalogue/categorydocument.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tervan {

class SpreadGrid;

class FrmSomaTypeMaker : public QDialog {
    Q_OBJECT
public:
    FrmSomaTypeMaker(const std::filesystem::path &programFolder, QWidget *parent = nullptr);
    ~FrmSomaTypeMaker() override;

    CategoryDocument &document() { return doc_; }
    // What this visit changed among the category files.
    const CatalogueChanges &changes() const { return doc_.changes(); }

    // How a save ended.
    enum class SaveOutcome { Saved, NothingToSave, Refused, Cancelled, Failed };
    SaveOutcome CmdSave_Click();
    // Asks to save unsaved changes; false when the user's save did not
    // complete, so that what asked (open, close) does not go on.
    bool CheckForSAVE_Need();

    // The spreadsheet exchange (frmsomatypemaker_xl.cpp).
    void CmdExportToXL_Click();
    void CmdImportFromXL_Click();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override; // the about box
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void SetSpreadHeaders();
    // The user's entries into the document, each number read the one way;
    // a box still being typed in is taken as leaving it would.  False when
    // it refused its text (told, the value before put back): the command
    // that read the screen does nothing else.
    [[nodiscard]] bool readScreen();
    // A command started while the cursor is in a number box takes the box
    // as leaving it would; false when it refused the text.
    bool takeTypedBox();
    // The document's category on screen.
    void showHeader();
    void showRows();
    void showDiscon(int row);

    std::string SaveAsFile_XCH();
    std::string XL_ToWhichFile();
    std::string XL_FromWhichFile();
    void CmdOpen_Click();
    void CmdDelFile_Click();
    void CmdPaste_Click();
    void CmdMove_Click(int direction);
    void CmdRowDelete_Click();
    void CmdSaveDisCon_Click();
    void forgetBlock();
    void focusGrid();
    void tempFocusIn();
    // The leave checks of the number boxes: false when the text was
    // refused (told, the value before put back).
    bool tempFocusOut();
    bool stepFocusOut();     // TxtStep left: its number read and shown back, or refused
    QString stepBefore_;     // TxtStep's text when it took the focus
    bool exponentFocusOut(); // TxtExponent left: 1,00 to 2,00 taken, else refused
    QString exponentText() const;
    bool tempKey(QKeyEvent *key);

    CategoryDocument doc_;
    Block block_;
    float tempOnFocus_ = 0;
    bool tempChecking_ = false;
    bool closing_ = false;
    bool showing_ = false; // the window writes its controls: no change is marked

    QLabel *Label1 = nullptr;
    QLineEdit *Txt_aa = nullptr;
    QLabel *LblWait = nullptr;
    QLineEdit *TxtCategory = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtMeanActiveTemp = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TxtStep = nullptr;
    QLineEdit *TxtStepUnits = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *TxtFirstSoma = nullptr;
    QLabel *LblExponent = nullptr;
    QLineEdit *TxtExponent = nullptr;
    SpreadGrid *fpSpread1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *TxtDiscon = nullptr;
    QPushButton *CmdSaveDisCon = nullptr;
    QPushButton *CmdOpen = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdDelFile = nullptr;
    QPushButton *CmdMoveUp = nullptr;
    QPushButton *CmdMoveDown = nullptr;
    QPushButton *CmdRowDelete = nullptr;
    QPushButton *CmdPaste = nullptr;
    QCheckBox *Check1 = nullptr;
    QRadioButton *SSOption2 = nullptr;
    QRadioButton *SSOption1 = nullptr;
    QPushButton *CmdImportFromXL = nullptr;
    QPushButton *CmdExportToXL = nullptr;
    QPushButton *CmdExit = nullptr;
};

} // namespace tervan
