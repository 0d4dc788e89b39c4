// A file handed from a second start to the running program: the message,
// the socket's name, and the two sides talking over a real local socket.
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/handover.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

// The running program as the second start meets it: a server listening on a
// thread of its own (the sender blocks this one), and the files it gave.
class RunningProgram {
public:
    explicit RunningProgram(const QString &name) {
        server_ = new HandOverServer;
        server_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
        QObject::connect(server_, &HandOverServer::fileGiven, &context_,
                         [this](const fs::path &f) { given << f; });
        thread_.start();
        QMetaObject::invokeMethod(
            server_, [&] { listening = server_->listen(name); }, Qt::BlockingQueuedConnection);
    }
    ~RunningProgram() {
        thread_.quit();
        thread_.wait();
    }
    bool listening = false;
    QList<fs::path> given;

private:
    QThread thread_;
    QObject context_; // the files are counted on the test's thread
    HandOverServer *server_;
};

// A listener of the test's own, on a plain socket, that behaves as a running
// program should not.
struct OwnListener {
    int fd = -1;
    OwnListener(const QString &name, int backlog) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(fd, backlog) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OwnListener() {
        if (fd >= 0)
            ::close(fd);
    }
    // Takes one connection and reads its message whole.
    int acceptMessage() const {
        const int peer = ::accept(fd, nullptr, nullptr);
        char c = 1;
        while (peer >= 0 && c != '\0' && ::recv(peer, &c, 1, 0) == 1) {
        }
        return peer;
    }
};

int OpenFiles() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

// SIGPIPE as a program has it (Qt's own sockets ignore it for the whole
// process): a write that raised it would end the test.
class SigpipeEnds {
public:
    SigpipeEnds() {
        struct sigaction ends {};
        ends.sa_handler = SIG_DFL;
        sigemptyset(&ends.sa_mask);
        sigaction(SIGPIPE, &ends, &before_);
    }
    ~SigpipeEnds() { sigaction(SIGPIPE, &before_, nullptr); }

private:
    struct sigaction before_ {};
};

