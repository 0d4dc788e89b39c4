// The levels window: one grid row per heated level (its supply section and
// the fittings on it), the current level's loops and supply length, the
// boiler position and the pump side.  From it the loop distribution and the
// fittings of the current level are opened; it clears all level entries,
// and ends the entry (writing the single-level network or fixing the tee
// counts of several levels) or returns to the sheets.
//
// Shown modally by the main window's building command, through the study,
// over a levels document already loaded; what exec() returns is an Exit.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tervan {

class LevelsDocument;
class SpreadGrid;

class FrmUnarFloorSheets : public QDialog {
    Q_OBJECT
public:
    FrmUnarFloorSheets(LevelsDocument &doc, QWidget *parent);
    ~FrmUnarFloorSheets() override;

    // What the window came to.
    enum Exit {
        Cancelled = 0, // left with Esc
        Ended = 1,     // the end command with every loop placed
        LoopsLeft = 2, // back to the sheets with loops on no level (return, clear, end insisted)
    };

    static QString BoilerItem(int level, int levelCount); // -1 below, N + 1 above

    // --- public operations ---------------------------------------------------
    void MakeThisSpreadHeaders();
    void WriteFULLDataOnSpread();
    void WriteDataOnSpread();
    void FillFloorsCombo();
    void SaveToUNARFLOORS();
    void TurnOn_BlinkingData();
    void TurnOff_BlinkingData();
    int blinkingState() const { return blinkingState_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override; // the about box
    void reject() override;                                  // Esc is handled as the window's own key

private:
    void Form_Activate();
    void CmdSheets_Click();
    void CmdAccessories_Click();
    void CmdClear_Click();
    void CmdReturn_Click();
    void CmdClose_Click();
    void CboBoilerLevel_Click();
    void showLevel(int row);
    void writeRow(int row, const struct FloorRecord &rec);
    void showRecord(const struct FloorRecord &rec);
    bool unusedLoopsWarning(int unplaced); // true: leave anyway
    void setBlinking(int state);
    void selectBoilerLevel();
    bool handleKey(QKeyEvent *key);
    QString lengthText(float length) const;

    LevelsDocument &doc_;
    bool accessoriesOpen_ = false;
    bool fittingsChanged_ = false; // the fittings window changed the level since its last store
    int blinkingState_ = 0;
    bool fillingCombos_ = false;

    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QFrame *Shape3 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *LblFloorsTOT = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TxtSheets = nullptr;
    QLineEdit *Txt_aa = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *LblBoilerLevel = nullptr;
    QComboBox *CboBoilerLevel = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *CboCirc = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *TxtPipeLength = nullptr;
    QPushButton *CmdClear = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *CmdSheets = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *CmdAccessories = nullptr;
    QLabel *LblPressHere = nullptr;
    QFrame *Line[6] = {};
    QLabel *LblEsc = nullptr;
    QPushButton *CmdReturn = nullptr;
    QPushButton *CmdClose = nullptr;
    SpreadGrid *fpSpread1 = nullptr;
    QTimer *Timer1 = nullptr;
    // below the levels: each level's totals over its sheets and the building's
    QLabel *LblLevelTotals = nullptr;
    SpreadGrid *GrdLevelTotals = nullptr;
    void showTotals();
};

} // namespace tervan
