#include "agent/main/ProgramSchemeSupport.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/ClickToDialServer.h"
#include "agent/main/SchemeCommands.h"

std::unique_ptr<QObject> ProgramSchemeSupport::createCommandServer(CWEQAdaptor& bridge)
{
    auto link = std::make_unique<QObject>();
    link->setObjectName("command server link");
    if (m_server) {
        // What received the commands during the start-up no longer does.
        QObject::disconnect(m_server, &ClickToDialServer::command, nullptr, nullptr);
        QObject::connect(m_server, &ClickToDialServer::command, link.get(),
                         [&bridge](const SchemeCommands::ISchemeCommandRef& command) { bridge.onCommandReceived(command); });
    }
    return link;
}

SchemeCommands::ISchemeCommandRef ProgramSchemeSupport::createClickToDialCommand(const QString& number)
{
    return std::make_shared<SchemeCommands::CClickToDialCommand>(number);
}
