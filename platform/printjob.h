// One job of the program's own pages, sent where the user chose: a PDF file,
// or a printer's queue.  Pages for a printer are drawn into a PDF of their
// own and handed to CUPS, so that the job is known to exist (its number) or
// the queue's refusal is known and can be told; a queued job is then
// followed until it completes or the server gives it up.
#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>

#include "platform/cupsjob.h"
#include "platform/printerchoice.h"
#include "platform/printsurface.h"

class QPainter;
class QTimer;

namespace tervan {

// The pages of one job: `draw` draws page n (from 1) of `pages`.
struct PagesJob {
    QString title; // the job's name in the queue (the PDF's title)
    int pages = 0;
    std::function<void(PrintSurface &, int)> draw;
    // The paper, no margins: A4 portrait unless the job asks for another.
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // A drawing's pages: when set, page n is painted by `paint` straight on
    // the page's device (pixels from the paper's top-left corner) in place
    // of `draw`.
    std::function<void(QPainter &, int)> paint;
    // When set, asked before page n is drawn: false stops the job there and
    // nothing is printed (a long job the user stops).
    std::function<bool(int)> goOn;
};

struct PrintOutcome {
    enum class Kind {
        Printed,    // written to the file, or queued (jobId)
        NotStarted, // the pages could not be drawn (the file or the scratch PDF)
        Refused,    // the queue took no job
        Stopped     // the job's `goOn` stopped it: no file written, nothing queued
    };
    Kind kind = Kind::NotStarted;
    QString reason; // why not, in Greek (empty when printed)
    int jobId = 0;  // the queue's job, 0 for a file
    bool printed() const { return kind == Kind::Printed; }
};

// Draws the pages (on the job's paper) into `target`'s file, or queues them
// on its printer with its copies.  A file is written whole beside its place
// and renamed in: a job that fails or is stopped leaves an earlier file as
// it was and no part of a new one.
PrintOutcome PrintToTarget(const PrintTarget &target, const PagesJob &job);

// Draws the pages straight into `file` (a scratch file its caller renames
// into place); false when they were not all drawn.
bool DrawPagesInto(const QString &file, const PagesJob &job);

// What following a job makes of the server's answer on it.
struct JobProgress {
    enum class Kind {
        Running, // pending, held or printing: asked again later
        Done,    // completed, or nobody left to ask: the following ends
        Failed   // stopped, cancelled or given up: told, and the following ends
    };
    Kind kind = Kind::Done;
    QString reason; // what became of the job, in Greek, with the server's words (Failed only)
};

// The progress of a job from the server's answer (platform/cupsjob.h).
JobProgress ProgressOf(const CupsJobState &state);

// Tells `reason` (Greek) over `over`.
using PrintFailureTeller = std::function<void(QWidget *over, const QString &reason)>;

// Follows job `jobId` of `printer` on the server: `tell` is called once,
// with the reason in Greek, when the job is cancelled, given up or stopped
// by the printer; over `owner` while it is open, else over its top window
// (the following outlives a dialog that closes, not the program's window).
// The following ends with the job, when the server cannot be asked, or
// after a long bound.
void FollowPrintJob(QWidget *owner, const QString &printer, int jobId, PrintFailureTeller tell);

// How often a followed job is asked about, in milliseconds.
constexpr int kJobPollMs = 500;

} // namespace tervan
