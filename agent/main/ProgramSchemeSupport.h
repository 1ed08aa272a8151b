#pragma once
// The program's URL-scheme parts for the application bridge: the
// ClickToDialServer, its commands connected to the bridge, and the
// click-to-dial command of a number.
#include "agent/bridge/application/SchemeCommandSupport.h"

class ProgramSchemeSupport : public ISchemeCommandSupport {
public:
    std::unique_ptr<QObject> createCommandServer(CWEQAdaptor& bridge) override;
    SchemeCommands::ISchemeCommandRef createClickToDialCommand(const QString& number) override;
};
