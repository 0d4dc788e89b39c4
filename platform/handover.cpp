#include "platform/handover.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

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

namespace {

using Clock = std::chrono::steady_clock;

// The socket address of `path`; nothing when the path does not fit in one.
std::optional<sockaddr_un> SocketAddress(const QByteArray &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.contains('\0') || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return address;
}

// A file descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The milliseconds left until `deadline`, for poll (never negative).
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or `deadline` passes: false on the
// deadline or an error of poll itself.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, MillisecondsLeft(deadline));
        if (n > 0)
            return true; // also on an error or a hang-up: the next call tells
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Connects the blocking `fd` to `address`, waiting at most until `deadline`
// (for a program too busy to take its queue of connections).
bool ConnectBy(int fd, const sockaddr_un &address, Clock::time_point deadline) {
    for (;;) {
        const int ms = MillisecondsLeft(deadline);
        if (ms <= 0)
            return false;
        const timeval wait{ms / 1000, (ms % 1000) * 1000};
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return true;
        if (errno == EISCONN)
            return true; // connected by the call a signal interrupted
        if (errno != EINTR)
            return false; // nothing listens (ENOENT, ECONNREFUSED), or it stayed busy (EAGAIN)
    }
}

} // namespace

bool HandOverToRunning(const QString &socketName, const fs::path &file) {
    if (socketName.isEmpty())
        return false;
    const auto address = SocketAddress(QFile::encodeName(socketName));
    if (!address)
        return false;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return false;
    if (!ConnectBy(socket.get(), *address, Clock::now() + std::chrono::milliseconds(kConnectMs)))
        return false;
    const int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return false;

    const QByteArray message = HandOverMessage(file);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(socket.get(), message.constData() + sent,
                                 static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socket.get(), POLLOUT, deadline))
            continue;
        return false; // the running program went away, or takes nothing
    }

    deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(socket.get(), &answer, 1, 0);
        if (n == 1)
            return answer == kTaken;
        if (n == 0)
            return false; // closed without an answer: the path was refused
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socket.get(), POLLIN, deadline))
            continue;
        return false;
    }
}

namespace {

// How long a sender is given to send its path (it sends it at once when it
// has connected), and how long the program pauses taking senders when it is
// out of descriptors.
constexpr int kSenderTimeMs = 3000;
constexpr int kAcceptPauseMs = 1000;

} // namespace

// One sender's connection on the running program's side: reads the message,
// answers, and ends itself (closing its socket) when the talk is over or the
// sender's time is up.
class HandOverConnection : public QObject {
public:
    HandOverConnection(int fd, HandOverServer *server)
        : QObject(server), server_(server), socket_(fd),
          readable_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        connect(readable_, &QSocketNotifier::activated, this, &HandOverConnection::read);
        server->arm(HandOverServer::Wait::SenderTime, this, [this] { end(); });
    }

private:
    void read() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(socket_.get(), chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return; // the rest comes with the next notice
            if (n <= 0) {
                end(); // the sender went away (or its socket failed) before its message ended
                return;
            }
            message_.append(chunk, n);
            const qsizetype nul = message_.indexOf('\0');
            if (nul >= 0) {
                take(message_.left(nul + 1));
                return;
            }
            if (message_.size() >= kHandOverMessageLimit) {
                end(); // no path is that long
                return;
            }
        }
    }

    void take(const QByteArray &message) {
        const auto file = ReadHandOverMessage(message);
        if (!file) {
            end(); // closed without an answer
            return;
        }
        // answered first: the sender does not wait on the questions the
        // opening asks.  A sender gone before its answer has not learnt that
        // its file was taken, and tells its user so: the file is not opened.
        const char answer = kTaken;
        ssize_t n;
        do {
            n = ::send(socket_.get(), &answer, 1, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        HandOverServer *server = server_;
        end();
        if (n == 1)
            emit server->fileGiven(*file);
    }

    // Closes the socket at once and leaves the object to the event loop
    // (this may run inside the notifier's own signal).  Once only.
    void end() {
        if (socket_.get() < 0)
            return;
        readable_->setEnabled(false);
        ::close(socket_.release());
        deleteLater();
        server_->connectionEnded();
    }

    HandOverServer *server_;
    Descriptor socket_;
    QSocketNotifier *readable_;
    QByteArray message_;
};

HandOverServer::HandOverServer(QObject *parent) : QObject(parent) {}

HandOverServer::~HandOverServer() {
    stopListening();
}

void HandOverServer::setWaitsForTest(WaitArm arm) {
    waitsForTest_ = std::move(arm);
}

void HandOverServer::arm(Wait wait, QObject *owner, std::function<void()> due) {
    const QPointer<QObject> alive(owner);
    auto guarded = [alive, due = std::move(due)] {
        if (alive)
            due();
    };
    if (waitsForTest_) {
        waitsForTest_(wait, std::move(guarded));
        return;
    }
    QTimer::singleShot(wait == Wait::SenderTime ? kSenderTimeMs : kAcceptPauseMs, owner, std::move(guarded));
}

void HandOverServer::stopListening() {
    if (listener_ < 0)
        return;
    listening_->setEnabled(false);
    delete listening_;
    listening_ = nullptr;
    ::close(std::exchange(listener_, -1));
    // the socket file goes with it, unless another program has taken the name since
    struct stat file {};
    if (::lstat(socketFile_.constData(), &file) == 0 && file.st_dev == socketDevice_ &&
        file.st_ino == socketInode_)
        ::unlink(socketFile_.constData());
    socketFile_.clear();
}

bool HandOverServer::listen(const QString &socketName) {
    stopListening();
    if (socketName.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(socketName);
    const auto address = SocketAddress(path);
    if (!address)
        return false;
    // The socket is made in a new folder of the user's alone beside it, given
    // owner-only access there, and then moved in place: nobody else can reach
    // it at any moment, and the move replaces a socket an earlier run on the
    // folder left behind.
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray privateFolder = (slash >= 0 ? path.left(slash + 1) : QByteArray()) + ".handover-XXXXXX";
    if (::mkdtemp(privateFolder.data()) == nullptr)
        return false;
    const QByteArray made = privateFolder + "/s";
    bool listening = false;
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    struct stat file {};
    if (const auto madeAddress = SocketAddress(made); madeAddress && listener.get() >= 0) {
        listening = ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&*madeAddress),
                           sizeof *madeAddress) == 0 &&
                    ::chmod(made.constData(), S_IRUSR | S_IWUSR) == 0 &&
                    ::listen(listener.get(), SOMAXCONN) == 0 && ::lstat(made.constData(), &file) == 0 &&
                    ::rename(made.constData(), path.constData()) == 0;
        if (!listening)
            ::unlink(made.constData());
    }
    ::rmdir(privateFolder.constData());
    if (!listening)
        return false;

    listener_ = listener.release();
    socketFile_ = path;
    socketDevice_ = file.st_dev;
    socketInode_ = file.st_ino;
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &HandOverServer::takeConnections);
    return true;
}

