#pragma once
// The program's URL-scheme parts as the application bridge sees them: the
// command server it creates at its initialisation (its commands reach
// CWEQAdaptor::onCommandReceived) and the click-to-dial command of a
// number. The program registers them (CWEQAdaptor::SetSchemeCommandSupport);
// without them the bridge receives no commands from other processes.
#include "agent/bridge/application/SchemeCommand.h"

#include <QObject>
#include <QString>

#include <memory>

class CWEQAdaptor;

class ISchemeCommandSupport {
public:
    virtual ~ISchemeCommandSupport() = default;
    // The command server, or its link to the bridge: while it lives, the
    // commands of other processes reach the bridge's onCommandReceived;
    // owned by the bridge until it is destroyed.
    virtual std::unique_ptr<QObject> createCommandServer(CWEQAdaptor& bridge) = 0;
    virtual SchemeCommands::ISchemeCommandRef createClickToDialCommand(const QString& number) = 0;
};
