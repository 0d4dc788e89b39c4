// A file opened from the file manager while the program already runs on its
// folder: the second start hands the file's path to the running program and
// ends; the running program brings its window forward and opens the file as
// one given on its command line.
//
// The running program listens on a local (AF_UNIX stream) socket in the
// user's runtime folder (only the user can reach it), named after the
// program and its program folder.  The message is the file's absolute path and a NUL byte;
// the running program answers one byte once it has taken the path.  Nothing
// else crosses: the running program checks the path as any given file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace tervan {

// The socket of `program` on `folder` (a full path in the user's runtime
// folder); empty when the user has no runtime folder of their own.
QString HandOverSocketName(const QString &program, const std::filesystem::path &folder);

// The message that hands `file` over (its absolute path and a NUL), and the
// path read back from a whole message: nothing for a message that is not
// one absolute path.
QByteArray HandOverMessage(const std::filesystem::path &file);
std::optional<std::filesystem::path> ReadHandOverMessage(const QByteArray &message);
// The longest message a receiver reads (a path and its NUL).
inline constexpr int kHandOverMessageLimit = 64 * 1024;

// Hands `file` to the program listening on `socketName`: true once it took
// the path.  False when nothing listens there (a program that ended without
// removing its socket) or it does not answer within a few seconds.
bool HandOverToRunning(const QString &socketName, const std::filesystem::path &file);

// The running program's side: listens on `socketName` and gives each path
// handed over by `fileGiven`, after answering the sender.
//
// A sender that has not sent its path within a few seconds is let go, and
// only a few senders are held at once: more wait in the socket's queue
// until one is done.  Out of file descriptors, the program pauses taking
// senders for a moment and goes on listening.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    // The senders held at once.
    static constexpr int kConnectionLimit = 8;

    // What waits a while: a sender's time to send its path, and the pause
    // in taking senders when the program is out of descriptors.
    enum class Wait { SenderTime, AcceptPause };
    // Arms a wait: `due` is to be called once it is over (it does nothing
    // once what it waits for is gone).
    using WaitArm = std::function<void(Wait, std::function<void()> due)>;

    explicit HandOverServer(QObject *parent = nullptr);
    ~HandOverServer() override;
    // Takes the socket name (a socket left by an earlier run on the same
    // folder is removed: the caller holds the folder).  False when it
    // cannot listen; the program then runs without taking files.
    bool listen(const QString &socketName);

    // The senders held now.
    int connections() const { return connections_; }

    // The tests' stand-in for the program's timers: each wait is armed
    // through `arm`, and is over when the test says so.
    void setWaitsForTest(WaitArm arm);

signals:
    void fileGiven(const std::filesystem::path &file);

private:
    friend class HandOverConnection;
    void takeConnections();
    void connectionEnded();
    void resumeTaking();
    void stopListening();
    void arm(Wait wait, QObject *owner, std::function<void()> due);
    int listener_ = -1;
    QSocketNotifier *listening_ = nullptr;
    int connections_ = 0;
    bool paused_ = false; // out of descriptors: waiting before the next try
    WaitArm waitsForTest_;
    // the socket file this server made, to remove only that one at its end
    QByteArray socketFile_;
    unsigned long long socketDevice_ = 0, socketInode_ = 0;
};

// Brings `window` forward and, once it has become active (or after a moment
// when the window manager does not make it so), opens each handed-over file
// from the event loop with `open` (which asks what the window asks of
// a file given on the command line).  While a dialog of the program is open
// the file is not opened: the user is told to close that first.
void OpenHandedOverFiles(HandOverServer &server, QWidget *window,
                         std::function<void(const std::filesystem::path &)> open);

} // namespace tervan
