// A print job followed through a real CUPS server: the test starts a cupsd
// of its own, listening only on a socket inside a temporary folder (its
// spool, logs and state there too), adds a queue whose device is a file in
// that folder, and points this process's CUPS at it.  Neither the machine's
// CUPS nor any other test sees the queue.  The test skips, saying why, where
// cupsd or lpadmin is missing or the server cannot start.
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
#include <unistd.h>

#include "platform/cupsjob.h"

using namespace tervan;

namespace {

// The smallest printer description cupsd takes: PDF goes through CUPS's own
// pass-through filter to the device unchanged (copies are left to the
// printer, as with a PDF printer).
const char kPassThroughPpd[] = "*PPD-Adobe: \"4.3\"\n"
                               "*FormatVersion: \"4.3\"\n"
                               "*FileVersion: \"1.0\"\n"
                               "*LanguageVersion: English\n"
                               "*LanguageEncoding: ISOLatin1\n"
                               "*PCFileName: \"PASSPDF.PPD\"\n"
                               "*Manufacturer: \"Test\"\n"
                               "*Product: \"(PDF file)\"\n"
                               "*ModelName: \"PDF file\"\n"
                               "*ShortNickName: \"PDF file\"\n"
                               "*NickName: \"PDF file\"\n"
                               "*PSVersion: \"(3010.000) 0\"\n"
                               "*cupsFilter: \"application/pdf 0 gziptoany\"\n"
                               "*OpenUI *PageSize: PickOne\n"
                               "*DefaultPageSize: A4\n"
                               "*PageSize A4: \"\"\n"
                               "*CloseUI: *PageSize\n"
                               "*OpenUI *PageRegion: PickOne\n"
                               "*DefaultPageRegion: A4\n"
                               "*PageRegion A4: \"\"\n"
                               "*CloseUI: *PageRegion\n"
                               "*DefaultImageableArea: A4\n"
                               "*ImageableArea A4: \"0 0 595 842\"\n"
                               "*DefaultPaperDimension: A4\n"
                               "*PaperDimension A4: \"595 842\"\n";

bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A cupsd of the test's own, stopped and removed with the object.
class PrivateCups {
public:
    ~PrivateCups() { stop(); }

