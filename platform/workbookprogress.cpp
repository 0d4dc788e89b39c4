#include "platform/workbookprogress.h"

#include <QProgressDialog>
#include <algorithm>
#include <climits>

#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

namespace {

int &ProgressDelayMs() {
    static int ms = 300;
    return ms;
}

} // namespace

WorkbookWrite ReplaceWithWorkbookShown(QWidget *window, const QString &title,
                                       const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                                       std::string *error) {
    QProgressDialog progress(QStringLiteral("Γράφεται το Αρχείο του Microsoft Excel ..."),
                             QStringLiteral("Ακύρωση"), 0, 1, window);
    progress.setObjectName(QStringLiteral("DlgWorkbookProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMs());
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    bool stopped = false;
    const bool written = ReplaceWithWorkbook(path, sheets, error, [&](std::size_t filled, std::size_t cells) {
        progress.setMaximum(static_cast<int>(std::clamp<std::size_t>(cells, 1, INT_MAX)));
        progress.setValue(static_cast<int>(std::min(filled, cells)));
        stopped = progress.wasCanceled();
        return !stopped;
    });
    progress.reset();
    if (stopped)
        return WorkbookWrite::Stopped;
    return written ? WorkbookWrite::Written : WorkbookWrite::Failed;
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
