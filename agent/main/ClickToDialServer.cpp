#include "agent/main/ClickToDialServer.h"

#include "agent/main/SchemeCommands.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/base/TextConversion.h"
#include "core/net/IPCSocket.h"

#include <QLocalServer>

namespace {

// How long a probe of the name waits for the process that may serve it.
constexpr int kProbeMs = 1000;

// A live process accepts a connection at the name (the probe carries no
// text, so it is no command there).
bool ServedByAnotherProcess(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool served = probe.waitForConnected(kProbeMs);
    probe.abort();
    return served;
}

} // namespace

QString ClickToDialServer::SocketPath()
{
    return QString::fromUtf8(Utils::CIPCSocket::GetSocketPath(L"tumk-call-server").GetString());
}

ClickToDialServer::ClickToDialServer(const QString& path) : m_path(path), m_server(new QLocalServer(this))
{
    // What a crashed instance left is removed; a name another process
    // serves is never taken from it.
    if (!m_path.isEmpty() && ServedByAnotherProcess(m_path)) {
        m_lastError =
            tr("Unable to start local call server: %1").arg(QStringLiteral("another process serves ") + m_path);
        WEQ_TRACE().SetLevel(3) << m_lastError;
    } else if (!m_path.isEmpty()) {
        QLocalServer::removeServer(m_path);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (m_server->listen(m_path)) {
            connect(m_server, &QLocalServer::newConnection, this, &ClickToDialServer::onClientConnected);
            return;
        }
        m_lastError = tr("Unable to start local call server: %1").arg(m_server->errorString());
    } else {
        m_lastError = tr("Unable to start local call server: %1").arg("no private folder for the socket");
    }
    delete m_server;
    m_server = nullptr;
}

ClickToDialServer::~ClickToDialServer()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    QLocalServer::removeServer(m_path);
}

void ClickToDialServer::onClientConnected()
{
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        int peerUid = -1;
        int peerPid = -1;
        if (!Utils::CIPCSocket::IsPeerOfThisUser(int(connection->socketDescriptor()), peerUid, peerPid)) {
            WEQ_TRACE().SetLevel(3) << "Refused a command connection of user " << peerUid << " (process "
                                    << peerPid << ")";
            connection->abort();
            connection->deleteLater();
            continue;
        }
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, &ClickToDialServer::onSocketReadyRead);
        connect(connection, &QLocalSocket::errorOccurred, this, &ClickToDialServer::onSocketError);
    }
}

void ClickToDialServer::onSocketReadyRead()
{
    auto* connection = qobject_cast<QLocalSocket*>(sender());
    if (!connection)
        return;
    const QString text = QString::fromUtf8(connection->readAll());
    SchemeCommands::ISchemeCommandRef received = SchemeCommands::createCommandFromXml(text);
    m_lastError = m_server ? m_server->errorString() : QString();
    emit command(received);
}

void ClickToDialServer::onSocketError(QLocalSocket::LocalSocketError error)
{
    if (auto* connection = qobject_cast<QLocalSocket*>(sender()))
        WEQ_TRACE() << connection->errorString();
    emit socketError(error);
}
