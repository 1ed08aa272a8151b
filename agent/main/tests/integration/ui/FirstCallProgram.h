#pragma once
// The program's own start-up in this process for the first call's tests:
// the station's server of the peers on the command line, the staged
// installation, and the test's steps in place of the event loop or in the
// program's own, with the full-window UI manager the start-up made; and the
// client's log lines.
#include "agent/main/tests/integration/ui/FirstCallPeers.h"

#include "agent/main/AgentMain.h"
#include "agent/ui/managers/UIManager.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FirstCallTest {

// agent_main's result with the program's options after its name;
// `manager` is set before `eventLoop` runs in place of the program's;
// `adjust` changes the program's other seams first (e.g. to drive the
// first-run wizard in its own modal loop).
inline int RunProgramWith(const std::vector<std::string>& options, UIManager*& manager,
                          const std::function<int()>& eventLoop, const std::function<void(StartupSeams&)>& adjust = {})
{
    StartupSeams seams = StartupSeams::Program();
    if (adjust)
        adjust(seams);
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

// The program's own event loop with the steps in it: they run once the
// loop runs, and the loop goes on until the program quits (the steps' last
// act); `loopResult` is what the loop returned. When the steps failed the
// program is quit without asking; when it has not ended within `boundMs`
// of its start (steps stuck in a box's own event loop, or a quit that does
// not end it) every event loop is ended and the loop returns 1.
inline std::function<int()> LoopRunning(const std::function<void()>& steps, UIManager*& manager, int& loopResult,
                                        int boundMs)
{
    return [&steps, &manager, &loopResult, boundMs] {
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end in time";
            QApplication::exit(1);
        });
        stuck.start(boundMs);
        QTimer start;
        start.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout, [&] {
            steps();
            if (::testing::Test::HasFailure() && manager)
                manager->onQuit(true);
        });
        start.start(0);
        loopResult = QApplication::exec();
        return loopResult;
    };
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
