// The network window: the table of the riser network's sections, the pipe
// system and the water's mean temperature and velocity of the calculation,
// the calculation with its messages and error list, the pump duty, the
// pipe editor, the table's printout, the riser diagram and the way into the
// boiler room.
//
// Shown modally by the main window's building command, through the study.
#pragma once

#include <QDialog>
#include <future>
#include <map>
#include <memory>

#include "network/networkdocument.h"
#include "network/riserdiagram.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class BoilerRoomEntry;
class SectionSource;
class SpreadGrid;

class FrmUnarFloors : public QDialog {
    Q_OBJECT
public:
    // `boilerRoom` may be null (no boiler room in this program).
    FrmUnarFloors(NetworkDocument &doc, BoilerRoomEntry *boilerRoom, QWidget *parent);
    ~FrmUnarFloors() override;

    // --- public operations ---------------------------------------------------
    void MakeSpreadHeaders();
    void FillSpreadWithData();
    void FillPipeCombos();
    void ClearResults();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override; // the about box
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc does not leave: Cmd_Exit does

private:
    void CboPipes_Click(int index);
    void CmdCalculate_Click();
    void CmdBoiler_Click();
    void CmdPipes_Click();
    void Cmd_Print_Click();
    void CmdRiser_Click(); // the riser diagram's window
    void Cmd_Exit_Click();
    void CmdSectionResults_Click();
    void CmdBalancing_Click(); // the loops' presettings
    void CmdHeatPump_Click();
    void PasteResults(const NetworkCalcOutcome &outcome);
    bool handleKey(QKeyEvent *key);
    bool filterBoxKey(QLineEdit *box, QKeyEvent *key);
    // Checks a setting box as leaving it does; false when it was refused
    // (told, the focus back in the box).
    bool checkBox(QLineEdit *box);
    // The boxes' texts: every command reads them here.
    NetworkBoxes boxes() const;
    void tellNoMoreResults();
    bool pressRefused(QPushButton *command);
    bool refusedBeforeCalculation(QPushButton *command);
    void showPumpBoxes(bool on);
    QColor ordinalColour() const; // the ordinals' text colour (F12 hides them)

    NetworkDocument &doc_;
    BoilerRoomEntry *boilerRoom_;
    bool closing_ = false;
    QPushButton *blockedCommand_ = nullptr; // pressed while a box refused its value
    bool column1Hidden_ = false;
    std::map<const QLineEdit *, QString> acceptedText_; // a setting box's last accepted text
    std::unique_ptr<SectionSource> source_;             // the grid's columns 2 to 20
    // The riser diagram of the results shown, laid out on a thread of its
    // own once they are shown, while the user reads them (none without
    // results): the diagram's button opens it without laying it out again.
    std::shared_future<RiserDiagram> riserAhead_;
    void layRiserAhead();

    QLabel *Label1 = nullptr;
    QComboBox *CboPipes = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *TxtMeanTemp = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *TxtMeanVel = nullptr;
    QLineEdit *TxtWait = nullptr;
    SpreadGrid *fpSpread1 = nullptr;
    QPushButton *Cmd_Print = nullptr;
    QPushButton *CmdRiser = nullptr;
    QLabel *LblPumpFlowRate = nullptr;
    QLineEdit *TxtPumpFlowRate = nullptr;
    QLabel *LblPumpHeight = nullptr;
    QLineEdit *TxtPumpHeight = nullptr;
    QPushButton *CmdPipes = nullptr;
    QPushButton *CmdCalculate = nullptr;
    QFrame *Shape1 = nullptr;
    QPushButton *CmdBoiler = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtLoaD = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TxtFlow = nullptr;
    QPushButton *Cmd_Exit = nullptr;
    QPushButton *CmdSectionResults = nullptr; // the results per section
    QPushButton *CmdBalancing = nullptr;      // the loops' presettings
    QPushButton *CmdHeatPump = nullptr;       // the move to a heat pump at the new flows
    QFrame *Shape3 = nullptr;
};

// How long «ΥΠΟΛΟΓΙΣΜΟΙ» runs before its progress is shown (ms; a second
// unless a test asks for another).
void SetCalcProgressDelayForTest(int ms);

} // namespace tervan
