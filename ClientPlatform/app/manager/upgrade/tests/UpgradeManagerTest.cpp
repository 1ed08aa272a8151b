// The upgrade step against a scripted upgrade adaptor: the order of the
// steps, the messages and log lines of each outcome, the progress records,
// and the staging folders removed after a failed kernel step.
#include "manager/upgrade/UpgradeManager.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ApplicationMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ScriptedUpgradeAdaptor : public Config::IUpgradeAdaptor {
public:
    bool application = false;
    bool kernel = false;
    int download = 0;
    int apply = 0;
    int kernelDownload = 0;
    int kernelApply = 0;
    std::vector<std::string> calls;
    Config::IUpgradeObserver* observer = nullptr;

    bool IsApplicationUpgradeAvailable() override { return application; }
    bool IsKernelUpgradeAvailable() override { return kernel; }
    void SetUpgradeObserver(Config::IUpgradeObserver* o) override { observer = o; }
    void ClearUpgradeObserver(Config::IUpgradeObserver*) override { observer = nullptr; }
    int DownloadUpgradeFile() override { return Called("download", download); }
    int DownloadKernelUpgradeFile() override { return Called("kernel download", kernelDownload); }
    int ApplyUpgrade() override { return Called("apply", apply); }
    int ApplyKernelUpgrade() override { return Called("kernel apply", kernelApply); }
    void CompleteUpgrade() override { calls.push_back("complete"); }
    void SetKernelUpgradePending(bool pending) override { calls.push_back(pending ? "pending" : "not pending"); }

private:
    int Called(const char* name, int result)
    {
        calls.push_back(name);
        return result;
    }
};

// The upgrade messages on the bus, in order: "state N", "priority N",
// "shutdown N".
std::vector<std::string> UpgradeMessages(const TestBus::BusCapture& bus)
{
    std::vector<std::string> messages;
    for (const auto& message : bus.Of<Msg::CBaseMessage>()) {
        if (auto state = std::dynamic_pointer_cast<const Msg::CUpgradeStateEvent>(message))
            messages.push_back("state " + std::to_string(state->UpgradeProcess ? 1 : 0));
        else if (auto priority = std::dynamic_pointer_cast<const Msg::CSetAllowedShutdownPriorityRequest>(message))
            messages.push_back("priority " + std::to_string(priority->priority.Get()));
        else if (auto shutdown = std::dynamic_pointer_cast<const Msg::CShutdownRequest>(message))
            messages.push_back("shutdown " + std::to_string(shutdown->priority.Get()));
    }
    return messages;
}

class UpgradeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestConfig::LoadParameterTable(configuration)); }

    Config::CConfigurationManager configuration;
    std::vector<uint32_t> waits;
    Upgrade::CUpgradeManager manager{configuration, [this](uint32_t ms) { waits.push_back(ms); }};
};

