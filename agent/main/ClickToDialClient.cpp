#include "agent/main/ClickToDialClient.h"

#include "agent/main/ClickToDialServer.h"

#include <QLocalSocket>

namespace {
constexpr int kHandOverWaitMs = 3000;
}

ClickToDialClient::ClickToDialClient(const QString& path)
    : m_path(path.isEmpty() ? ClickToDialServer::SocketPath() : path)
{
}

bool ClickToDialClient::send(const SchemeCommands::ISchemeCommandRef& command)
{
    if (!command)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kHandOverWaitMs)) {
        m_lastError = socket.errorString();
        return false;
    }
    socket.write(command->toXml().toUtf8());
    socket.waitForBytesWritten(kHandOverWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kHandOverWaitMs);
    return true;
}
