#include "agent/main/SingleInstance.h"

#include "agent/main/AgentMain.h"
#include "agent/main/ClickToDialClient.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const char* const kInstanceTitle = "Qelto Agent";
}

QString singleInstanceLockPath()
{
    return QDir(WEQConfigurationModule::DataFolder()).filePath("qelto-agent.lock");
}

int handOverToFirstInstance(const SchemeCommands::ISchemeCommandRef& command, const StartupSeams& seams)
{
    if (!command) {
        WEQ_TRACE().SetLevel(2) << "Another instance of Qelto Agent is already running!";
        seams.information(kInstanceTitle,
                          QCoreApplication::translate("main", "Another instance of Qelto Agent is already running.\n"));
        return 1;
    }
    ClickToDialClient client;
    if (client.send(command))
        return 0;
    if (command->kind() != 0) {
        WEQ_TRACE().SetLevel(2) << "Couldn't send scheme command message to another instance of Qelto Agent: Command ID = "
                                << command->kind();
        return 0;
    }
    const QString text =
        QCoreApplication::translate("main", "Couldn't send call message to another instance of Qelto Agent") +
        client.lastError();
    WEQ_TRACE().SetLevel(2) << text;
    seams.information(kInstanceTitle, text);
    return 0;
}
