#include "platform/printprogress.h"

#include <QApplication>
#include <algorithm>
#include <climits>

namespace tervan {

namespace {

int &ProgressDelayMs() {
    static int ms = 300;
    return ms;
}

// The dialog's range is whole numbers: a count beyond it is scaled.
int Scaled(qsizetype value, qsizetype total) {
    if (total <= INT_MAX)
        return static_cast<int>(value);
    return static_cast<int>(static_cast<double>(value) / static_cast<double>(total) * INT_MAX);
}

} // namespace

PrintProgress::PrintProgress(QWidget *window, const QString &title)
    : dialog_(QStringLiteral("Σελιδοποιείται η εκτύπωση…"), QStringLiteral("Ακύρωση"), 0, 1, window) {
    dialog_.setObjectName(QStringLiteral("DlgPrintProgress"));
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    // shown here, not by the dialog's own timer: the window's thread is busy
    // with the pages until the print ends
    dialog_.setMinimumDuration(INT_MAX);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    dialog_.setMinimumWidth(
        dialog_.fontMetrics().horizontalAdvance(QStringLiteral("Τυπώνεται η σελίδα 00000 από 00000…")) + 48);
    dialog_.hide();
    running_.start();
}

PrintProgress::~PrintProgress() {
    end();
}

bool PrintProgress::laying(qsizetype done, qsizetype total) {
    return step(QStringLiteral("Σελιδοποιείται η εκτύπωση…"), done, total);
}

bool PrintProgress::drawing(int page, int pages) {
    return step(QStringLiteral("Τυπώνεται η σελίδα %1 από %2…").arg(page).arg(pages), page - 1, pages);
}

bool PrintProgress::step(const QString &label, qsizetype done, qsizetype total) {
    if (stopped_)
        return false;
    if (!dialog_.isVisible()) {
        if (running_.elapsed() < ProgressDelayMs())
            return true;
        dialog_.show();
    }
    if (label != label_) {
        label_ = label;
        dialog_.setLabelText(label);
        // a longer text widens the dialog, never cut
        const QSize wanted = dialog_.sizeHint().expandedTo(dialog_.size());
        if (wanted != dialog_.size())
            dialog_.resize(wanted);
    }
    const int most = Scaled(std::max<qsizetype>(total, 1), total);
    if (dialog_.maximum() != most)
        dialog_.setMaximum(most);
    dialog_.setValue(std::clamp(Scaled(done, total), 0, most));
    // the «Ακύρωση» click, and the dialog painted
    QApplication::processEvents();
    stopped_ = dialog_.wasCanceled();
    return !stopped_;
}

void PrintProgress::end() {
    dialog_.reset();
    dialog_.hide();
}

PrintOutcome PrintToTargetShown(PrintProgress &progress, const PrintTarget &target, PagesJob job) {
    std::function<bool(int)> before = std::move(job.goOn);
    const int pages = job.pages;
    job.goOn = [&progress, before, pages](int page) {
        return progress.drawing(page, pages) && (!before || before(page));
    };
    PrintOutcome out = PrintToTarget(target, job);
    if (progress.stopped())
        out.kind = PrintOutcome::Kind::Stopped;
    return out;
}

void SetPrintProgressDelayForTest(int ms) {
    ProgressDelayMs() = ms;
}

} // namespace tervan
