#pragma once
// The first instance's server of the commands a second instance hands over
// ("tumk-call-server", a local socket in the user's private runtime folder,
// Utils::CIPCSocket's): one connection carries one command as the UTF-8
// bytes of its XML form, nothing else and no answer. A connection of
// another user is refused (closed at once, one ERR line). GUI thread only.
#include "agent/bridge/application/SchemeCommand.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>

class QLocalServer;

class ClickToDialServer : public QObject {
    Q_OBJECT
public:
    // The local socket of the fixed name; empty when the private folder
    // cannot be made.
    static QString SocketPath();

    // Listens at once, at SocketPath() unless given, after removing what a
    // crashed instance left there. A name that another live process serves
    // (it accepts a connection within 1 s) is left to it: one ERR line.
    // When it cannot listen, lastError says why and the object does nothing.
    explicit ClickToDialServer(const QString& path = SocketPath());
    ~ClickToDialServer() override;

    bool isListening() const { return m_server != nullptr; }
    QString lastError() const { return m_lastError; }

signals:
    // One per received text; empty when no command could be made of it.
    void command(SchemeCommands::ISchemeCommandRef command);
    void socketError(QLocalSocket::LocalSocketError error);

private slots:
    void onClientConnected();
    // Each notification is taken as one complete text.
    void onSocketReadyRead();
    void onSocketError(QLocalSocket::LocalSocketError error);

private:
    QString m_path;
    QLocalServer* m_server = nullptr;
    QString m_lastError;
};
