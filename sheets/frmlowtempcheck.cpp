/*
 * A dialog that checks a study's heating bodies at a chosen supply temperature, flow factor and
 * tolerance. It shows the result as a grid and a summary, then prints it or writes it to a
 * workbook. The loops are either handed in or read on the `reader_` thread. The first check runs
 * in full for studies of up to kSearchedAtOnce loops; larger studies get the figures only. A
 * background search for the lowest supply temperature then reports back through queued calls
 * tagged with `searchRun_`, and calls whose tag is no longer current are dropped. `check_` is the
 * state every part reads, and `table_` caches the report table made from it; each change of
 * `check_` drops that cache. Print and workbook first re-run the check from the boxes, then wait
 * for the search.
 */
#include "sheets/frmlowtempcheck.h"

#include <array>
#include <exception>
#include <algorithm>
#include <climits>
#include <cmath>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QEvent>
#include <QTableView>

#include "platform/cellvalidator.h"
#include "platform/checkwindow.h"
#include "platform/printprogress.h"
#include "platform/savefilequestion.h"
#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/workbookprogress.h"
#include "platform/windowkeys.h"
#include "sheets/lowtempinput.h"
#include "sheets/lowtemppages.h"
#include "sheets/messages.h"
#include "sheets/sheetrecords.h"
#include "sheets/unarmessages.h"

namespace tervan {

namespace {

const QString kWarningTitle = QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
const QColor kRed = BgrColor(0x0000C0);
const QColor kBlueCaption = BgrColor(0x800000);
const QColor kLoopRow(230, 230, 230);
const QColor kShortBody(255, 210, 210);

// How long the check and search progress dialogs wait before showing; tests change it through
// SetProgressDelayForTest.
int progressDelayMs = 1000;
// The workbook's progress shows within this, its cells' making included.
constexpr int kWorkbookProgressMs = 300;
// The record threshold ReadAfterShowing passes on; tests change it through SetReadAtOnceForTest.
std::size_t readAtOnce = FrmLowTempCheck::kSearchedAtOnce;

// The supply temperature a check starts with: the loops' own less 10 °C.
double StartingSupply(const std::vector<CheckLoop> &loops) {
    // The highest design supply among the loops: above 30 it is rounded down and lowered by 10, so
    // 75.6 gives 65. Otherwise, including when there are no loops, the check starts at 70.
    double design = 0;
    for (const CheckLoop &l : loops)
        design = std::max(design, static_cast<double>(l.designSupply));
    return design > 30 ? std::floor(design) - 10 : 70;
}

QLabel *Caption(QWidget *form, const char *name, const QString &text, const QRect &place) {
    return MakeLabel(
        form, name, place, text,
        {.font = ArialFont(9, true), .text = kBlueCaption, .alignment = Qt::AlignRight | Qt::AlignVCenter});
}

} // namespace

// The grid's rows, each cell formatted when the view asks for it: only the
// rows on screen are ever drawn.
class FrmLowTempCheck::CheckModel : public QAbstractTableModel {
public:
    // The no-break space is put in before spaces become line breaks, so "60 K" stays on one line
    // of its heading.
    CheckModel(const FrmLowTempCheck &form, QObject *parent) : QAbstractTableModel(parent), form_(form) {
        for (const std::string &c : CheckColumnHeadings()) {
            // a word a line: the columns stay narrow enough to show whole
            QString h = Q(c);
            h.replace(QStringLiteral("60 K"), QStringLiteral("60\u00A0K"));
            h.replace(QLatin1Char(' '), QLatin1Char('\n'));
            headings_ << h;
        }
        loopFont_.setBold(true);
    }

