// A file handed from a second start to the running program: the message,
// the socket's name, and the two sides talking over a real local socket.
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "platform/handover.h"

using namespace tervan;
namespace fs = std::filesystem;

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
        QThread running;
        auto *server = new HandOverServer;
        server->moveToThread(&running);
        connect(&running, &QThread::finished, server, &QObject::deleteLater);
        QList<fs::path> given;
        connect(server, &HandOverServer::fileGiven, this, [&given](const fs::path &f) { given << f; });
        running.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [&] { listening = server->listen(name); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        const fs::path file = "/home/μηχανικός/Κτίριο Α.sht";
        QVERIFY(HandOverToRunning(name, file));
        QTRY_COMPARE(given.size(), 1);
        QCOMPARE(given[0], file);
        running.quit();
        running.wait();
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
};

QTEST_MAIN(TstHandOver)
#include "tst_handover.moc"
