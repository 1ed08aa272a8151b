#include "agent/main/ClickToDialClient.h"

#include "agent/main/ClickToDialServer.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace {
constexpr int kHandOverWaitMs = 3000;
// How long a server on its way is waited for, and how often it is tried.
constexpr qint64 kServerComingMs = 10000;
constexpr unsigned long kRetryPauseMs = 50;
}

ClickToDialClient::ClickToDialClient(const QString& path)
    : m_path(path.isEmpty() ? ClickToDialServer::SocketPath() : path)
{
}

bool ClickToDialClient::send(const SchemeCommands::ISchemeCommandRef& command, const std::function<bool()>& serverComing)
{
    if (!command)
        return false;
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(m_path, QIODevice::ReadWrite);
        if (socket.waitForConnected(kHandOverWaitMs))
            break;
        m_lastError = socket.errorString();
        const bool notThereYet = socket.error() == QLocalSocket::ServerNotFoundError ||
                                 socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!notThereYet || !serverComing || waited.elapsed() >= kServerComingMs || !serverComing())
            return false;
        socket.abort();
        QThread::msleep(kRetryPauseMs);
    }
    socket.write(command->toXml().toUtf8());
    socket.waitForBytesWritten(kHandOverWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kHandOverWaitMs);
    return true;
}
