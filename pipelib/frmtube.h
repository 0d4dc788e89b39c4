// The pipe-library editor: browse the pipe systems of the program folder,
// move through a system's entries, change an entry (after the change
// confirmation FrmQ1, or at once with auto-save), write a roughness or
// specific weight into every entry, start a new system, append, insert (with
// one level of undo) and delete entries, rename a system (FrmChangeName).
//
// One window serves both programs: TubeVariant::Canalis is the whole of the
// stand-alone pipe-library program ("FrmTube"); TubeVariant::Main is the
// main program's leaner copy ("FrmTbM": no wall-thickness row, figures shown
// with every digit, no rename), shown modally:
//     FrmTube editor(folder, TubeVariant::Main, parent);
//     editor.exec();   // the pipe files may have changed: list them again
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>

#include "pipelib/tubedocument.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class FrmTube : public QDialog {
    Q_OBJECT
public:
    FrmTube(const std::filesystem::path &folder, TubeVariant variant, QWidget *parent = nullptr);
    ~FrmTube() override;

    TubeDocument &document() { return doc_; }

    // Opens the pipe system `given` from outside the window (the command
    // line, the file manager): one of the folder as choosing it in the list
    // does; one lying elsewhere after asking to bring it into the folder
    // under its name.  False when nothing was opened (told, or declined).
    bool OpenGivenSystem(const std::filesystem::path &given);

    // Beeps twice; kind 1 also shows the help on the keys.
    void MessagesForm(int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Move { First, Prev, Next, Last };

    void buildLayout();
    QLineEdit *box(TubeField f) const { return boxes_[static_cast<size_t>(f)]; }
    // A figure box the user typed into whose text has no reading: told with
    // the field's message and the box given the focus; true then.
    bool unreadableTyped();
    // Refuses the figure of `b` with no reading: the field's message once,
    // the figure before put back, the focus kept in the box.
    void refuseUnread(QLineEdit *b);
    QString boxBefore_; // a figure box's text when it took the focus
    TubeTexts boxTexts() const;
    std::string material() const;
    bool handleKey(QKeyEvent *key);
    bool numericKeyRefused(QLineEdit *box, QKeyEvent *key);

    // showing
    void fillKindList(const std::string &select);
    void fillGoTo();
    void showRecord();
    void showCounts();
    enum class Clear { NewSystem, NewEntry, Insert };
    void clearBoxes(Clear kind);
    void unlockEntryFields();
    void setModeLook();
    void resetInsertCaption();

    // storing what is on screen before the window moves on; false: stay
    bool leaveEntry(bool dropUntyped);
    bool storeChangedEntry();
    bool storeTypedEntry(bool dropUntyped);
    void failAt(QLineEdit *focus);
    // the typed title of a new system, refused when empty or another's
    bool takeNewTitle();
    // stores what ending a new system keeps: the typed entry, the title
    bool finishNewSystem();
    // runs a file operation; a failure is told and gives false
    bool safely(const std::function<void()> &operation);

    // commands
    void chooseSystem(int index);
    bool openSystem(const std::string &file);
    void goTo(int index);
    void navigate(Move move);
    void CmdIns_Click();
    void CmdDel_Click();
    void CmdNew_Click();
    void CmdChangeName_Click();
    void CmdMakeXL_Click(); // frmxlrw.cpp
    void fontStep(int step);
    void titleEntered();
    void materialEntered();
    void innerDiameterLeft();

    TubeDocument doc_;
    bool mainProgram_;
    bool editMode_ = false;

    QComboBox *CboKind = nullptr;
    QLineEdit *TxtKind = nullptr;
    QPushButton *Cmd_FontMinus = nullptr;
    QPushButton *Cmd_FontPlus = nullptr;
    QLineEdit *TxtMaterial = nullptr;
    QComboBox *CboMaterial = nullptr;
    QLabel *Lblaa = nullptr;
    QLabel *LblTotal = nullptr;
    std::array<QLineEdit *, kTubeFields> boxes_{};
    QLineEdit *TxtWall = nullptr; // Text8 of the stand-alone editor
    QCheckBox *Chk_Rough_All = nullptr;
    QCheckBox *Chk_SG_All = nullptr;
    QPushButton *CmdChangeName = nullptr;
    QFrame *SSFrame1 = nullptr;
    QPushButton *CmdFirst = nullptr;
    QPushButton *CmdPrev = nullptr;
    QPushButton *CmdNext = nullptr;
    QPushButton *CmdLast = nullptr;
    QComboBox *CboGoTo = nullptr;
    QPushButton *CmdIns = nullptr;
    QPushButton *CmdDel = nullptr;
    QFrame *Shape1 = nullptr;
    QPushButton *CmdNew = nullptr;
    QPushButton *CmdOut = nullptr;
    QCheckBox *ChkAutoSave = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *CmdMakeXL = nullptr;
    QLabel *LblVERSION = nullptr;
};

// The main program's pipe-library window (FrmTbM) over `parent`, modal, on
// the pipe files of `folder`.  When it returns the files may have changed:
// the caller lists the libraries again.
void ShowPipeLibrary(QWidget *parent, const std::filesystem::path &folder);

} // namespace tervan
