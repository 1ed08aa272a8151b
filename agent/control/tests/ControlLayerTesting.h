#pragma once
// The fixture of the control layer's tests: a data folder of the program's
// own, the core adaptor over a core of the test's own, the recording
// controllers, and a UI signal hub whose error and progress messages are
// kept.
#include "RecordingControllers.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "testing/CoreDouble.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <string>

namespace ControlTest {

// Every line the program logged so far in the data folder.
inline std::string LogText(const QString& home)
{
    std::string text;
    const QDir logs(home + "/logs");
    for (const QString& name : logs.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll().toStdString();
    }
    return text;
}

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class MessagesUIManager : public BaseUIManager {
public:
    void onLoginModeChanged(int) override {}
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject*, const char*, QWidget*,
                            bool modality, bool single) override
    {
        messages.push_back(Call("onShowErrorMessage", {caption, N(type), B(modality), B(single)}));
    }
    void onShowProgress(const QString& caption, const QObject*, const char*) override
    {
        messages.push_back(Call("onShowProgress", {caption}));
    }
    void onSetTableModel(int listId, QAbstractItemModel* model) override { tableModels.emplace_back(listId, model); }
    Calls messages;
    std::vector<std::pair<int, QAbstractItemModel*>> tableModels;
};

class ControlLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static TempDir home;
        static ScopedEnv homeEnv("QELTO_AGENT_HOME", home.Path().c_str());
        s_home = QString::fromStdString(home.Path());
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        const auto log = trc::CWEQLogger::Instance();
        log->SetAsynchronous(false);
        log->SetConsoleEcho(false);
        RegisterUiMetaTypes();
    }
    void SetUp() override
    {
        QDir(s_home + "/db").removeRecursively();
        QDir().mkpath(s_home + "/db");
        WEQAControlLayer::SetComponents(&components);
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
    }
    void TearDown() override
    {
        control.reset();
        CClientPlatformAdaptor::Shutdown();
        WEQAControlLayer::SetComponents(nullptr);
        WEQAUserInterfaceController::Destroy();
    }

    // The adaptor over the test's core; the core reports "started" unless
    // told to fail.
    void MakeCore(bool starts)
    {
        CClientPlatformAdaptor::Options options;
        options.core = std::make_unique<CoreDouble::TestCore>(core);
        options.startedWaitMs = 5000;
        if (starts)
            core->onStart = [] { CoreDouble::PostStartupStatus(L"started"); };
        else
            core->startResult = false;
        ASSERT_NE(CClientPlatformAdaptor::CreateInstance(std::move(options)), nullptr);
    }
    // A control layer after a successful init, its station logged in.
    RecordingExtensionController& Initialised()
    {
        MakeCore(true);
        control = std::make_unique<WEQAControlLayer>();
        EXPECT_EQ(control->init(hub), 0);
        control->m_stationState = 1;
        components.calls.clear();
        return *components.extension;
    }

    static inline QString s_home;
    std::shared_ptr<CoreDouble::CoreState> core = std::make_shared<CoreDouble::CoreState>();
    TestComponents components;
    MessagesUIManager ui;
    WEQAUserInterfaceController* hub = nullptr;
    std::unique_ptr<WEQAControlLayer> control;
};

// The same with screen pops on (697), so init makes the screen-pop
// controller.
class ScreenPopControlLayerTest : public ControlLayerTest {
protected:
    void SetUp() override
    {
        ControlLayerTest::SetUp();
        m_screenPops = std::make_unique<TestConfig::ScopedParameter>(697, 1); // ScreenPopEnabled
    }
    void TearDown() override
    {
        ControlLayerTest::TearDown();
        m_screenPops.reset();
    }

private:
    std::unique_ptr<TestConfig::ScopedParameter> m_screenPops;
};

} // namespace ControlTest
