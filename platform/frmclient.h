// The designer-name list window: choose the designer whose name heads the
// printouts; add, correct, delete, copy and reorder names; change the
// list's password.  The list file is rewritten in list order when the
// window closes (and at once by every change that shortens or corrects it).
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>

#include "platform/designerlist.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;

namespace tervan {

class FrmCLient : public QDialog {
    Q_OBJECT
public:
    FrmCLient(DesignerChoice &choice, const std::filesystem::path &folder, QWidget *parent = nullptr);

    // Beeps twice and shows message `code`; true for a Yes.
    bool CLMessages(std::int16_t code);

    // The main window's designer button: opens the list, after the password
    // window when the list is protected.  Does nothing when there is no
    // list file or the password is wrong.  Returns whether the list opened.
    static bool OpenFromMainWindow(DesignerChoice &choice, const std::filesystem::path &folder,
                                   QWidget *parent = nullptr);

protected:
    void done(int result) override;
    void reject() override;                       // Esc is the exit button, and only while it is at hand
    void closeEvent(QCloseEvent *event) override; // the close box closes at any time
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Cmd_OK_Click();
    void Cmd_New_Click();
    void Cmd_COR_Click();
    void Cmd_Del_Click();
    void Cmd_Copy_Click();
    void Cmd_Lock_Click();
    void selectEntry(int index);
    void editable(bool on);
    void resetModes();
    void writeList();
    bool passwordGiven() const;
    void showCount();
    void fillList();

    DesignerChoice &choice_;
    std::filesystem::path folder_;
    DesignerList list_;
    bool loaded_ = false;
    int dragFrom_ = -1;
    QString dragText_;

    QGroupBox *SSFrame2;
    QLabel *SSPanel1;
    QPushButton *Cmd_Copy;
    QGroupBox *SSFrame1;
    QLabel *Label1;
    QLineEdit *Txt_Pass;
    QLabel *LblNoChars;
    QPushButton *Cmd_Lock;
    QListWidget *Lst_Names;
    QLabel *Lbl_Client;
    QLineEdit *Txt_Client;
    QPushButton *Cmd_OK;
    QPushButton *Cmd_COR;
    QPushButton *Cmd_Del;
    QPushButton *Cmd_New;
    QPushButton *Cmd_Exit;
};

} // namespace tervan
