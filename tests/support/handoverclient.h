// The second start's side of a hand-over, for the window tests: the file's
// message sent to the running window's socket, and the answer it got (empty
// when none came).
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QTest>
#include <filesystem>

#include "platform/handover.h"

namespace tervan::test {

inline QByteArray HandOverAsASecondStart(const QString &socket, const std::filesystem::path &file) {
    QLocalSocket client;
    client.connectToServer(socket);
    if (!client.waitForConnected(30000))
        return {};
    client.write(HandOverMessage(file));
    client.flush();
    const bool ended = QTest::qWaitFor(
        [&client] { return client.bytesAvailable() > 0 || client.state() != QLocalSocket::ConnectedState; },
        60000);
    return ended ? client.readAll() : QByteArray();
}

} // namespace tervan::test
