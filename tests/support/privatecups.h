// A cupsd of the test's own, listening only on a socket inside a temporary
// folder (its spool, logs and state there too), with queues whose devices
// are files in that folder; point this process's CUPS at it with
// UseForThisProcess().  Neither the machine's CUPS nor any other test sees
// the queues.  The server ends with the process that started it, also when
// that process is killed (a test's time running out): none is left behind.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tervan::test {

// The smallest printer description cupsd takes: PDF goes through CUPS's own
// pass-through filter to the device unchanged (copies are left to the
// printer, as with a PDF printer).
inline const char kPassThroughPpd[] = "*PPD-Adobe: \"4.3\"\n"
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

inline bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

inline QByteArray ReadFile(const QString &path) {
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
        for (const char *sub : {"own", "etc", "spool", "cache", "state", "log", "bin/backend"})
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
                                        "ServerBin %1/bin\n"
                                        "FileDevice Yes\n")
                             .arg(d);
        if (::geteuid() == 0)
            layout += QStringLiteral("User lp\nGroup lp\n");
        if (!WriteFile(conf, server.toLocal8Bit()) || !WriteFile(files, layout.toLocal8Bit()))
            return fail(why, QStringLiteral("cannot write the server's settings"));
        if (!makeServerBin())
            return fail(why, QStringLiteral("cannot make the server's programs folder"));

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // the server is told to end when the thread that started it ends
        // (this process, killed or not); one whose starter is already gone
        // does not run
        const pid_t starter = ::getpid();
        cupsd_.setChildProcessModifier([starter] {
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != starter)
                ::_exit(127);
        });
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

    // A queue whose printer fails every job (its backend ends with an
    // error): the server gives the job up (aborts it), saying `words`.
    bool addAbortingQueue(const QString &name, const QString &words, QString *why) const {
        const QString backend = dir_.filePath(QStringLiteral("bin/backend/failing"));
        if (!QFileInfo::exists(backend)) {
            // run without arguments, a backend lists its devices: none
            const QByteArray script = "#!/bin/sh\n"
                                      "[ $# -eq 0 ] && exit 0\n"
                                      "echo \"ERROR: " +
                                      words.toUtf8() +
                                      "\" >&2\n"
                                      "exit 1\n";
            if (!WriteFile(backend, script) ||
                !QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther))
                return fail(why, QStringLiteral("cannot write the failing backend"));
        }
        const QString ppd = dir_.filePath(QStringLiteral("passpdf.ppd"));
        if (!QFileInfo::exists(ppd) && !WriteFile(ppd, kPassThroughPpd))
            return fail(why, QStringLiteral("cannot write the printer description"));
        return admin(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("failing:/") + name,
                      QStringLiteral("-P"), ppd, QStringLiteral("-o"),
                      QStringLiteral("printer-error-policy=abort-job"), QStringLiteral("-E")},
                     why);
    }

    // A queue that refuses every job (rejecting and stopped).
    bool addRefusingQueue(const QString &name, QString *why) const {
        return addFileQueue(name, path(name + QStringLiteral(".out")), why) &&
               admin(QStringLiteral("cupsdisable"), {name}, why) &&
               admin(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("service"), name},
                     why);
    }

    // Makes this process's CUPS the private server.
    void useForThisProcess() const {
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        cupsSetServer(nullptr);
    }

    // Whether this machine can run the server; why not, when not.
    static QString missing() {
        if (cupsdProgram().isEmpty() || adminProgram(QStringLiteral("lpadmin")).isEmpty())
            return QStringLiteral("cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client)");
        if (!hasPassThroughFilter())
            return QStringLiteral("CUPS's filter gziptoany is not installed (Debian: cups-core-drivers)");
        return QString();
    }

    QString socket() const { return socket_; }
    // The server's process, 0 when it does not run.
    qint64 serverPid() const { return cupsd_.processId(); }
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

    // The server's programs: CUPS's own (filters, the program that runs
    // them), and a folder of backends of the test's own beside CUPS's.
    bool makeServerBin() const {
        QString system;
        for (const char *bin : {"/usr/lib/cups", "/usr/libexec/cups"})
            if (QFileInfo(QString::fromLatin1(bin) + QStringLiteral("/daemon")).isDir()) {
                system = QString::fromLatin1(bin);
                break;
            }
        if (system.isEmpty())
            return false;
        const QDir own(dir_.filePath(QStringLiteral("bin")));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (!QFile::setPermissions(own.path(), open) ||
            !QFile::setPermissions(own.filePath(QStringLiteral("backend")), open))
            return false;
        for (const QFileInfo &entry : QDir(system).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == QStringLiteral("backend")) {
                for (const QFileInfo &b : QDir(entry.filePath()).entryInfoList(QDir::Files))
                    if (!QFile::link(b.filePath(), own.filePath(QStringLiteral("backend/") + b.fileName())))
                        return false;
            } else if (!QFile::link(entry.filePath(), own.filePath(entry.fileName()))) {
                return false;
            }
        }
        return true;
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

} // namespace tervan::test
