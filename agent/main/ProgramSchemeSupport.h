#pragma once
// The program's URL-scheme parts for the application bridge: the commands
// of the ClickToDialServer that the entry started at the single-instance
// decision, connected to the bridge, and the click-to-dial command of a
// number.
#include "agent/bridge/application/SchemeCommandSupport.h"

class ClickToDialServer;

class ProgramSchemeSupport : public ISchemeCommandSupport {
public:
    // The entry's server (not owned; it outlives the bridge).
    void setCommandServer(ClickToDialServer* server) { m_server = server; }

    // The server's link to the bridge: from now on the server's commands
    // reach the bridge alone, until the link goes. Without a server the
    // link carries nothing.
    std::unique_ptr<QObject> createCommandServer(CWEQAdaptor& bridge) override;
    SchemeCommands::ISchemeCommandRef createClickToDialCommand(const QString& number) override;

private:
    ClickToDialServer* m_server = nullptr;
};
