// A long print from a window with its progress: once the work (the pages
// laid out, then drawn) has gone on for a few tenths of a second, a
// progress dialog shows how far it is, with «Ακύρωση» to stop it.  A
// stopped print leaves no file, and hands nothing to the printer's queue.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include "platform/printjob.h"

class QWidget;

namespace tervan {

class PrintProgress {
public:
    // The dialog over `window`, with the caption `title`; shown only when
    // the work goes on past the delay.
    PrintProgress(QWidget *window, const QString &title);
    ~PrintProgress();
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    // Asked as the pages are laid out, `done` of `total` steps: false once
    // the user stopped the print.
    bool laying(qsizetype done, qsizetype total);
    // Asked before page `page` (from 1) of `pages` is drawn: false once the
    // user stopped the print.
    bool drawing(int page, int pages);
    bool stopped() const { return stopped_; }
    // The dialog hidden (the work is over).
    void end();

private:
    bool step(const QString &label, qsizetype done, qsizetype total);

    QProgressDialog dialog_;
    QElapsedTimer running_;
    QString label_;
    bool stopped_ = false;
};

// Prints `job` to `target` as PrintToTarget does, the pages' progress in
// `progress` (Kind::Stopped when the user stopped it).
PrintOutcome PrintToTargetShown(PrintProgress &progress, const PrintTarget &target, PagesJob job);

// How long a print goes on before its progress shows: 300 ms, or `ms` in
// the tests.
void SetPrintProgressDelayForTest(int ms);

} // namespace tervan
