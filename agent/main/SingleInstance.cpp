#include "agent/main/SingleInstance.h"

#include "agent/main/AgentMain.h"
#include "agent/main/ClickToDialClient.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/FileSafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <csignal>

namespace {
const char* const kInstanceTitle = "Qelto Agent";

bool lockHolderRuns()
{
    qint64 pid = 0;
    QString host;
    QString application;
    QLockFile lock(singleInstanceLockPath());
    return lock.getLockInfo(&pid, &host, &application) && pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
} // namespace

QString singleInstanceLockPath()
{
    return QDir(WEQConfigurationModule::DataFolder()).filePath("qelto-agent.lock");
}

std::unique_ptr<QLockFile> takeSingleInstanceLock()
{
    auto lock = std::make_unique<QLockFile>(singleInstanceLockPath());
    if (!lock->tryLock(0))
        return nullptr;
    // The lock file is made under the process's umask; like every other file
    // of the data folder it is the user's alone.
    WEQConfigurationModule::RestrictToOwner(singleInstanceLockPath());
    return lock;
}

int handOverToFirstInstance(const SchemeCommands::ISchemeCommandRef& command, const StartupSeams& seams,
                            const QString& socketPath)
{
    if (!command) {
        WEQ_TRACE().SetLevel(2) << "Another instance of Qelto Agent is already running!";
        seams.information(kInstanceTitle,
                          QCoreApplication::translate("main", "Another instance of Qelto Agent is already running.\n"));
        return 1;
    }
    // The first instance serves from right after it took the lock: while
    // its process runs, its socket is on its way.
    ClickToDialClient client(socketPath);
    if (client.send(command, lockHolderRuns))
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

void dropCommandBeforeStart(const SchemeCommands::ISchemeCommandRef& command)
{
    if (command && command->kind() == 0)
        WEQ_TRACE() << "Browser call - Agent is not logged in yet";
}
