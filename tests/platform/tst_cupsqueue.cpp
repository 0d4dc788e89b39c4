// A print job followed through a real CUPS server: the test starts a cupsd
// of its own (tests/support/privatecups.h), adds a queue whose device is a
// file in its folder, and points this process's CUPS at it.  The test
// skips, saying why, where cupsd or lpadmin is missing or the server cannot
// start.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cups/cups.h>
#include <memory>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/cupsjob.h"
#include "tests/support/privatecups.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// What the server tells of one job.
struct JobSeen {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    int copies = 0;
    QString name;
    QString format;
    bool found = false;
};

JobSeen AskJob(int id) {
    JobSeen seen;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return seen;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        seen.found = true;
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            seen.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
        if (ipp_attribute_t *a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
            seen.copies = ippGetInteger(a, 0);
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-name", IPP_TAG_NAME))
            seen.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        if (ipp_attribute_t *a = ippFindAttribute(response, "document-format-supplied", IPP_TAG_MIMETYPE))
            seen.format = QString::fromUtf8(ippGetString(a, 0, nullptr));
    }
    ippDelete(response);
    return seen;
}

// The number of jobs the queue holds, finished ones included.
int JobCount(const QString &queue) {
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// A small PDF of two pages, as the workbook's conversion hands over.
QByteArray MakePdf(const QString &path) {
    {
        QPdfWriter writer(path);
        writer.setTitle(QStringLiteral("Βρόχοι"));
        QPainter painter(&writer);
        painter.drawText(QPointF(500, 500), QStringLiteral("Φύλλο 1"));
        writer.newPage();
        painter.drawText(QPointF(500, 500), QStringLiteral("Φύλλο 2"));
    }
    return ReadFile(path);
}

// Run as its own child by serverEndsWithItsStarter: starts a private
// server, writes its process number (0 and why, when it cannot), and waits
// to be killed.
constexpr char kStarterVariable[] = "TERVAN_TEST_PRIVATE_CUPS_STARTER";

int StartServerAndWait(int argc, char **argv) {
    QApplication app(argc, argv);
    PrivateCups cups;
    QString why;
    const bool started = cups.start(&why);
    std::printf("%lld %s\n", started ? static_cast<long long>(cups.serverPid()) : 0LL, qPrintable(why));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

class TstCupsQueue : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateCups> cups_;

private slots:
    void initTestCase() {
        if (PrivateCups::cupsdProgram().isEmpty() ||
            PrivateCups::adminProgram(QStringLiteral("lpadmin")).isEmpty())
            QSKIP("cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client)");
        if (!PrivateCups::hasPassThroughFilter())
            QSKIP("CUPS's filter gziptoany is not installed (Debian: cups-core-drivers)");
        cups_ = std::make_unique<PrivateCups>();
        QString why;
        if (!cups_->start(&why)) {
            cups_.reset();
            QSKIP(qPrintable(QStringLiteral("the private CUPS server cannot run here: ") + why));
        }
        // this process's CUPS is the private server, whatever the machine has
        qputenv("CUPS_SERVER", cups_->socket().toLocal8Bit());
        cupsSetServer(nullptr);
        SetCupsJobSubmitter({});
    }

    void cleanupTestCase() { cups_.reset(); }

    // The server ends with the process that started it, also when that
    // process is killed (as a test whose time ran out is): no server is
    // left behind.
    void serverEndsWithItsStarter() {
        QProcess starter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kStarterVariable), QStringLiteral("1"));
        starter.setProcessEnvironment(env);
        starter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        starter.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(starter.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(starter.canReadLine() || starter.state() == QProcess::NotRunning, 60000);
        const QString said = QString::fromLocal8Bit(starter.readLine()).trimmed();
        const qint64 server = said.section(QLatin1Char(' '), 0, 0).toLongLong();
        QVERIFY2(server > 0, qPrintable(said));
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(server), 0));
        if (ended < 0) {
            starter.kill();
            starter.waitForFinished(30000);
            QSKIP("this kernel cannot follow a process that is not a child (pidfd_open)");
        }
        QCOMPARE(::kill(static_cast<pid_t>(starter.processId()), SIGKILL), 0);
        QVERIFY(starter.waitForFinished(30000));
        pollfd gone{ended, POLLIN, 0};
        const int ready = ::poll(&gone, 1, 15000);
        ::close(ended);
        if (ready != 1)
            ::kill(static_cast<pid_t>(server), SIGKILL); // left behind: ended here
        QCOMPARE(ready, 1);                              // the server ended
    }

    // The job is queued with its options, printed, and the device receives
    // the PDF's bytes.
    void jobFollowedToTheDevice() {
        const QString device = cups_->path(QStringLiteral("office.out"));
        QString why;
        QVERIFY2(cups_->addFileQueue(QStringLiteral("Office"), device, &why), qPrintable(why));
        QTemporaryDir work;
        const QString pdf = work.filePath(QStringLiteral("Βρόχοι.pdf"));
        const QByteArray bytes = MakePdf(pdf);
        QVERIFY(bytes.startsWith("%PDF"));

        const CupsJobResult r =
            SubmitCupsJob({QStringLiteral("Office"), pdf, QStringLiteral("Βρόχοι Ισογείου"), 2});
        QVERIFY2(r.queued(), qPrintable(r.error));
        QVERIFY(r.error.isEmpty());
        QVERIFY(QFileInfo::exists(pdf)); // the file stays the caller's

        JobSeen seen = AskJob(r.jobId);
        const QDeadlineTimer deadline(30000);
        while (seen.found && seen.state < IPP_JSTATE_STOPPED && !deadline.hasExpired()) {
            QThread::msleep(20);
            seen = AskJob(r.jobId);
        }
        QVERIFY2(seen.found, qPrintable(QString::fromUtf8(cupsLastErrorString())));
        QVERIFY2(seen.state == IPP_JSTATE_COMPLETED,
                 qPrintable(QStringLiteral("job state %1").arg(int(seen.state)) + cups_->log()));
        QCOMPARE(seen.copies, 2);
        QCOMPARE(seen.name, QStringLiteral("Βρόχοι Ισογείου"));
        QCOMPARE(seen.format, QStringLiteral("application/pdf"));
        QCOMPARE(ReadFile(device), bytes);
        QCOMPARE(JobCount(QStringLiteral("Office")), 1);
        // the program's own question gives the same answer; a job the server
        // does not know is unknown
        QCOMPARE(QueryCupsJob(r.jobId).ippState, int(IPP_JSTATE_COMPLETED));
        QCOMPARE(QueryCupsJob(r.jobId + 1000).ippState, 0);
    }

    // No job, and the reason, where the server takes none; nothing is left
    // on the queue, not even a cancelled job.
    void refusedJobs_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("reason"); // a part of the reason given
        QTest::newRow("stopped and rejecting")
            << QStringLiteral("Closed") << true << QStringLiteral("not accepting jobs");
        QTest::newRow("no such queue")
            << QStringLiteral("Missing") << true << QStringLiteral("δεν υπάρχει στον διακομιστή εκτυπώσεων");
        QTest::newRow("file gone") << QStringLiteral("Spare") << false << QStringLiteral("δεν διαβάζεται");
    }

    void refusedJobs() {
        QFETCH(QString, queue);
        QFETCH(bool, fileExists);
        QFETCH(QString, reason);
        QString why;
        if (queue != QStringLiteral("Missing")) {
            QVERIFY2(cups_->addFileQueue(queue, cups_->path(queue + QStringLiteral(".out")), &why),
                     qPrintable(why));
            if (queue == QStringLiteral("Closed")) {
                QVERIFY2(cups_->admin(QStringLiteral("cupsdisable"), {queue}, &why), qPrintable(why));
                QVERIFY2(cups_->admin(QStringLiteral("cupsreject"),
                                      {QStringLiteral("-r"), QStringLiteral("service"), queue}, &why),
                         qPrintable(why));
            }
        }
        QTemporaryDir work;
        const QString pdf = work.filePath(QStringLiteral("p.pdf"));
        if (fileExists)
            MakePdf(pdf);

        const CupsJobResult r = SubmitCupsJob({queue, pdf, QStringLiteral("Βρόχοι"), 1});
        QVERIFY(!r.queued());
        QCOMPARE(r.jobId, 0);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        if (queue != QStringLiteral("Missing")) {
            QCOMPARE(JobCount(queue), 0);
            QVERIFY(!QFileInfo::exists(cups_->path(queue + QStringLiteral(".out"))));
        }
    }
};

QTEST_MAIN_WRAPPER(TstCupsQueue,
                   if (qEnvironmentVariableIsSet(kStarterVariable)) return StartServerAndWait(argc, argv);
                   QTEST_MAIN_SETUP())
#include "tst_cupsqueue.moc"