    // Starts the server; on failure says why.
    bool start(QString *why) {
        if (!dir_.isValid())
            return fail(why, QStringLiteral("no temporary folder"));
        // The socket sits in a folder only this user enters: the server
        // asks no password, so nobody else may reach it.
        socket_ = dir_.filePath(QStringLiteral("own/cups.sock"));
        if (socket_.toLocal8Bit().size() >= 100)
            return fail(why, QStringLiteral("the temporary folder's path is too long for a socket"));
        for (const char *sub : {"own", "etc", "spool", "cache", "state", "log"})
            if (!QDir(dir_.path()).mkpath(QString::fromLatin1(sub)))
                return fail(why, QStringLiteral("cannot make the server's folders"));
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // cupsd running as root hands the jobs to its filters as user lp:
        // they must pass through the folder to the spool.
        if (!QFile::setPermissions(dir_.path(), owner | QFile::ExeGroup | QFile::ExeOther) ||
            !QFile::setPermissions(dir_.filePath(QStringLiteral("own")), owner))
            return fail(why, QStringLiteral("cannot set the folders' permissions"));
        const QString d = dir_.path();
        const QString conf = d + QStringLiteral("/cupsd.conf");
        const QString files = d + QStringLiteral("/cups-files.conf");
        // Only the socket, nothing shared or announced, no password asked,
        // a failing job ends at once.
        const QString server = QStringLiteral("Listen %1\n"
                                              "Browsing No\n"
                                              "BrowseLocalProtocols none\n"
                                              "DefaultShared No\n"
                                              "WebInterface No\n"
                                              "LogLevel info\n"
                                              "ErrorPolicy abort-job\n"
                                              "DefaultAuthType None\n"
                                              "<Policy default>\n"
                                              "<Limit All>\n"
                                              "Order allow,deny\n"
                                              "Allow all\n"
                                              "</Limit>\n"
                                              "</Policy>\n")
                                   .arg(socket_);
        QString layout = QStringLiteral("ServerRoot %1/etc\n"
                                        "RequestRoot %1/spool\n"
                                        "TempDir %1/spool\n"
                                        "CacheDir %1/cache\n"
                                        "StateDir %1/state\n"
                                        "ErrorLog %1/log/error_log\n"
                                        "AccessLog %1/log/access_log\n"
                                        "PageLog %1/log/page_log\n"
                                        "Printcap %1/state/printcap\n"
                                        "FileDevice Yes\n")
                             .arg(d);
        if (::geteuid() == 0)
            layout += QStringLiteral("User lp\nGroup lp\n");
        if (!WriteFile(conf, server.toLocal8Bit()) || !WriteFile(files, layout.toLocal8Bit()))
            return fail(why, QStringLiteral("cannot write the server's settings"));

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(cupsdProgram(),
                     {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
        if (!cupsd_.waitForStarted(10000))
            return fail(why, QStringLiteral("cupsd did not start: ") + cupsd_.errorString());
        // Ready once the socket answers; a server that gives up ends.
        const QDeadlineTimer deadline(15000);
        while (!answers()) {
            if (cupsd_.state() == QProcess::NotRunning || deadline.hasExpired()) {
                const QString said = QString::fromLocal8Bit(cupsd_.readAll()).trimmed();
                stop();
                return fail(why, QStringLiteral("the private CUPS server did not come up: ") + said + log());
            }
            QThread::msleep(20);
        }
        return true;
    }

    void stop() {
        if (cupsd_.state() == QProcess::NotRunning)
            return;
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }

    // Runs a CUPS administration program against this server.
    bool admin(const QString &program, QStringList args, QString *why) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        args.prepend(socket_);
        args.prepend(QStringLiteral("-h"));
        p.start(adminProgram(program), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(why, program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed());
        return true;
    }

    // A queue whose device is the file `device`, accepting and enabled.
    bool addFileQueue(const QString &name, const QString &device, QString *why) const {
        const QString ppd = dir_.filePath(QStringLiteral("passpdf.ppd"));
        if (!QFileInfo::exists(ppd) && !WriteFile(ppd, kPassThroughPpd))
            return fail(why, QStringLiteral("cannot write the printer description"));
        return admin(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file://") + device,
                      QStringLiteral("-P"), ppd, QStringLiteral("-E")},
                     why);
    }

    QString socket() const { return socket_; }
    QString path(const QString &name) const { return dir_.filePath(name); }

    // The end of the server's log, for a failure's message.
    QString log() const {
        const QList<QByteArray> lines = ReadFile(dir_.filePath(QStringLiteral("log/error_log"))).split('\n');
        return QStringLiteral("\n") +
               QString::fromLocal8Bit(lines.mid(std::max<qsizetype>(0, lines.size() - 15)).join('\n'));
    }

    static QString cupsdProgram() { return findProgram(QStringLiteral("cupsd")); }
    static QString adminProgram(const QString &name) { return findProgram(name); }
    static bool hasPassThroughFilter() {
        for (const char *bin : {"/usr/lib/cups", "/usr/libexec/cups"})
            if (QFileInfo(QString::fromLatin1(bin) + QStringLiteral("/filter/gziptoany")).isExecutable())
                return true;
        return false;
    }

private:
    static QString findProgram(const QString &name) {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) // the administration programs live in sbin, often off a user's PATH
            found = QStandardPaths::findExecutable(
                name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        return found;
    }

    static bool fail(QString *why, const QString &text) {
        if (why)
            *why = text;
        return false;
    }

    bool answers() const {
        http_t *http = httpConnect2(socket_.toLocal8Bit().constData(), 0, nullptr, AF_LOCAL,
                                    HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http)
            return false;
        httpClose(http);
        return true;
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess cupsd_;
};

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

QTEST_MAIN(TstCupsQueue)
#include "tst_cupsqueue.moc"
