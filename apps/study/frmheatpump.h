// «ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ»: the user gives the supply
// temperature, the loops' and the heat pump's drops, the design outdoor
// temperature, the heat pump's two datasheet points, the heating limit and
// the velocity limit, the tolerance of a short body and what a replacing
// body keeps of the installed one; «ΕΛΕΓΧΟΣ» shows the bodies with their proposals, the
// loops' pipes, the network at the new flows and the heat pump with its
// plot; it prints them as A4 pages and writes them to a workbook.  A large
// study's window is shown at once and the study read and looked at on a
// thread of its own.
#pragma once

#include <QDialog>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/study/heatpumppages.h"
#include "apps/study/heatpumpstudy.h"
#include "platform/checkwindow.h"
#include "platform/printjob.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tervan {

class PrintProgress;

class FrmHeatPump : public QDialog {
    Q_OBJECT
public:
    FrmHeatPump(HeatPumpDocument &doc, QString designer, const std::filesystem::path &exchangeFolder,
                const Separators &seps, QWidget *parent = nullptr);
    // Reads the study; called on the window's reading thread, it may give
    // up (returning anything) once `stop` is set.  Throws as the study's
    // reading throws.
    using StudyReader = std::function<HeatPumpStudy(const std::atomic<bool> &stop)>;
    // The same for the study `read` gives, read after the window is shown:
    // the boxes hold the entries of the study's side file in `folder` at
    // once and take typing; the tabs tell kReadingText and «ΕΛΕΓΧΟΣ»,
    // printing and the workbook wait until the first look is in.  A study
    // that cannot be read, or holds a damaged load, is told as the window
    // given its study is never opened for, and the window closes.  Closing
    // the window stops the reading.
    // `studyFile` is the open study's set (empty: never saved), whose side
    // file a refusal names.
    FrmHeatPump(StudyReader read, const std::filesystem::path &folder, QString designer,
                const std::filesystem::path &exchangeFolder, const Separators &seps,
                QWidget *parent = nullptr, const std::filesystem::path &studyFile = {});
    ~FrmHeatPump() override;

    // Whether the stored study in `folder` is large enough (more than
    // kReadAtOnce sheets) to be read after its window is shown; a test sets
    // the number of sheets read at once.
    static constexpr std::size_t kReadAtOnce = 64;
    static bool ReadAfterShowing(const std::filesystem::path &folder);
    static void SetReadAtOnceForTest(std::size_t sheets);
    // What the tabs tell while the study is read.
    static constexpr const char *kReadingText = "διαβάζεται…";
    // Whether the study and its first look are in (always, for a window
    // given its document).
    bool loaded() const { return doc_ != nullptr; }

    // What stops the move of `study`, told (true), or nothing (false): a
    // damaged load.
    static bool TellUnworkable(QWidget *parent, const HeatPumpStudy &study);
    // A study that could not be read, told.
    static void TellReadFailure(QWidget *parent, const std::exception_ptr &failure);

    // Reads the boxes and checks again; false when an entry was refused
    // (told, its box selected).
    bool runCheck();
    // The pages to `target`, with their progress in `progress` when given.
    PrintOutcome printTo(const PrintTarget &target, PrintProgress *progress = nullptr);
    // What the pages and the workbook are made of (made when first asked
    // after each check).
    const HeatPumpPrint &print() const;

signals:
    // The study read after showing has its first look on screen.
    void lookShown();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Read;
    // The controls, as both ways of opening have them.
    void build();
    void readDone(Read read, const std::exception_ptr &failure);
    bool handleKey(QKeyEvent *key);
    // The document's check laid out and shown.
    void showCheck();
    // The grids, the print and the table let go of the check shown.
    void dropTable();
    // frame_, rows_ and widest_ shown in the grids, lines and plot.
    void showTable();
    void showEntries(const HeatPumpInputs &inputs);
    void CmdPrint_Click();
    void CmdWorkbook_Click();

    HeatPumpDocument *doc_ = nullptr; // none until the study is read
    std::unique_ptr<HeatPumpDocument> ownDoc_;
    QString designer_;
    std::filesystem::path exchangeFolder_;
    Separators seps_;
    std::string refusal_; // of the side file, told once shown
    mutable std::optional<HeatPumpPrint> print_;
    // the table shown: its headings, lines and heat pump part, and the rows
    // of its other parts as the grids ask for them
    std::optional<HeatPumpTable> frame_;
    std::optional<HeatPumpRows> rows_;
    std::array<std::vector<size_t>, HeatPumpRows::kParts> widest_{};
    bool refusalTold_ = false;
    ShownReader reader_;

    class SectionModel;
    std::array<SectionModel *, 4> models_{};
    std::array<QTableView *, 4> grids_{};
    std::array<QPlainTextEdit *, 4> lines_{};
    std::array<QLineEdit *, kHeatPumpEntryCount> boxes_{};
    class PlotView;
    PlotView *plot_ = nullptr;

    QComboBox *CboKeep = nullptr;
    QTabWidget *TabHeatPump = nullptr;
    QPushButton *CmdCheck = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdWorkbook = nullptr;
    QPushButton *CmdClose = nullptr;
};

} // namespace tervan