void HandOverServer::takeConnections() {
    while (listener_ >= 0 && !paused_ && connections_ < kConnectionLimit) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            ++connections_;
            new HandOverConnection(fd, this);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // out of descriptors or memory: the sender waits in the queue
            // (rather than the listener be called again at once for ever)
            // until a moment has passed or a connection has ended
            paused_ = true;
            arm(Wait::AcceptPause, this, [this] { resumeTaking(); });
            break;
        }
        break;
    }
    // at the limit the senders wait in the queue, not woken for
    if (listening_)
        listening_->setEnabled(!paused_ && connections_ < kConnectionLimit);
}

void HandOverServer::resumeTaking() {
    paused_ = false;
    takeConnections();
}

void HandOverServer::connectionEnded() {
    --connections_;
    // a descriptor came free: a pause for want of them is over
    paused_ = false;
    takeConnections();
}

namespace {

// How long a handed-over file waits for the window manager to make the
// window active, when it does not (it may refuse, or there is none).
constexpr int kActivationWaitMs = 1000;

void BringForward(QWidget *window) {
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

// Runs its work from the event loop once its window has become active (the
// window manager has brought it forward), or after a moment when it does
// not: a question asked before would come up while the window manager is
// still bringing the window forward.
class WhenActive : public QObject {
public:
    WhenActive(QWidget *window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        if (window->isActiveWindow()) {
            go();
            return;
        }
        window->installEventFilter(this);
        QTimer::singleShot(kActivationWaitMs, this, [this] { go(); });
    }

private:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::WindowActivate)
            go();
        return false;
    }

    void go() {
        if (!work_)
            return;
        parent()->removeEventFilter(this);
        QTimer::singleShot(0, parent(), std::exchange(work_, nullptr));
        deleteLater();
    }

    std::function<void()> work_;
};

// The user is in the middle of something (`dialog` is open): the file is
// not opened, and the user is told so.
void TellNotOpened(QWidget *dialog, const fs::path &file) {
    BringForward(dialog);
    ShowMessage(dialog, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                QStringLiteral("... Το αρχείο < %1 > ΔΕΝ ΑΝΟΙΧΤΗΚΕ ...\r"
                               "... Κλείστε πρώτα το παράθυρο που είναι ανοιχτό "
                               "και ανοίξτε το ξανά ...")
                    .arg(QString::fromStdString(file.filename().string())),
                MsgIcon::Information, MsgButtons::Ok);
}

} // namespace

void OpenHandedOverFiles(HandOverServer &server, QWidget *window,
                         std::function<void(const fs::path &)> open) {
    QObject::connect(&server, &HandOverServer::fileGiven, window, [window, open](const fs::path &file) {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            // told from the event loop, not inside the socket's signal
            QTimer::singleShot(0, dialog, [dialog, file] { TellNotOpened(dialog, file); });
            return;
        }
        BringForward(window);
        new WhenActive(window, [open, file] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                TellNotOpened(dialog, file); // opened meanwhile
                return;
            }
            open(file);
        });
    });
}

} // namespace tervan
