// The password window of the designer-name list: asks for the password, or
// (in new-password mode) for the new password twice.  The typed password is
// left in the run's DesignerChoice; it is never shown in any box.
#pragma once

#include <QDialog>
#include <cstdint>

#include "platform/designerlist.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class FrmCLPass : public QDialog {
    Q_OBJECT
public:
    FrmCLPass(DesignerChoice &choice, QWidget *parent = nullptr);

    // Beeps twice and shows message `code`; true for a Yes.
    bool Messages_Pass(std::int16_t code);

    // Shows the window modally; ClientPassword holds the typed password
    // afterwards (empty when the window closed without CmdOK).
    static void Ask(DesignerChoice &choice, QWidget *parent = nullptr);

protected:
    void done(int result) override;
    void reject() override {} // no close box: only CmdOK ends it
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CmdOK_Click();

    DesignerChoice &choice_;
    bool passAccepted_ = false;
    QLabel *Label1;
    QLineEdit *TxtPass;
    QLabel *SSPanel1;
    QLabel *LblOK;
    QLineEdit *TxtPassOK;
    QPushButton *CmdOK;
};

} // namespace tervan
