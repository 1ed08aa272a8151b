#pragma once
// A second instance's hand-over of its command to the first: one
// connection to ClickToDialServer's socket, the UTF-8 bytes of the
// command's XML form, disconnect. Blocks for at most 3 s connecting (10 s
// while a server is on its way, see send) and 3 s writing; needs no event
// loop.
#include "agent/bridge/application/SchemeCommand.h"

#include <QObject>
#include <QString>

#include <functional>

class ClickToDialClient : public QObject {
    Q_OBJECT
public:
    // At ClickToDialServer::SocketPath() unless given.
    explicit ClickToDialClient(const QString& path = QString());

    // True when the command was written; false for an empty one (lastError
    // unchanged) or when no server answered (lastError: the socket's error).
    // While `serverComing` says a server is on its way (the first instance
    // holds its lock but may not listen yet), a socket not there yet is
    // tried again, for at most 10 s.
    bool send(const SchemeCommands::ISchemeCommandRef& command,
              const std::function<bool()>& serverComing = nullptr);
    QString lastError() const { return m_lastError; }

private:
    QString m_path;
    QString m_lastError;
};
