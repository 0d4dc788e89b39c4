// The choice of the boiler room's page to print: equipment, installation
// sketch or vertical pipe network, and the pump's curves where the study
// chose a pump (a fourth option, the window taller by its line).  OK
// (Enter) sets the chosen page's flag, Cancel (Esc) clears them all.
#pragma once

#include <QDialog>

#include "boilerroom/boilerroomstate.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace tervan {

class FrmPrintPages : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintPages(BoilerRoomState &state, QWidget *parent = nullptr, bool withPump = false);

    void reject() override; // Esc and the close box: as Cancel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CmdOK_Click();
    void CmdExit_Click();

    BoilerRoomState &state_;
    QRadioButton *SSOpt1;
    QRadioButton *SSOpt2;
    QRadioButton *SSOpt3;
    QRadioButton *SSOpt4 = nullptr; // only with a chosen pump
    QLabel *Label1;
    QPushButton *CmdOK;
    QPushButton *CmdExit;
};

} // namespace tervan
