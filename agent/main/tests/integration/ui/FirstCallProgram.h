#pragma once
// The program's own start-up in this process for the first call's tests:
// the station's server of the peers on the command line, the staged
// installation, and the test's steps in place of the event loop, with the
// full-window UI manager the start-up made; and the client's log lines.
#include "agent/main/tests/integration/ui/FirstCallPeers.h"

#include "agent/main/AgentMain.h"
#include "agent/ui/managers/UIManager.h"

#include <QDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FirstCallTest {

// agent_main's result with the program's options after its name;
// `manager` is set before `eventLoop` runs in place of the program's.
inline int RunProgramWith(const std::vector<std::string>& options, UIManager*& manager,
                          const std::function<int()>& eventLoop)
{
    StartupSeams seams = StartupSeams::Program();
    seams.installFolder = QString::fromStdString(TestTree::BuildPath("stage"));
    seams.createUiManager = [&manager](int startMode) {
        std::unique_ptr<BaseUIManager> ui = createUiManagerForStartMode(startMode);
        manager = dynamic_cast<UIManager*>(ui.get());
        return ui;
    };
    seams.runEventLoop = eventLoop;
    std::vector<std::string> arguments{"qelto-agent"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return agent_main(static_cast<int>(arguments.size()), argv.data(), seams);
}

// agent_main's result with the station's server of the peers and the
// test's steps in place of the event loop; `manager` is set before
// `steps` run.
inline int RunProgramHere(const FirstCallPeers& peers, UIManager*& manager, const std::function<void()>& steps)
{
    return RunProgramWith(peers.StationArguments(), manager, [&steps] {
        steps();
        return 0;
    });
}

// Every line the client logged so far in its data folder.
inline std::string ClientLogs(const FirstCallHome& home)
{
    std::string text;
    const QDir logs(QString::fromStdString(home.Path() + "/logs"));
    for (const QString& name : logs.entryList({"*.txt"}, QDir::Files, QDir::Name))
        text += TestFiles::ReadFileText(logs.filePath(name).toStdString());
    return text;
}

} // namespace FirstCallTest
