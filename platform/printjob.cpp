#include "platform/printjob.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace tervan {

namespace {

// The longest a job is followed: a printer without paper may hold it for
// hours, and the user sees that on the printer itself.
constexpr int kFollowMs = 60 * 60 * 1000;

} // namespace

bool DrawPagesInto(const QString &file, const PagesJob &job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(job.title);
    printer.setCreator(QStringLiteral("tervanel"));
    if (job.paper == QPageSize::A4 && job.orientation == QPageLayout::Portrait) {
        SetA4Portrait(printer);
    } else {
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(job.paper), job.orientation, QMarginsF(0, 0, 0, 0)));
    }
    if (!job.paint)
        return PrintPages(printer, job.pages, job.draw, job.goOn);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int n = 1; n <= job.pages; ++n) {
        if ((job.goOn && !job.goOn(n)) || (n > 1 && !printer.newPage())) {
            painter.end();
            return false;
        }
        job.paint(painter, n);
    }
    return painter.end();
}

JobProgress ProgressOf(const CupsJobState &s) {
    JobProgress p;
    switch (s.ippState) {
    case 3: // pending
    case 4: // pending-held
    case 5: // processing
        p.kind = JobProgress::Kind::Running;
        return p;
    case 6: // processing-stopped
        p.reason = QStringLiteral("σταμάτησε");
        break;
    case 7: // canceled
        p.reason = QStringLiteral("ακυρώθηκε");
        break;
    case 8: // aborted
        p.reason = QStringLiteral("εγκαταλείφθηκε από τον διακομιστή εκτυπώσεων");
        break;
    default: // completed (9), or no answer
        return p;
    }
    p.kind = JobProgress::Kind::Failed;
    if (!s.reason.isEmpty())
        p.reason += QStringLiteral(": ") + s.reason;
    return p;
}

PrintOutcome PrintToTarget(const PrintTarget &target, const PagesJob &job) {
    PrintOutcome out;
    // a stop asked for by `goOn` is told apart from a failure to draw
    bool stopped = false;
    PagesJob asked = job;
    if (job.goOn)
        asked.goOn = [&](int page) {
            stopped = !job.goOn(page);
            return !stopped;
        };
    if (!target.file.isEmpty()) {
        try {
            WriteBeside(std::filesystem::path(S(target.file)), [&](BesideFile &f) {
                if (!DrawPagesInto(Q(f.openName()), asked))
                    throw RecordFileError("the pages were not drawn");
            });
        } catch (const std::exception &) {
            if (stopped) {
                out.kind = PrintOutcome::Kind::Stopped;
                return out;
            }
            out.reason =
                QStringLiteral("το αρχείο «%1» δεν γράφτηκε").arg(QDir::toNativeSeparators(target.file));
            return out;
        }
        out.kind = PrintOutcome::Kind::Printed;
        return out;
    }
    // the pages live in a private folder until CUPS has its own copy
    QTemporaryDir work(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                           .filePath(QStringLiteral("tervanel-job-XXXXXX")));
    if (!work.isValid()) {
        out.reason = QStringLiteral("δεν έγινε προσωρινός φάκελος: ") + work.errorString();
        return out;
    }
    const QString pdf = work.filePath(QStringLiteral("pages.pdf"));
    if (!DrawPagesInto(pdf, asked)) {
        if (stopped) {
            out.kind = PrintOutcome::Kind::Stopped;
            return out;
        }
        out.reason = QStringLiteral("οι σελίδες δεν γράφτηκαν στον προσωρινό φάκελο");
        return out;
    }
    const CupsJobResult queued = SubmitCupsJob({target.printer, pdf, job.title, target.copies});
    if (!queued.queued()) {
        out.kind = PrintOutcome::Kind::Refused;
        out.reason =
            QStringLiteral("ο εκτυπωτής «%1» δεν δέχτηκε την εργασία: %2").arg(target.printer, queued.error);
        return out;
    }
    out.kind = PrintOutcome::Kind::Printed;
    out.jobId = queued.jobId;
    return out;
}

void FollowPrintJob(QWidget *owner, const QString &printer, int jobId, PrintFailureTeller tell) {
    if (jobId <= 0 || !owner)
        return;
    QWidget *top = owner;
    while (top->parentWidget())
        top = top->parentWidget();
    auto *timer = new QTimer(top);
    timer->setInterval(kJobPollMs);
    auto *deadline = new QTimer(timer);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, timer, &QObject::deleteLater);
    const QPointer<QWidget> window(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const JobProgress p = ProgressOf(QueryCupsJob(jobId));
        if (p.kind == JobProgress::Kind::Running)
            return;
        if (p.kind == JobProgress::Kind::Done) {
            timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        QWidget *over = window ? window.data() : top;
        tell(over, QStringLiteral("η εργασία %1 του εκτυπωτή «%2» %3").arg(jobId).arg(printer, p.reason));
    });
    timer->start();
    deadline->start(kFollowMs);
}

} // namespace tervan