    // The figures the search brings anew (the lowest supply column, and
    // the figures of the loops that waited for them), the rows as they are.
    void searchChanged() {
        // Announcing changed data over every cell, instead of resetting the model, keeps the
        // view's scroll position and selection. With no rows there is nothing to announce.
        if (!rows_.empty())
            emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, CheckColCount - 1));
    }

    // The rows of the window's check, shown anew.
    void reset() {
        // The row list is rebuilt from the form's current loops and check. The begin/end pair
        // makes the view drop its old rows and ask for the new ones.
        beginResetModel();
        rows_ = CheckRowSources(form_.loops_, form_.check_);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : CheckColCount;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
            return {};
        // Each cell's text and colours are worked out from the form's `loops_` and `check_` on
        // every request, so they always show the current check without being copied into the
        // model.
        const CheckRowSource row = rows_[static_cast<size_t>(index.row())];
        // A loop row is grey and bold. A body row is red on pink only when CheckRowMarked says so
        // for the current check.
        const bool loopRow = row.body == CheckRowSource::kLoopRow;
        switch (role) {
        case Qt::DisplayRole:
            return Q(CheckCellText(form_.loops_, form_.check_, row, index.column(), form_.seps_));
        case Qt::TextAlignmentRole: {
            const bool text = index.column() == CheckColLoop || index.column() == CheckColBody;
            return static_cast<int>((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        case Qt::FontRole:
            return loopRow ? QVariant(loopFont_) : QVariant();
        case Qt::BackgroundRole:
            if (loopRow)
                return QBrush(kLoopRow);
            return CheckRowMarked(form_.check_, row) ? QVariant(QBrush(kShortBody)) : QVariant();
        case Qt::ForegroundRole:
            return !loopRow && CheckRowMarked(form_.check_, row) ? QVariant(QBrush(kRed)) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only horizontal display headings come from `headings_`; every other request falls back
        // to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < headings_.size())
            return headings_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Selectable but never editable: the grid only shows the check.
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    // The model holds a reference to the form, so the form must outlive it; the model is parented
    // to the form's grid.
    const FrmLowTempCheck &form_;
    QStringList headings_;
    QFont loopFont_; // the loop's own row, bold
    std::vector<CheckRowSource> rows_;
};

// With the loops handed in, a study of up to kSearchedAtOnce loops is checked and searched in full
// here. A larger one gets its figures only, and its search starts in showLoaded.
FrmLowTempCheck::FrmLowTempCheck(std::vector<CheckLoop> loops, std::vector<LoopGroup> levels,
                                 std::string subject, QString designer,
                                 const std::filesystem::path &exchangeFolder, const Separators &seps,
                                 QWidget *parent)
    : QDialog(parent), loops_(std::move(loops)), levels_(std::move(levels)), subject_(std::move(subject)),
      designer_(std::move(designer)), exchangeFolder_(exchangeFolder), seps_(seps) {
    build();
    showLoaded(loops_.size() <= kSearchedAtOnce
                   ? CheckStudy(loops_, levels_, StartingSupply(loops_), flowFactor_, tolerance_)
                   : *CheckFiguresTold(loops_, levels_, StartingSupply(loops_), flowFactor_, tolerance_,
                                       nullptr, {}));
}

// What the reading thread hands the window: the study's input and its
// first check, or why it could not be read.
struct FrmLowTempCheck::Read {
    CheckInput input;
    std::optional<StudyCheck> check;
};

// The study is read from `studyFolder` on the `reader_` thread. Until readDone, `loaded_` is false
// and the commands are disabled.
FrmLowTempCheck::FrmLowTempCheck(const std::filesystem::path &studyFolder, std::vector<LoopGroup> levels,
                                 std::string subject, QString designer,
                                 const std::filesystem::path &exchangeFolder, const Separators &seps,
                                 QWidget *parent)
    : QDialog(parent), levels_(std::move(levels)), subject_(std::move(subject)),
      designer_(std::move(designer)), exchangeFolder_(exchangeFolder), seps_(seps) {
    loaded_ = false;
    // the study is read while the window is built: what it hands over
    // comes through the event loop, once the window is up
    reader_.start(
        this,
        [studyFolder, levels = levels_, flowFactor = flowFactor_,
         tolerance = tolerance_](const std::atomic<bool> &stop) {
            Read read;
            read.input = ReadCheckInput(studyFolder, &stop);
            const std::vector<CheckLoop> &loops = read.input.loops;
            // Every progress callback returns false once `stop` is set, so closing the window cuts
            // the check short.
            const auto going = [&stop](std::size_t, std::size_t) { return !stop.load(); };
            // a large study's first figures are those of the loops in view;
            // the others' come with the search
            if (!read.input.damaged && !stop)
                read.check = loops.size() <= kSearchedAtOnce
                                 ? CheckStudyTold(loops, levels, StartingSupply(loops), flowFactor, tolerance,
                                                  nullptr, going)
                                 : CheckFirstFiguresTold(loops, levels, StartingSupply(loops), flowFactor,
                                                         tolerance, kFiguresFirst, going);
            return read;
        },
        [this](Read read, std::exception_ptr failure) { readDone(std::move(read), failure); });
    build();
    for (QPushButton *b : {CmdCheck, CmdPrint, CmdWorkbook})
        b->setEnabled(false);
    TxtSummary->setPlainText(QString::fromUtf8(kReadingText));
}

// Runs on the window's thread with whatever the reading thread handed back. A thrown error or a
// damaged load is reported and closes the window. A read that produced no check leaves the window
// as it is, still unloaded.
void FrmLowTempCheck::readDone(Read read, const std::exception_ptr &failure) {
    if (failure) {
        try {
            // The exception is rethrown only to get its message; anything that is not a
            // std::exception gets a generic text.
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            TellFileError(this, e);
        } catch (...) {
            TellFileError(this, std::string("άγνωστο σφάλμα"));
        }
        reject();
        return;
    }
    if (read.input.damaged) { // the check never runs on a damaged load
        const NumberedMessage m =
            DamagedLoadMessage(kLoopsFile, read.input.damaged->sheet, read.input.damaged->row, false);
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        reject();
        return;
    }
    if (!read.check)
        return;
    loops_ = std::move(read.input.loops);
    loaded_ = true;
    for (QPushButton *b : {CmdCheck, CmdPrint, CmdWorkbook})
        b->setEnabled(true);
    showLoaded(std::move(*read.check));
}

bool FrmLowTempCheck::ReadAfterShowing(const std::filesystem::path &folder) {
    return HoldsMoreRecords(folder / kSheetsFile, SheetRecord::kLength, readAtOnce);
}

void FrmLowTempCheck::SetReadAtOnceForTest(std::size_t sheets) {
    readAtOnce = sheets;
}

// Every position and size is given in twips through TwipsRect.
void FrmLowTempCheck::build() {
    SetupDialog(this, "FrmLowTempCheck", Q(kLowTempCheckTitle), 14400, 10200, QColor());

    MakeLabel(this, "LblTitle", TwipsRect(120, 120, 14160, 375), Q(kLowTempCheckTitle),
              {.font = ArialFont(12, true), .text = kRed, .alignment = Qt::AlignCenter, .framed = true});

    Caption(this, "LblSupplyTemp", QStringLiteral("ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ :"),
            TwipsRect(120, 660, 2760, 285));
    TxtSupplyTemp = MakeBox(this, "TxtSupplyTemp", TwipsRect(2940, 660, 735, 285), QString(),
                            {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});
    MakeLabel(this, "LblUnitSupplyTemp", TwipsRect(3720, 660, 600, 285), QStringLiteral("[ °C ]"),
              {.text = kBlueCaption, .alignment = Qt::AlignLeft | Qt::AlignVCenter});

    Caption(this, "LblFlowFactor", QStringLiteral("ΣΥΝΤΕΛΕΣΤΗΣ ΠΑΡΟΧΗΣ :"), TwipsRect(4380, 660, 2400, 285));
    TxtFlowFactor = MakeBox(this, "TxtFlowFactor", TwipsRect(6840, 660, 735, 285), QString(),
                            {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});

    Caption(this, "LblTolerance", QStringLiteral("ΑΝΟΧΗ ΕΛΛΕΙΜΜΑΤΟΣ :"), TwipsRect(7800, 660, 2280, 285));
    TxtTolerance = MakeBox(this, "TxtTolerance", TwipsRect(10140, 660, 735, 285), QString(),
                           {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});
    MakeLabel(this, "LblUnitTolerance", TwipsRect(10920, 660, 500, 285), QStringLiteral("[ % ]"),
              {.text = kBlueCaption, .alignment = Qt::AlignLeft | Qt::AlignVCenter});

    CmdCheck =
        MakeButton(this, "CmdCheck", TwipsRect(11880, 600, 2400, 405), QStringLiteral("ΕΛΕΓΧΟΣ"), kRed);
    CmdCheck->setToolTip(QStringLiteral(" ΕΛΕΓΧΟΣ ΤΩΝ ΣΩΜΑΤΩΝ ΣΤΗ ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ, < Enter > "));

    MakeLabel(this, "LblExponentNote", TwipsRect(120, 1110, 14160, 420), Q(kLowTempExponentNote),
              {.font = ArialFont(8.25, false), .wordWrap = true});

    GrdCheck = new QTableView(this);
    GrdCheck->setObjectName(QStringLiteral("GrdCheck"));
    model_ = new CheckModel(*this, GrdCheck);
    GrdCheck->setModel(model_);
    GrdCheck->setGeometry(TwipsRect(120, 1590, 14160, 6150));
    SetupReadOnlyGrid(GrdCheck, {.headingLines = 3});
    // One width per grid column, in the order of the columns; the array must keep CheckColCount
    // entries.
    static const int kWidths[CheckColCount] = {40, 58, 54, 40, 70, 54, 50, 52, 60,
                                               34, 52, 60, 62, 62, 18, 66, 74};
    for (int c = 0; c < CheckColCount; ++c)
        GrdCheck->setColumnWidth(c, kWidths[c]);

    TxtSummary = new QPlainTextEdit(this);
    TxtSummary->setObjectName(QStringLiteral("TxtSummary"));
    TxtSummary->setGeometry(TwipsRect(120, 7860, 14160, 1440));
    TxtSummary->setReadOnly(true);
    TxtSummary->setFont(ArialFont(9, true));

    PrbSearch = new QProgressBar(this);
    PrbSearch->setObjectName(QStringLiteral("PrbSearch"));
    PrbSearch->setGeometry(TwipsRect(5400, 9540, 6480, 375));
    PrbSearch->setFormat(QStringLiteral("Χαμηλότερη θερμοκρασία προσαγωγής: %p%"));
    PrbSearch->hide();

    const CheckCommands commands =
        MakeCheckCommands(this, QStringLiteral(" ΕΠΙΣΤΡΟΦΗ ΣΤΑ ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ, < Esc > "));
    CmdPrint = commands.print;
    CmdWorkbook = commands.workbook;
    CmdClose = commands.close;

    // Filtering the three boxes and the grid sends their keys to handleKey, even while one of them
    // has the focus.
    for (QLineEdit *box : {TxtSupplyTemp, TxtFlowFactor, TxtTolerance})
        box->installEventFilter(this);
    GrdCheck->installEventFilter(this);

    connect(CmdCheck, &QPushButton::clicked, this, [this] { runCheck(); });
    connect(CmdPrint, &QPushButton::clicked, this, &FrmLowTempCheck::CmdPrint_Click);
    connect(CmdWorkbook, &QPushButton::clicked, this, &FrmLowTempCheck::CmdWorkbook_Click);
}

// The boxes are refilled from this check's supply and from the form's current factor and
// tolerance. When the window is not shown yet, as in the first constructor, the search starts at
// once.
void FrmLowTempCheck::showLoaded(StudyCheck first) {
    supply_ = first.supply;
    TxtSupplyTemp->setText(Q(FormatFixed(supply_, 1, seps_)));
    TxtFlowFactor->setText(Q(FormatFixed(flowFactor_, 2, seps_)));
    TxtTolerance->setText(Q(FormatFixed(tolerance_, 1, seps_)));
    check_ = std::move(first);
    if (!isVisible()) {
        startSearch();
        showCheck();
        return;
    }
    showCheck();
    // the search once the figures are drawn, so that it does not hold them
    // up: posted behind the window's paint
    QCoreApplication::postEvent(this, new QEvent(StartSearchEvent()), Qt::LowEventPriority);
}

// The event type is registered once, on first use, and then reused.
QEvent::Type FrmLowTempCheck::StartSearchEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool FrmLowTempCheck::event(QEvent *event) {
    if (event->type() == StartSearchEvent()) {
        // The posted event can arrive after the window has closed; `done` stops `reader_`, and
        // that is what `stopped()` tells here.
        if (loaded_ && !reader_.stopped() && isVisible()) // not once closed
            startSearch();
        return true;
    }
    return QDialog::event(event);
}

FrmLowTempCheck::~FrmLowTempCheck() {
    reader_.stop();
    search_.stop(); // before the loops it reads go
}

// Bumping `searchRun_` makes queued reports from the stopped search stale, and quitting
// `waitLoop_` lets a waitForSearch in progress return.
void FrmLowTempCheck::done(int result) {
    // a closed window reads and searches no further
    reader_.stop();
    search_.stop();
    ++searchRun_;
    if (waitLoop_)
        waitLoop_->quit();
    QDialog::done(result);
}

// Nothing happens when the check is already searched, or when a search with the same factor and
// tolerance is already under way. Otherwise the new run number tags this search's reports.
void FrmLowTempCheck::startSearch() {
    if (check_.searched)
        return;
    if (search_.started() && search_.flowFactor() == check_.flowFactor &&
        search_.tolerancePercent() == check_.tolerancePercent)
        return; // its results hold for this check too
    const int run = ++searchRun_;
    PrbSearch->setRange(0, static_cast<int>(loops_.size()));
    PrbSearch->setValue(0);
    PrbSearch->show();
    if (!check_.searchFailure.empty()) { // searched again: «υπολογίζεται…» anew
        check_.searchFailure.clear();
        table_.reset();
        model_->searchChanged();
        showSummary();
    }
    // the figures of the loops that wait for them come with the search
    const auto pending =
        std::find_if(check_.loops.begin(), check_.loops.end(), [](const LoopCheck &c) { return c.pending; });
    std::optional<double> figuresAt;
    if (pending != check_.loops.end())
        figuresAt = check_.supply;
    // from the search's thread to the window's
    search_.start(
        loops_, check_.flowFactor, check_.tolerancePercent,
        [this, run](size_t done, size_t total) {
            QMetaObject::invokeMethod(
                this, [this, run, done, total] { searchTold(run, done, total); }, Qt::QueuedConnection);
        },
        [this, run](const std::string &why) {
            QMetaObject::invokeMethod(
                this, [this, run, why] { searchFailed(run, why); }, Qt::QueuedConnection);
        },
        figuresAt, static_cast<std::size_t>(pending - check_.loops.begin()));
}

// A report from an earlier run is dropped. The failure text is stored in the check, and the cached
// table is dropped so that it and the summary show the failure. A waitForSearch in progress is
// released to report it.
void FrmLowTempCheck::searchFailed(int run, const std::string &why) {
    if (run != searchRun_)
        return;
    search_.stop(); // its thread ends; another check searches anew
    ++searchRun_;
    check_.searchFailure = why.empty() ? std::string("άγνωστο σφάλμα") : why;
    PrbSearch->hide();
    table_.reset();
    model_->searchChanged();
    showSummary();
    if (waitLoop_)
        waitLoop_->quit();
}

// Progress goes to both the bar and the wait dialog, if there is one. When `done` reaches `total`,
// the search's results are merged into `check_`, and the run number is bumped so no later report
// from this search counts.
void FrmLowTempCheck::searchTold(int run, size_t done, size_t total) {
    if (run != searchRun_)
        return;
    PrbSearch->setValue(static_cast<int>(done));
    if (waitProgress_)
        waitProgress_->setValue(static_cast<int>(done));
    if (done < total)
        return;
    SettleSearches(loops_, levels_, search_.finish(), check_);
    ++searchRun_;
    PrbSearch->hide();
    table_.reset();
    model_->searchChanged(); // the grid kept where the user scrolled it
    showSummary();
    if (waitLoop_)
        waitLoop_->quit();
}

// Returns true at once when the search is done, and false before the study is loaded. Otherwise it
// runs a nested event loop until searchTold, searchFailed or done quits it, or until Cancel.
// Cancel leaves the search running and returns false.
bool FrmLowTempCheck::waitForSearch() {
    if (check_.searched)
        return true;
    if (!loaded_)
        return false;
    if (!search_.started())
        startSearch();
    QProgressDialog progress(QStringLiteral("Αναζήτηση της χαμηλότερης θερμοκρασίας προσαγωγής ..."),
                             QStringLiteral("Ακύρωση"), 0, static_cast<int>(loops_.size()), this);
    progress.setObjectName(QStringLiteral("DlgSearchProgress"));
    progress.setWindowTitle(Q(kLowTempCheckTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoReset(false);
    // The dialog starts where the window's bar already is, so progress made before the wait is not
    // shown again from zero.
    progress.setValue(PrbSearch->value());
    QEventLoop wait;
    connect(&progress, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
    waitLoop_ = &wait;
    waitProgress_ = &progress;
    wait.exec();
    waitLoop_ = nullptr;
    waitProgress_ = nullptr;
    if (!check_.searched && !check_.searchFailure.empty()) {
        progress.reset();
        ShowMessage(this, kWarningTitle,
                    Q(kSearchFailedLead + check_.searchFailure + ".") + QStringLiteral("\r") +
                        Q(kSearchAgainHint),
                    MsgIcon::Warning, MsgButtons::Ok, 2);
    }
    return check_.searched;
}

// A readable value within [low, high] is written back with `decimals` places, so "55" with one
// decimal shows as 55 with one place. A value outside the range gets a message naming the limits.
// Either failure returns empty and leaves the box focused and selected for retyping.
std::optional<double> FrmLowTempCheck::readBox(QLineEdit *box, double low, double high, const QString &what,
                                               int decimals) {
    const std::optional<double> v = ReadBoxNumber(this, box->text(), seps_, false);
    if (v && *v >= low && *v <= high) {
        box->setText(Q(FormatFixed(*v, decimals, seps_)));
        return v;
    }
    if (v)
        ShowMessage(this, kWarningTitle,
                    QStringLiteral("%1 δέχεται τιμές από %2 έως %3.")
                        .arg(what, Q(FormatNumberText(low, seps_)), Q(FormatNumberText(high, seps_))),
                    MsgIcon::Warning, MsgButtons::Ok, 2);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

// The boxes are read in order, and the first one that fails gets its last accepted value back and
// ends the check. The new values become the form's own only after the check has run to its end.
bool FrmLowTempCheck::runCheck() {
    if (!loaded_) // the study is still read
        return false;
    const auto supply =
        readBox(TxtSupplyTemp, 20, kCheckHighestSupply, QStringLiteral("Η θερμοκρασία προσαγωγής"), 1);
    if (!supply) {
        TxtSupplyTemp->setText(Q(FormatFixed(supply_, 1, seps_)));
        return false;
    }
    const auto factor = readBox(TxtFlowFactor, 0.1, 5, QStringLiteral("Ο συντελεστής παροχής"), 2);
    if (!factor) {
        TxtFlowFactor->setText(Q(FormatFixed(flowFactor_, 2, seps_)));
        return false;
    }
    const auto tolerance = readBox(TxtTolerance, 0, 100, QStringLiteral("Η ανοχή ελλείμματος"), 1);
    if (!tolerance) {
        TxtTolerance->setText(Q(FormatFixed(tolerance_, 1, seps_)));
        return false;
    }
    // An empty result means the user stopped the check; all three boxes go back to the values of
    // the check still shown.
    std::optional<StudyCheck> checked = checkShowingProgress(*supply, *factor, *tolerance);
    if (!checked) { // stopped: the window as before the check
        TxtSupplyTemp->setText(Q(FormatFixed(supply_, 1, seps_)));
        TxtFlowFactor->setText(Q(FormatFixed(flowFactor_, 2, seps_)));
        TxtTolerance->setText(Q(FormatFixed(tolerance_, 1, seps_)));
        return false;
    }
    supply_ = *supply;
    flowFactor_ = *factor;
    tolerance_ = *tolerance;
    check_ = std::move(*checked);
    startSearch();
    showCheck();
    return true;
}

void FrmLowTempCheck::SetProgressDelayForTest(int ms) {
    progressDelayMs = ms;
}

// The progress callback returns false after Cancel, which ends the check and gives an empty
// result. The current check is passed along as `&check_`.
std::optional<StudyCheck> FrmLowTempCheck::checkShowingProgress(double supply, double flowFactor,
                                                                double tolerance) {
    const int total = static_cast<int>(loops_.size());
    QProgressDialog progress(QStringLiteral("Έλεγχος των σωμάτων ..."), QStringLiteral("Ακύρωση"), 0, total,
                             this);
    progress.setObjectName(QStringLiteral("DlgCheckProgress"));
    progress.setWindowTitle(Q(kLowTempCheckTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoReset(false); // a stop at the last loop still stops
    const auto told = [&progress](std::size_t done, std::size_t) {
        progress.setValue(static_cast<int>(done));
        return !progress.wasCanceled();
    };
    // a large study's searches go on after the figures are shown
    if (loops_.size() > kSearchedAtOnce)
        return CheckFiguresTold(loops_, levels_, supply, flowFactor, tolerance, &check_, told);
    return CheckStudyTold(loops_, levels_, supply, flowFactor, tolerance, &check_, told);
}

// The cached table is dropped first, because it was made from the check being replaced.
void FrmLowTempCheck::showCheck() {
    table_.reset();
    model_->reset();
    showSummary();
}

void FrmLowTempCheck::showSummary() {
    QStringList lines;
    for (const std::string &l : CheckSummaryScreenLines(loops_, check_, seps_))
        lines << Q(l);
    // the same lines are not laid out again (a large study's run long)
    const QString summary = lines.join(QLatin1Char('\n'));
    // Comparing with the text already shown avoids laying out the same lines again.
    if (summary != TxtSummary->toPlainText())
        TxtSummary->setPlainText(summary);
}

// Built on first use from the current check and kept in `table_` until the next change of `check_`
// drops it.
const CheckTable &FrmLowTempCheck::table() const {
    if (!table_)
        table_ = BuildCheckTable(subject_, loops_, check_, seps_);
    return *table_;
}

PrintOutcome FrmLowTempCheck::printTo(const PrintTarget &target, PrintProgress *progress) {
    // A search that was cancelled or failed means nothing is printed; the outcome carries either
    // the user's stop or the search's failure text.
    if (!waitForSearch())
        return {PrintOutcome::Kind::NotStarted,
                check_.searchFailure.empty() ? QStringLiteral("διακόπηκε από το χρήστη")
                                             : Q(check_.searchFailure),
                0};
    // The table is built here only when there is a progress to show it under and no table yet, so
    // a stop while it is made returns Stopped.
    if (!table_ && progress) {
        // a large study's table takes a while to make: under the progress
        std::optional<CheckTable> made =
            BuildCheckTable(subject_, loops_, check_, seps_, [progress](std::size_t done, std::size_t total) {
                return progress->laying(static_cast<qsizetype>(done), static_cast<qsizetype>(total));
            });
        if (!made)
            return {PrintOutcome::Kind::Stopped, QString(), 0};
        table_ = std::move(*made);
    }
    PagesJob job;
    job.title = Q(kLowTempCheckTitle);
    job.pages = CheckPageCount(table());
    // The draw function gets its own copy of the table and designer, so the pages drawn do not
    // depend on the form after this returns.
    const CheckTable table = this->table();
    const QString designer = designer_;
    job.draw = [table, designer](PrintSurface &s, int page) { DrawCheckPage(s, table, page, designer); };
    return progress ? PrintToTargetShown(*progress, target, std::move(job)) : PrintToTarget(target, job);
}

// The check re-runs from the boxes and the search is waited for, so what is printed matches what
// the boxes show.
void FrmLowTempCheck::CmdPrint_Click() {
    if (!runCheck() || !waitForSearch())
        return;
    PrintChosen(
        this, Q(kLowTempCheckTitle), QStringLiteral("Έλεγχος θερμοκρασίας προσαγωγής.pdf"),
        [this](const PrintTarget &target, PrintProgress &progress) { return printTo(target, &progress); });
}

void FrmLowTempCheck::CmdWorkbook_Click() {
    if (!runCheck() || !waitForSearch())
        return;
    const std::optional<std::filesystem::path> asked = AskWorkbookPath(this, exchangeFolder_);
    if (!asked)
        return;
    const std::filesystem::path &target = *asked;
    // a large study's workbook takes a while, its cells' making as much as
    // their writing: the progress from the start (within a few tenths of a
    // second), and a way to stop it that leaves no file (an earlier one
    // stays as it was); the last step, the file written out, is not stopped
    QProgressDialog progress(QStringLiteral("Ετοιμάζονται τα κελιά του Αρχείου του Microsoft Excel ..."),
                             QStringLiteral("Ακύρωση"), 0, 1, this);
    progress.setObjectName(QStringLiteral("DlgWorkbookProgress"));
    progress.setWindowTitle(Q(kLowTempCheckTitle));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog waits at most 300 ms, or less when the test delay is shorter.
    progress.setMinimumDuration(std::min(progressDelayMs, kWorkbookProgressMs));
    progress.setAutoReset(false);
    // With no delay it is shown here, since the dialog would otherwise show itself only on a later
    // setValue.
    if (progress.minimumDuration() == 0)
        progress.show(); // no delay: shown at once, before the first cell
    bool stopped = false;
    // The same callback serves both the table and the workbook's cells. Each stage sets its own
    // maximum (at least 1, at most INT_MAX), so the bar starts again for every stage.
    const auto making = [&](std::size_t done, std::size_t total) {
        progress.setMaximum(
            static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(total, INT_MAX))));
        progress.setValue(static_cast<int>(std::min(done, total)));
        stopped = progress.wasCanceled();
        return !stopped;
    };
    if (!table_) {
        // A stop while the table is made returns with no message. A table that is made is kept in
        // `table_` even if the workbook stage is stopped afterwards.
        std::optional<CheckTable> made = BuildCheckTable(subject_, loops_, check_, seps_, making);
        if (!made) {
            progress.reset();
            return;
        }
        table_ = std::move(*made);
    }
    std::optional<Workbook> book = CheckWorkbook(*table_, loops_, check_, making);
    if (!book) {
        progress.reset();
        return;
    }
    // The dialog stays the same for the last stage; only its label changes.
    progress.setLabelText(QStringLiteral("Γράφεται το Αρχείο του Microsoft Excel ..."));
    std::string error;
    const bool written =
        ReplaceWithWorkbook(target, {std::move(*book)}, &error, [&](std::size_t filled, std::size_t cells) {
            progress.setMaximum(
                static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(cells, INT_MAX))));
            progress.setValue(static_cast<int>(std::min(filled, cells)));
            stopped = progress.wasCanceled();
            return !stopped;
        });
    progress.reset();
    // A stop ends without a message; otherwise TellWorkbookWritten reports success, or the failure
    // with the error text.
    if (stopped)
        return;
    TellWorkbookWritten(this, target, written, error);
}

// The key, the widget that has the focus and the three boxes go to CheckWindowKey, with the check
// and the print as the two actions it can start.
bool FrmLowTempCheck::handleKey(QKeyEvent *key) {
    const std::array<QLineEdit *, 3> boxes{TxtSupplyTemp, TxtFlowFactor, TxtTolerance};
    return CheckWindowKey(
        key, focusWidget(), boxes, [this] { runCheck(); }, [this] { CmdPrint_Click(); });
}

// Keys that handleKey takes never reach the boxes or the grid; every other event goes on as usual.
bool FrmLowTempCheck::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmLowTempCheck::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

// A double click on a free area of the window is handed to AboutBoxOnFreeArea.
void FrmLowTempCheck::mouseDoubleClickEvent(QMouseEvent *event) {
    AboutBoxOnFreeArea(this, event);
}

} // namespace tervan
