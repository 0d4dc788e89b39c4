// The fittings window: one level's vertical supply section (its node names,
// its length) and the fittings on it, with the tee and cross panel that
// counts tees from pictures of the flows.  The end command checks the
// boxes, stores the level's record through the levels document and tells
// whether anything changed.
//
// Shown modally by the levels window for the current level; it cannot move
// to another level.  The levels window tells it whether the level's section
// data were entered (a correction, the stored record shown) or not (a first
// entry, the fittings cleared and the nodes proposed).  exec() returns Accepted when the level was stored as
// it was, StoredChanged when changed fittings were stored, and Rejected
// when nothing was stored.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class LevelsDocument;

class FrmUnarAccessories : public QDialog {
    Q_OBJECT
public:
    FrmUnarAccessories(LevelsDocument &doc, bool levelDataExist, QWidget *parent);
    ~FrmUnarAccessories() override;

    enum Exit { StoredChanged = 2 };

    static constexpr int kNarrowTwips = 8535;
    static constexpr int kWideTwips = 15090;

    // The lettered tee and cross buttons: caption A..T and object name.
    struct TeeButton {
        char letter;
        const char *name;
        std::array<int, 4> add; // pieces added to Txt11 .. Txt14
    };
    static const std::array<TeeButton, 20> &TeeButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override; // only the end command closes the window

private:
    void UpdateScreen();
    void UpdateCboSame();
    void GiveValuesToArray();
    bool CheckForChanges() const;
    void Cmd_End_Click();
    void countTee(const TeeButton &button);
    void setPanelOpen(bool open);
    void startNodeRule();
    void endNodeRule();
    void sameChosen();
    bool handleKey(QKeyEvent *key);
    bool handleBoxKey(QLineEdit *box, QKeyEvent *key);
    // A number box's figure as the one reading of typed numbers reads it (a
    // count as a whole number); 0 for an empty box or a refused text.
    double num(const QLineEdit *box) const;
    // A node name: ANT or a level number other than 0.
    bool isNodeName(const QLineEdit *box) const;
    // Reads `boxes` in turn: the first whose text is refused is told with
    // its message and gets back its previous text; false then.
    bool readsAll(const std::vector<QLineEdit *> &boxes);
    // What a number box held before its refused text: the text it had when
    // it was entered, or else as the window opened or last stored it.
    QString previousText(const QLineEdit *box) const;
    std::array<QLineEdit *, 15> valueBoxes() const;
    void refuse(QLineEdit *box, const QString &text);
    // The section length and the fittings: the boxes read as numbers, and of
    // them the counts, which take whole numbers only.
    bool isNumberBox(const QObject *box) const;
    bool isCountBox(const QObject *box) const;
    // The message that refuses a number box's text, empty when it reads.
    QString refusalOf(const QLineEdit *box, bool wholeOnly) const;
    // A number box left for `to`: an accepted figure is shown back as the
    // program shows numbers; a refused text is told and the box gets back
    // the text it had when it was entered (and the focus, when the message
    // has been answered).
    void numberBoxLeft(QLineEdit *box, QWidget *to);

    LevelsDocument &doc_;
    const bool levelDataExist_; // the level's section data were entered
    // The value boxes' texts as the window opened or last stored them: a
    // store that changes one of them changes the study.
    std::array<std::string, 15> accessoryValues_;
    int sameListIndex_ = 0;
    bool fillingSame_ = false;
    std::map<const QLineEdit *, QString> enteredText_; // a number box's text when it was entered
    QPushButton *blockedCommand_ = nullptr;            // pressed while leaving a refused box: does not run

    QLineEdit *Txt_Floor = nullptr;
    QLineEdit *TxtFloorNo = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Txt_aa = nullptr;
    QPushButton *Cmd_Same = nullptr;
    QLabel *Lbl_Same = nullptr;
    QComboBox *CboSame = nullptr;
    QLineEdit *Txt0 = nullptr;
    QLineEdit *Txt1 = nullptr;
    QLineEdit *Txt2 = nullptr;
    std::array<QLineEdit *, 18> Txt{};   // Txt6 .. Txt17 at their numbers
    std::array<QLineEdit *, 18> Label{}; // their label boxes Text6 .. Text17
    QPushButton *Cmd_End = nullptr;
    QLineEdit *TxtWait = nullptr;
    QPushButton *CmdSaveF = nullptr;
    QPushButton *CmdNoTau = nullptr;
    QPushButton *CmdANT = nullptr;
    QPushButton *Cmd_Tau = nullptr;
    QPushButton *Cmd_CloseTees = nullptr;
};

} // namespace tervan