mode_t ModeOf(const QString &file) {
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

class TstHandOver : public QObject {
    Q_OBJECT
    QTemporaryDir runtime;

private slots:
    void initTestCase() {
        // the user's runtime folder: the user's alone
        QVERIFY(runtime.isValid());
        fs::permissions(runtime.path().toStdString(), fs::perms::owner_all, fs::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }

    // The path goes over whole, whatever it holds; what is not one absolute
    // path is not taken.
    void messageCarriesOneAbsolutePath() {
        for (const fs::path &file : {fs::path("/home/μηχανικός/Μελέτες/Κτίριο Α.sht"),
                                     fs::path("/tmp/two\nlines.sht"), fs::path("/-leading dash.fvt")}) {
            const QByteArray message = HandOverMessage(file);
            QVERIFY(message.endsWith('\0'));
            QCOMPARE(ReadHandOverMessage(message), std::optional<fs::path>(file));
        }
        // a second start's relative path is made absolute where it started
        const auto relative = ReadHandOverMessage(HandOverMessage("Κτίριο.sht"));
        QVERIFY(relative);
        QCOMPARE(*relative, fs::current_path() / "Κτίριο.sht");

        const QByteArray refused[] = {
            QByteArray(),
            QByteArray(1, '\0'),
            QByteArray("Κτίριο.sht\0", 17), // relative
            QByteArray("/a/Κτίριο.sht"),    // no end
            QByteArray("/a\0/b.sht\0", 10), // two paths
            QByteArray("/") + QByteArray(kHandOverMessageLimit, 'a') + QByteArray(1, '\0'),
        };
        for (const QByteArray &message : refused)
            QVERIFY2(!ReadHandOverMessage(message), message.left(40).constData());
    }

    // One socket per program and program folder, in the user's runtime
    // folder; the same folder however it is spelled.
    void socketIsThePrograms() {
        QTemporaryDir folders;
        const fs::path a = fs::path(folders.path().toStdString()) / "a",
                       b = fs::path(folders.path().toStdString()) / "b";
        fs::create_directories(a);
        fs::create_directories(b);
        const QString name = HandOverSocketName(QStringLiteral("tervanel"), a);
        QVERIFY2(name.startsWith(runtime.path() + QStringLiteral("/tervanel-")), qPrintable(name));
        QCOMPARE(HandOverSocketName(QStringLiteral("tervanel"), a / ".." / "a"), name);
        QVERIFY(HandOverSocketName(QStringLiteral("tervanel"), b) != name);
        QVERIFY(HandOverSocketName(QStringLiteral("canalis"), a) != name);
        // well inside the length a socket's path may have
        QVERIFY(name.toUtf8().size() < 100);
    }

    // The second start (here on this thread) hands the path to the running
    // program (its server on a thread of its own) and learns it was taken.
    void runningProgramTakesTheFile() {
        const QString name = runtime.filePath(QStringLiteral("running.socket"));
        RunningProgram running(name);
        QVERIFY(running.listening);

        const fs::path file = "/home/μηχανικός/Κτίριο Α.sht";
        QVERIFY(HandOverToRunning(name, file));
        QTRY_COMPARE(running.given.size(), 1);
        QCOMPARE(running.given[0], file);
        // a second start after it is served the same way
        const fs::path next = "/home/μηχανικός/Κτίριο Β.sht";
        QVERIFY(HandOverToRunning(name, next));
        QTRY_COMPARE(running.given.size(), 2);
        QCOMPARE(running.given[1], next);
    }

    // Only the user reaches the socket: the file is theirs alone from the
    // moment it exists (made in a private folder and moved in), nothing of
    // the making is left beside it, and it goes when the program ends.
    void socketIsTheUsersAlone() {
        const QString name = runtime.filePath(QStringLiteral("private.socket"));
        const QStringList before =
            QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        {
            HandOverServer server;
            QVERIFY(server.listen(name));
            const mode_t mode = ModeOf(name);
            QVERIFY(S_ISSOCK(mode));
            QCOMPARE(mode & 07777, mode_t(S_IRUSR | S_IWUSR));
            QStringList now = QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            now.removeOne(QStringLiteral("private.socket"));
            QCOMPARE(now, before);
        }
        QVERIFY(!QFile::exists(name));
    }

    // Nothing listening (the program ended, or was killed and left its
    // socket): not handed over, and at once.
    void noRunningProgramTakesNothing() {
        QVERIFY(!HandOverToRunning(runtime.filePath(QStringLiteral("nobody.socket")), "/a.sht"));
        const QString left = runtime.filePath(QStringLiteral("left.socket"));
        std::ofstream(left.toStdString()) << "";
        QVERIFY(!HandOverToRunning(left, "/a.sht"));
        QVERIFY(!HandOverToRunning(QString(), "/a.sht"));
        // the next program on the folder takes the place of the one left
        HandOverServer server;
        QVERIFY(server.listen(left));
    }

    // A program killed on its folder leaves a real socket nobody listens
    // on: a second start is told so at once, and the next program on the
    // folder replaces it and takes files through it.
    void aDeadProgramsSocketIsReplaced() {
        const QString name = runtime.filePath(QStringLiteral("dead.socket"));
        { OwnListener dead(name, 1); }
        QVERIFY(S_ISSOCK(ModeOf(name)));
        QVERIFY(!HandOverToRunning(name, "/a.sht"));

        RunningProgram running(name);
        QVERIFY(running.listening);
        QCOMPARE(ModeOf(name) & 07777, mode_t(S_IRUSR | S_IWUSR));
        QVERIFY(HandOverToRunning(name, "/a.sht"));
        QTRY_COMPARE(running.given, QList<fs::path>{"/a.sht"});
    }

    // A listener that is not a running program that takes files: the
    // second start gives up (connecting, or waiting for the answer) and
    // says it was not handed over.
    void aListenerThatDoesNotAnswerTakesNothing() {
        struct Case {
            const char *what;
            int backlog;
            std::function<void(const OwnListener &)> behave; // on a thread of its own
        };
        const Case cases[] = {
            {"never takes the connection", 8, nullptr},
            {"its queue is full", 0, nullptr},
            {"closes without an answer", 8, [](const OwnListener &l) { ::close(l.acceptMessage()); }},
            {"answers no", 8,
             [](const OwnListener &l) {
                 const int peer = l.acceptMessage();
                 (void)::send(peer, "n", 1, MSG_NOSIGNAL);
                 ::close(peer);
             }},
        };
        const SigpipeEnds sigpipe;
        for (const Case &c : cases) {
            const QString name = runtime.filePath(QStringLiteral("mute.socket"));
            QFile::remove(name);
            OwnListener listener(name, c.backlog);
            QVERIFY2(listener.fd >= 0, c.what);
            int filler = -1;
            if (c.backlog == 0) { // one connection waits in the queue: the queue is full
                filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const QByteArray path = QFile::encodeName(name);
                std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
                QVERIFY2(::connect(filler, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0,
                         c.what);
            }
            std::thread other;
            if (c.behave)
                other = std::thread(c.behave, std::cref(listener));
            QVERIFY2(!HandOverToRunning(name, "/a.sht"), c.what);
            if (other.joinable())
                other.join();
            if (filler >= 0)
                ::close(filler);
        }
    }

    // A message that is no path gets no answer and opens nothing.
    void aWrongMessageIsDropped() {
        const QString name = runtime.filePath(QStringLiteral("wrong.socket"));
        HandOverServer server;
        QVERIFY(server.listen(name));
        int given = 0;
        connect(&server, &HandOverServer::fileGiven, this, [&given] { ++given; });
        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(5000));
        client.write(QByteArray("Κτίριο.sht\0", 17));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(client.readAll(), QByteArray());
        QCOMPARE(given, 0);
    }

    // Senders that break off or send what is no path: each connection is
    // closed without an answer and opens nothing (a sender gone before its
    // answer raises no SIGPIPE, which would end the program), no socket is
    // left open, and the next sender is served.
    void brokenSendersLeaveTheProgramWell() {
        const QString name = runtime.filePath(QStringLiteral("broken.socket"));
        HandOverServer server;
        QVERIFY(server.listen(name));
        QList<fs::path> given;
        connect(&server, &HandOverServer::fileGiven, this, [&given](const fs::path &f) { given << f; });
        const int open = OpenFiles();

        struct Case {
            const char *what;
            QByteArray sent;
            bool leaves; // the sender closes at once instead of waiting for the end
        };
        const Case cases[] = {
            {"a relative path", QByteArray("Κτίριο.sht\0", 17), false},
            {"only a NUL", QByteArray(1, '\0'), false},
            {"longer than any path", "/" + QByteArray(kHandOverMessageLimit + 100, 'a'), false},
            {"a path without its end", QByteArray("/a/Κτίριο.sht"), true},
            {"nothing at all", QByteArray(), true},
            {"a whole path, not waiting for the answer", HandOverMessage("/a/Κτίριο.sht"), true},
        };
        for (const Case &c : cases) {
            QLocalSocket client;
            const SigpipeEnds sigpipe;
            client.connectToServer(name);
            QVERIFY2(client.waitForConnected(5000), c.what);
            client.write(c.sent);
            client.flush(); // what does not go at once goes from the event loop
            if (c.leaves) {
                client.abort();
                QTRY_COMPARE_WITH_TIMEOUT(OpenFiles(), open, 30000);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
                QVERIFY2(client.readAll().isEmpty(), c.what);
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(given, QList<fs::path>());
        QTRY_COMPARE(OpenFiles(), open);

        // the program still takes files, over Qt's own local socket too
        {
            QLocalSocket client;
            client.connectToServer(name);
            QVERIFY(client.waitForConnected(5000));
            client.write(HandOverMessage("/a/Κτίριο.sht"));
            QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
            QCOMPARE(client.readAll(), QByteArray("y"));
            QCOMPARE(given, QList<fs::path>{"/a/Κτίριο.sht"});
        }
        QTRY_COMPARE(OpenFiles(), open);
    }

    // A program that ends leaves the socket of the program that took the
    // folder's name after it: double-clicks go on reaching the later one.
    void anEndingProgramLeavesTheSocketOfTheNext() {
        const QString name = runtime.filePath(QStringLiteral("next.socket"));
        auto ending = std::make_unique<HandOverServer>();
        QVERIFY(ending->listen(name));
        RunningProgram next(name);
        QVERIFY(next.listening);
        ending.reset();
        QVERIFY(S_ISSOCK(ModeOf(name)));
        QVERIFY(HandOverToRunning(name, "/a.sht"));
        QTRY_COMPARE(next.given, QList<fs::path>{"/a.sht"});
    }

    // A sender that does not send its path in time is let go, whatever it
    // sent: its connection is closed without an answer and opens nothing.
    // One that sent its path in time is not touched when its time is up.
    void aSenderOutOfTimeIsLetGo() {
        const QString name = runtime.filePath(QStringLiteral("idle.socket"));
        HandOverServer server;
        QList<std::function<void()>> timeUp;
        server.setWaitsForTest([&timeUp](HandOverServer::Wait wait, std::function<void()> due) {
            QCOMPARE(wait, HandOverServer::Wait::SenderTime);
            timeUp << due;
        });
        QVERIFY(server.listen(name));
        QList<fs::path> given;
        connect(&server, &HandOverServer::fileGiven, this, [&given](const fs::path &f) { given << f; });
        const int open = OpenFiles();

        for (const QByteArray &sent : {QByteArray(), QByteArray("/a/Κτίρ")}) {
            QLocalSocket client;
            client.connectToServer(name);
            QVERIFY(client.waitForConnected(5000));
            client.write(sent);
            client.flush();
            QTRY_COMPARE(server.connections(), 1);
            QCOMPARE(timeUp.size(), 1);
            QCoreApplication::processEvents();
            QCOMPARE(client.state(), QLocalSocket::ConnectedState); // kept until its time is up
            timeUp.takeFirst()();
            QCOMPARE(server.connections(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
            QCOMPARE(client.readAll(), QByteArray());
        }
        QTRY_COMPARE(OpenFiles(), open);

        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(5000));
        client.write(HandOverMessage("/a/Κτίριο.sht"));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(client.readAll(), QByteArray("y"));
        QCOMPARE(timeUp.size(), 1);
        timeUp.takeFirst()(); // its connection is gone: nothing happens
        QCOMPARE(server.connections(), 0);
        QCOMPARE(given, QList<fs::path>{"/a/Κτίριο.sht"});
    }

    // Only a few senders are held at once: the rest wait in the socket's
    // queue, are not taken while the held ones stay, and are served once
    // those are done.
    void onlyAFewSendersAreHeldAtOnce() {
        const QString name = runtime.filePath(QStringLiteral("many.socket"));
        HandOverServer server;
        QList<std::function<void()>> timeUp;
        server.setWaitsForTest([&timeUp](HandOverServer::Wait, std::function<void()> due) { timeUp << due; });
        QVERIFY(server.listen(name));
        QList<fs::path> given;
        connect(&server, &HandOverServer::fileGiven, this, [&given](const fs::path &f) { given << f; });

        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < HandOverServer::kConnectionLimit + 2; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(name);
            QVERIFY(silent.back()->waitForConnected(5000));
        }
        QTRY_COMPARE(server.connections(), HandOverServer::kConnectionLimit);
        QLocalSocket sender;
        sender.connectToServer(name);
        QVERIFY(sender.waitForConnected(5000));
        sender.write(HandOverMessage("/a/Κτίριο.sht"));
        sender.flush();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(server.connections(), HandOverServer::kConnectionLimit);
        QCOMPARE(timeUp.size(), HandOverServer::kConnectionLimit);
        QCOMPARE(given, QList<fs::path>());

        // the time of those held is up: the two silent ones left in the
        // queue are taken, then the sender, served at once
        for (int i = 0; i < HandOverServer::kConnectionLimit; ++i)
            timeUp.takeFirst()();
        QTRY_COMPARE(given, QList<fs::path>{"/a/Κτίριο.sht"});
        QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(sender.readAll(), QByteArray("y"));
        QCOMPARE(server.connections(), 2);
    }

    // A program out of file descriptors cannot take a sender: it pauses
    // taking senders (rather than be called again at once for ever, or stop
    // listening for good), keeps its socket, and takes the waiting sender
    // once the pause is over.
    void aProgramOutOfDescriptorsPausesTakingSenders() {
        const QString name = runtime.filePath(QStringLiteral("full.socket"));
        HandOverServer server;
        QList<std::function<void()>> pauses;
        server.setWaitsForTest([&pauses](HandOverServer::Wait wait, std::function<void()> due) {
            if (wait == HandOverServer::Wait::AcceptPause)
                pauses << due;
        });
        QVERIFY(server.listen(name));
        QList<fs::path> given;
        connect(&server, &HandOverServer::fileGiven, this, [&given](const fs::path &f) { given << f; });
        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(5000));
        client.write(HandOverMessage("/a.sht"));
        client.flush();
        {
            // no descriptor left for the connection waiting to be taken
            rlimit before{};
            QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
            const int lowestFree = ::dup(0);
            QVERIFY(lowestFree >= 0);
            ::close(lowestFree);
            rlimit none = before;
            none.rlim_cur = static_cast<rlim_t>(lowestFree);
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &none) == 0);
            const bool paused = QTest::qWaitFor([&] { return !pauses.isEmpty(); }, 30000);
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            ::setrlimit(RLIMIT_NOFILE, &before);
            QVERIFY(paused);
        }
        QCOMPARE(pauses.size(), 1);
        QVERIFY(S_ISSOCK(ModeOf(name)));
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);
        QCOMPARE(given, QList<fs::path>());

        pauses.takeFirst()();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(client.readAll(), QByteArray("y"));
        QCOMPARE(given, QList<fs::path>{"/a.sht"});
    }
};

QTEST_MAIN(TstHandOver)
#include "tst_handover.moc"
