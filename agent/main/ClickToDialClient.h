#pragma once
// A second instance's hand-over of its command to the first: one
// connection to ClickToDialServer's socket, the UTF-8 bytes of the
// command's XML form, disconnect. Blocks for at most 3 s connecting and 3 s
// writing; needs no event loop.
#include "agent/bridge/application/SchemeCommand.h"

#include <QObject>
#include <QString>

class ClickToDialClient : public QObject {
    Q_OBJECT
public:
    // At ClickToDialServer::SocketPath() unless given.
    explicit ClickToDialClient(const QString& path = QString());

    // True when the command was written; false for an empty one (lastError
    // unchanged) or when no server answered (lastError: the socket's error).
    bool send(const SchemeCommands::ISchemeCommandRef& command);
    QString lastError() const { return m_lastError; }

private:
    QString m_path;
    QString m_lastError;
};