TEST_F(UpgradeManagerTest, Sequences)
{
    const struct {
        const char* what;
        bool application, kernel;
        int download, apply, kernelDownload, kernelApply;
        bool result;
        std::vector<std::string> calls;
        std::vector<std::string> messages;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing offered",
         false,
         false,
         0,
         0,
         0,
         0,
         true,
         {},
         {"state 0"},
         {"No new Application upgrade available.", "No new upgrade available."}},
        {"application applied",
         true,
         false,
         0,
         0,
         0,
         0,
         true,
         {"download", "apply", "complete"},
         {"state 1", "priority 1", "state 0", "shutdown 1", "state 0"},
         {"No new upgrade available.", "Resetting phone", ".TEL RESET-504 Resetting to run new software"}},
        {"application download fails",
         true,
         false,
         5,
         0,
         0,
         0,
         false,
         {"download"},
         {"state 1", "state 0"},
         {"DownloadUpgradeFile failed!"}},
        {"application apply fails",
         true,
         false,
         0,
         7,
         0,
         0,
         false,
         {"download", "apply"},
         {"state 1", "priority 1", "priority 100", "state 0"},
         {"ApplyUpgrade failed!"}},
        {"both, kernel download fails",
         true,
         true,
         0,
         0,
         3,
         0,
         false,
         {"pending", "download", "apply", "kernel download"},
         {"state 1", "priority 1", "state 1", "priority 100", "state 0"},
         {"DownloadKernelUpgradeFile failed!"}},
        {"kernel applied",
         false,
         true,
         0,
         0,
         0,
         0,
         true,
         {"kernel download", "kernel apply"},
         {"state 1", "priority 1", "state 0", "shutdown 1", "state 0"},
         {"No new Application upgrade available.", "Resetting phone"}},
        {"kernel apply fails",
         false,
         true,
         0,
         0,
         0,
         9,
         false,
         {"kernel download", "kernel apply"},
         {"state 1", "priority 1", "priority 100", "state 0"},
         {"ApplyKernelUpgrade failed!"}},
    };
    for (const auto& c : cases) {
        ScriptedUpgradeAdaptor adaptor;
        adaptor.application = c.application;
        adaptor.kernel = c.kernel;
        adaptor.download = c.download;
        adaptor.apply = c.apply;
        adaptor.kernelDownload = c.kernelDownload;
        adaptor.kernelApply = c.kernelApply;
        manager.SetUpgradeAdaptor(&adaptor);
        EXPECT_EQ(&manager, adaptor.observer) << c.what;
        waits.clear();
        TestBus::BusCapture bus;
        LogCapture log;
        EXPECT_EQ(c.result, manager.CheckForUpgrade()) << c.what;
        EXPECT_EQ(c.calls, adaptor.calls) << c.what;
        EXPECT_EQ(c.messages, UpgradeMessages(bus)) << c.what;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Contains(line)) << c.what << ": " << line << "\n" << log.Text();
        const bool reset = c.result && (c.application || c.kernel);
        EXPECT_EQ(reset ? std::vector<uint32_t>{Upgrade::CUpgradeManager::kResetWaitMs} : std::vector<uint32_t>{},
                  waits)
            << c.what;
        manager.SetUpgradeAdaptor(nullptr);
        EXPECT_EQ(nullptr, adaptor.observer) << c.what;
    }
    EXPECT_FALSE(manager.CheckForUpgrade()) << "no adaptor";
}

TEST_F(UpgradeManagerTest, AFailedKernelStepRemovesTheStagingFoldersUnderTheDataFolder)
{
    TempDir home;
    ScopedEnv homeVariable("QELTO_AGENT_HOME", home.Path().c_str());
    configuration.SetApplicationDataPath(L"");
    const std::string data = Utils::WideToUtf8(configuration.GetApplicationDataPath()).GetString();
    ASSERT_FALSE(data.empty());
    for (const char* name : {"upgradeapp", "upgradeapptmp"})
        std::filesystem::create_directories(data + "/" + name + "/inner");
    std::filesystem::create_directories(data + "/keep");
    ScriptedUpgradeAdaptor adaptor;
    adaptor.application = adaptor.kernel = true;
    adaptor.kernelApply = 1;
    manager.SetUpgradeAdaptor(&adaptor);
    EXPECT_FALSE(manager.CheckForUpgrade());
    EXPECT_FALSE(std::filesystem::exists(data + "/upgradeapp"));
    EXPECT_FALSE(std::filesystem::exists(data + "/upgradeapptmp"));
    EXPECT_TRUE(std::filesystem::exists(data + "/keep"));
    manager.SetUpgradeAdaptor(nullptr);
}

TEST_F(UpgradeManagerTest, ProgressRecords)
{
    TestBus::BusCapture bus;
    Config::CUpgradeStatusInfo status;
    status.kind = 0;
    status.state = L"downloading";
    status.progress = 40;
    status.file = L"app.bin";
    manager.OnUpgradeStatus(status);
    const auto events = bus.Of<Msg::CUpgradeStatusEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_TRUE(events[0]->state == L"downloading");
    EXPECT_EQ(40, events[0]->progress.Get());
    EXPECT_TRUE(events[0]->file.Get() == L"app.bin");

    status.applicationDownloadStatus = 2;
    status.rfsDownloadStatus = 3;
    status.upgradeFileExecutionStatus = 1;
    const struct {
        int32_t kind;
        int32_t parameter;
        int32_t value;
    } kinds[] = {{1, Config::Param::ApplicationDownloadStatus, 2},
                 {2, Config::Param::UpgradeFileExecutionStatus, 1},
                 {3, Config::Param::RfsDownloadStatus, 3}};
    for (const auto& k : kinds) {
        status.kind = k.kind;
        manager.OnUpgradeStatus(status);
        EXPECT_EQ(k.value, configuration.GetIntValue(k.parameter, -1)) << k.kind;
    }
    status.kind = 7;
    manager.OnUpgradeStatus(status);
    EXPECT_EQ(1u, bus.Of<Msg::CUpgradeStatusEvent>().size()) << "another kind does nothing";
}

} // namespace
