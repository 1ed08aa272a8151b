#include "agent/main/ProgramSchemeSupport.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/ClickToDialServer.h"
#include "agent/main/SchemeCommands.h"

std::unique_ptr<QObject> ProgramSchemeSupport::createCommandServer(CWEQAdaptor& bridge)
{
    auto server = std::make_unique<ClickToDialServer>();
    QObject::connect(server.get(), &ClickToDialServer::command, &bridge, &CWEQAdaptor::onCommandReceived);
    return server;
}

SchemeCommands::ISchemeCommandRef ProgramSchemeSupport::createClickToDialCommand(const QString& number)
{
    return std::make_shared<SchemeCommands::CClickToDialCommand>(number);
}
