#include "platform/handover.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include "platform/messagebox.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

// How long a second start waits for the running program: to connect, and
// for the answer (the running program answers from its event loop, also
// while one of its boxes is open).
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;
constexpr char kTaken = 'y';

} // namespace

QString HandOverSocketName(const QString &program, const fs::path &folder) {
    // the runtime folder is the user's own (made and checked 0700 by Qt)
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        canonical = folder;
    // one socket per program folder: the folder by a digest, so that the
    // name stays short whatever the folder's path
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(runtime).filePath(program + QLatin1Char('-') + QString::fromLatin1(digest) +
                                  QStringLiteral(".socket"));
}

QByteArray HandOverMessage(const fs::path &file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    QByteArray message = QByteArray::fromStdString((ec ? file : absolute).string());
    message.append('\0');
    return message;
}

std::optional<fs::path> ReadHandOverMessage(const QByteArray &message) {
    if (message.size() < 2 || message.size() > kHandOverMessageLimit || !message.endsWith('\0'))
        return std::nullopt;
    const QByteArray path = message.left(message.size() - 1);
    if (path.contains('\0'))
        return std::nullopt;
    fs::path file(path.toStdString());
    if (!file.is_absolute())
        return std::nullopt;
    return file;
}

bool HandOverToRunning(const QString &socketName, const fs::path &file) {
    if (socketName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(HandOverMessage(file));
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    QByteArray answer;
    while (answer.isEmpty()) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
        answer += socket.read(1);
    }
    return answer.front() == kTaken;
}

HandOverServer::HandOverServer(QObject *parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &HandOverServer::takeConnection);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen(const QString &socketName) {
    if (socketName.isEmpty())
        return false;
    QLocalServer::removeServer(socketName);
    return server_->listen(socketName);
}

void HandOverServer::takeConnection() {
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
            *message += socket->readAll();
            const qsizetype end = message->indexOf('\0');
            if (end < 0) {
                if (message->size() >= kHandOverMessageLimit)
                    socket->abort(); // no path is that long
                return;
            }
            const auto file = ReadHandOverMessage(message->left(end + 1));
            message->clear();
            socket->disconnect(this);
            if (!file) {
                socket->abort();
                return;
            }
            // answered first: the sender does not wait on the questions the
            // opening asks
            socket->write(QByteArray(1, kTaken));
            socket->flush();
            socket->disconnectFromServer();
            emit fileGiven(*file);
        });
    }
}

namespace {

void BringForward(QWidget *window) {
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace

void OpenHandedOverFiles(HandOverServer &server, QWidget *window,
                         std::function<void(const fs::path &)> open) {
    QObject::connect(&server, &HandOverServer::fileGiven, window, [window, open](const fs::path &file) {
        BringForward(window);
        // opened from the event loop, not inside the socket's signal
        QTimer::singleShot(0, window, [window, open, file] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                // the user is in the middle of something: the file waits for them
                BringForward(dialog);
                ShowMessage(dialog, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                            QStringLiteral("... Το αρχείο < %1 > ΔΕΝ ΑΝΟΙΧΤΗΚΕ ...\r"
                                           "... Κλείστε πρώτα το παράθυρο που είναι ανοιχτό "
                                           "και ανοίξτε το ξανά ...")
                                .arg(QString::fromStdString(file.filename().string())),
                            MsgIcon::Information, MsgButtons::Ok);
                return;
            }
            open(file);
        });
    });
}

} // namespace tervan
