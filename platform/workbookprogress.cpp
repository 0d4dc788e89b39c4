#include "platform/workbookprogress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>
#include <climits>

#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

namespace {

// The cells of a workbook whose writing out takes long enough to be seen.
constexpr std::size_t kCellsShownBeforeWriting = 20000;

int &ProgressDelayMs() {
    static int ms = 300;
    return ms;
}

// The workbook `given`, or made by `make`, written with its progress.
WorkbookWrite WriteShown(QWidget *window, const QString &title, const std::filesystem::path &path,
                         const std::vector<Workbook> *given,
                         const std::function<std::vector<Workbook>()> &make, std::string *error) {
    QElapsedTimer running;
    running.start();
    QProgressDialog progress(QStringLiteral("Γράφεται το Αρχείο του Microsoft Excel ..."),
                             QStringLiteral("Ακύρωση"), 0, 1, window);
    progress.setObjectName(QStringLiteral("DlgWorkbookProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    // shown here, not by the dialog's own timer: the window's thread is busy
    // with the workbook until it is written
    progress.setMinimumDuration(INT_MAX);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.hide();
    std::vector<Workbook> made;
    if (!given)
        made = make();
    const std::vector<Workbook> &sheets = given ? *given : made;
    bool stopped = false;
    const bool written = ReplaceWithWorkbook(path, sheets, error, [&](std::size_t filled, std::size_t cells) {
        // before the file is written out, which cannot be stopped, a large
        // workbook's progress shows whatever the time so far
        // (a stop hides the dialog: asked first)
        if (!progress.wasCanceled() && !progress.isVisible() &&
            (running.elapsed() >= ProgressDelayMs() ||
             (filled >= cells && cells >= kCellsShownBeforeWriting)))
            progress.show();
        if (!progress.isVisible() && !progress.wasCanceled())
            return true;
        progress.setMaximum(static_cast<int>(std::clamp<std::size_t>(cells, 1, INT_MAX)));
        progress.setValue(static_cast<int>(std::min(filled, cells)));
        QApplication::processEvents();
        stopped = progress.wasCanceled();
        return !stopped;
    });
    progress.reset();
    progress.hide();
    if (stopped)
        return WorkbookWrite::Stopped;
    return written ? WorkbookWrite::Written : WorkbookWrite::Failed;
}

} // namespace

WorkbookWrite ReplaceWithWorkbookShown(QWidget *window, const QString &title,
                                       const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                                       std::string *error) {
    return WriteShown(window, title, path, &sheets, {}, error);
}

WorkbookWrite ReplaceWithWorkbookShown(QWidget *window, const QString &title,
                                       const std::filesystem::path &path,
                                       const std::function<std::vector<Workbook>()> &make,
                                       std::string *error) {
    return WriteShown(window, title, path, nullptr, make, error);
}

void TellWorkbookWritten(QWidget *window, const std::filesystem::path &path, bool written,
                         const std::string &error) {
    const QString name = Q(path.filename().string());
    if (!written)
        ShowMessage(window, QStringLiteral("Η δημιουργία Αρχείου του Microsoft Excel, ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ"),
                    QStringLiteral("... ΔΕΝ γράφτηκε το Αρχείο < %1 > ...\r%2").arg(name, Q(error)),
                    MsgIcon::Warning, MsgButtons::Ok);
    else
        ShowMessage(window, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"),
                    QStringLiteral("Δημιουργήθηκε το Αρχείο < %1 >, στο Folder < %2 >")
                        .arg(name, Q(path.parent_path().filename().string())),
                    MsgIcon::Information, MsgButtons::Ok);
}

void SetWorkbookProgressDelayForTest(int ms) {
    ProgressDelayMs() = ms;
}

} // namespace tervan
