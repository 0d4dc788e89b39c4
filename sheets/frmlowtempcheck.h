// The check of the stored study at a lower supply temperature: the user
// gives the supply temperature, a factor on the loops' designed flows and
// the shortfall tolerated; the window shows each body's output and
// shortfall, each loop's return and lowest supply temperature, and the
// levels' and the building's, prints them and writes them to a workbook.
#pragma once

#include <QDialog>
#include <QEvent>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/numbers.h"
#include "platform/checkwindow.h"
#include "platform/printjob.h"
#include "sheets/lowtempcheck.h"
#include "sheets/lowtemptable.h"

class QLabel;
class QLineEdit;
class QEventLoop;
class QPlainTextEdit;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QTableView;

namespace tervan {

class PrintProgress;

class FrmLowTempCheck : public QDialog {
    Q_OBJECT
public:
    // `loops` as read from the stored study; `levels` the loops of each
    // level (none: the study has no levels).
    FrmLowTempCheck(std::vector<CheckLoop> loops, std::vector<LoopGroup> levels, std::string subject,
                    QString designer, const std::filesystem::path &exchangeFolder, const Separators &seps,
                    QWidget *parent = nullptr);
    // The same for the stored study in `studyFolder`, read after the window
    // is shown: the summary tells kReadingText and the check's commands wait
    // until the loops are in; a study that cannot be read, or holds a
    // damaged load, is told and the window closes.  Closing it stops the
    // read.
    FrmLowTempCheck(const std::filesystem::path &studyFolder, std::vector<LoopGroup> levels,
                    std::string subject, QString designer, const std::filesystem::path &exchangeFolder,
                    const Separators &seps, QWidget *parent = nullptr);
    ~FrmLowTempCheck() override;

    // Whether the stored study in `folder` is large enough to be read after
    // the window is shown (more than kSearchedAtOnce sheets); a test sets
    // the number of sheets read at once.
    static bool ReadAfterShowing(const std::filesystem::path &folder);
    static void SetReadAtOnceForTest(std::size_t sheets);
    // What the summary tells while the study is read.
    static constexpr const char *kReadingText = "διαβάζεται…";
    // Whether the loops are in (always, for a window given them).
    bool loaded() const { return loaded_; }

    // A study of more loops than this shows its figures at once and
    // searches the loops' lowest supply temperatures after, the summary
    // and the lowest supply column telling kSearchingText meanwhile.
    static constexpr std::size_t kSearchedAtOnce = 512;
    // Such a study read after the window is shown gives the figures of its
    // first loops at once (more rows than the grid shows), the others'
    // with the search, kSearchingText standing for them meanwhile.
    static constexpr std::size_t kFiguresFirst = 64;

    // The check as shown (after the last accepted entries), and its table
    // as the pages print it and the workbook holds it (made when asked).
    const StudyCheck &check() const { return check_; }
    const CheckTable &table() const;
    // Whether the lowest supply temperatures are all in.
    bool searched() const { return check_.searched; }
    // Waits for the search, its progress shown when it runs long; false
    // when the user stopped the wait.
    bool waitForSearch();
    // Reads the three boxes and checks again; false when an entry was
    // refused (told, the box keeps its previous value).
    bool runCheck();
    // The pages to `target`, with their progress in `progress` when given.
    PrintOutcome printTo(const PrintTarget &target, PrintProgress *progress = nullptr);

    // How long a check runs before its progress is shown (1 s); a test
    // shows it at once with 0.
    static void SetProgressDelayForTest(int ms);

protected:
    bool event(QEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Read;
    // The event that starts the search once the first figures are drawn.
    static QEvent::Type StartSearchEvent();
    // The controls, as both ways of opening have them.
    void build();
    // The loops in and their first check: the boxes, the grid and the
    // summary filled, the search started when it is still to do.
    void showLoaded(StudyCheck first);
    void readDone(Read read, const std::exception_ptr &failure);
    void searchFailed(int run, const std::string &why);
    bool handleKey(QKeyEvent *key);
    // One box read: a number within [low, high], else told.
    std::optional<double> readBox(QLineEdit *box, double low, double high, const QString &what, int decimals);
    void showCheck();
    void showSummary();
    // The check with the entries given, its progress shown when it runs
    // long; nothing when the user stopped it.
    std::optional<StudyCheck> checkShowingProgress(double supply, double flowFactor, double tolerance);
    // The search of the check's flow factor and tolerance, unless running.
    void startSearch();
    void searchTold(int run, std::size_t done, std::size_t total);
    void CmdPrint_Click();
    void CmdWorkbook_Click();

    std::vector<CheckLoop> loops_;
    std::vector<LoopGroup> levels_;
    std::string subject_;
    QString designer_;
    std::filesystem::path exchangeFolder_;
    Separators seps_;
    double supply_ = 70, flowFactor_ = 1, tolerance_ = 0;
    StudyCheck check_;
    mutable std::optional<CheckTable> table_; // of check_, once asked for
    bool loaded_ = true;
    ShownReader reader_;
    LowestSearch search_;
    int searchRun_ = 0; // tellings of an earlier run are passed over
    QEventLoop *waitLoop_ = nullptr;
    QProgressDialog *waitProgress_ = nullptr;
    class CheckModel;
    CheckModel *model_ = nullptr;

    QLineEdit *TxtSupplyTemp = nullptr;
    QLineEdit *TxtFlowFactor = nullptr;
    QLineEdit *TxtTolerance = nullptr;
    QPushButton *CmdCheck = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdWorkbook = nullptr;
    QPushButton *CmdClose = nullptr;
    QTableView *GrdCheck = nullptr;
    QPlainTextEdit *TxtSummary = nullptr;
    QProgressBar *PrbSearch = nullptr;
};

} // namespace tervan
