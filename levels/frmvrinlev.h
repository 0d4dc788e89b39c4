// The loop distribution: the number of heated levels and every loop (sheet)
// placed on one of them.  Each give and take back rewrites the chosen
// level's record at once; OK stores the levels' totals, or throws the
// distribution away when loops are left over and the user insists.
//
// Shown modally by the levels window; OK is its only way out, and exec()
// returns Accepted (every level carries its totals) or Dropped (loops were
// left over and the distribution thrown away).  It changes the levels
// document, never the levels window's controls.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace tervan {

class LevelsDocument;

class FrmVRinLEV : public QDialog {
    Q_OBJECT
public:
    // `levelDataExist`: the levels hold entered data (the stored
    // distribution is shown locked).
    FrmVRinLEV(LevelsDocument &doc, bool levelDataExist, QWidget *parent);
    ~FrmVRinLEV() override;

    // The distribution thrown away (besides QDialog::Accepted).
    enum Exit { Dropped = 2 };

    // The text of a loop's list item, the number padded to `width` digits.
    static QString LoopItem(int loop, int width);
    static QString LevelItem(int level);
    // Whether the levels still hold the data they had: false once
    // everything was deleted here.
    bool levelDataExist() const { return levelDataExist_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override; // no key closes the window

private:
    void CboLevels_Click();
    void CmdGive_Click();
    void CmdTakeBack_Click();
    void CmdReset_Click();
    void CmdOK_Click();
    void TxtLevels_LostFocus();
    void Analyze_and_PutOnData(const std::string &list);
    void DeleteEverything();
    void fillLoops(QListWidget *list, const std::vector<std::int16_t> &loops);
    void selectLevelOne();
    void setBlinking();
    int typedLevels() const;
    QString levelsBefore_; // TxtLevels' text when it took the focus
    int chosenLevel() const;
    static std::vector<std::int16_t> Numbers(const QList<QListWidgetItem *> &items);

    LevelsDocument &doc_;
    int padWidth_ = 3;
    int blinkingState_ = 0;
    bool leavingLevels_ = false;
    bool levelDataExist_ = false;

    QLabel *Label1 = nullptr;
    QLineEdit *TxtLevels = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QFrame *Shape3 = nullptr;
    QListWidget *LstVroxoi = nullptr;
    QPushButton *CmdGive = nullptr;
    QPushButton *CmdTakeBack = nullptr;
    QComboBox *CboLevels = nullptr;
    QListWidget *LstUsedVroxoi = nullptr;
    QLabel *LblError = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdReset = nullptr;
    QListWidget *LstSheets = nullptr;
    QTimer *Timer1 = nullptr;
};

} // namespace tervan
