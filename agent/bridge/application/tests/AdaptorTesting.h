/*
 * Builds, for each test, a bridge over a control layer with a real stored configuration beneath
 * it, and provides recorders to check what the bridge did. SetUp starts the configuration before
 * the base fixture; a test then calls Initialised or drives Initialize itself. TearDown undoes
 * this in reverse, bridge first. The recorders write calls as text in the order they came, so
 * tests can compare whole sequences.
 */
#pragma once
// The fixture of the bridge's tests: the control layer's test fixture (a
// core of the test's own) with the configuration holding the application's
// settings, in the data folder.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/tests/ControlLayerTesting.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "testing/AppLogFolder.h"
#include "testing/StoredConfiguration.h"
#include "testing/TreePaths.h"

#include <filesystem>
#include <memory>

namespace AdaptorTesting {

// Numeric ids of settings, as Setting and the tests' ScopedParameter take them.
inline constexpr int32_t kSignaling = 1; // SignalingProtocolAllocation: 1 H.323, 2 SIP
inline constexpr int32_t kLoginMode = 169;
inline constexpr int32_t kEnableExternalAppInterface = 717;
inline constexpr int32_t kPasswordStorageMode = 786;
inline constexpr int32_t kHeadsetIntegrationMode = 800;

// Starts from -1, so that a failed read does not pass for a stored 0. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void.
inline int32_t Setting(int32_t id)
{
    int32_t value = -1;
    EXPECT_EQ(WEQConfigurationModule::GetSetting(id, value), 0);
    return value;
}

// The application log (AppLogFolder, registered by LogEnvironment.cpp)
// written since this was made.
class LogSince {
public:
    LogSince() : m_start(AppLogFolder::Text().size()) {}
    // With 500 characters in the log at construction and 620 now, this gives the last 120. The log
    // must not get shorter in the meantime: substr throws when the start lies beyond the end.
    std::string Text() const { return AppLogFolder::Text().substr(m_start); }

private:
    size_t m_start;
};

// The contact controller's loads among the calls, in order.
inline ControlTest::Calls ContactLoads(const ControlTest::Calls& calls)
{
    ControlTest::Calls loads;
    // Compares the whole recorded text, so a call with arguments would not match.
    for (const std::string& call : calls)
        if (call == "LoadContactList()" || call == "LoadContactHistory()" || call == "CleanOldHistoryItemDB()")
            loads.push_back(call);
    return loads;
}

// The bridge's managers, recording what they were asked.
class RecordingManagers : public IHeadsetManager, public INoHoldConferenceManager, public IServiceObservingManager {
public:
    bool hasControlDevice() override { return controlDevice; }
    void setHookState(int state, int value) override
    {
        calls.push_back(ControlTest::Call("setHookState", {ControlTest::N(state), ControlTest::N(value)}));
    }
    void setSoftphoneReady(bool ready) override
    {
        calls.push_back(ControlTest::Call("setSoftphoneReady", {ControlTest::B(ready)}));
    }
    // From here to setControlDeviceAvailability the calls leave no trace, so a test cannot tell
    // from the list whether they were made.
    QStringList getDeviceNameList() override { return {}; }
    QString getDeviceName() override { return {}; }
    bool setDevice(const QString&) override { return false; }
    void setEnableHeadsetIntegration(bool) override {}
    void restoreHookState(int) override {}
    void setMute(bool) override {}
    void setControlDeviceAvailability(bool) override {}
    void PrepareNoHoldConferenceInitiation(const QString& number, bool overlap) override
    {
        calls.push_back(ControlTest::Call("PrepareNoHoldConferenceInitiation", {number, ControlTest::B(overlap)}));
    }
    void CancelPendingNoHoldConference() override
    {
        calls.push_back(ControlTest::Call("CancelPendingNoHoldConference"));
    }
    // With the default of -1 no call with a non-negative id is waiting; a test sets waitingCall to
    // the id it wants answered with true.
    bool isWaitingForFeatureInvocation(int callId) override { return callId == waitingCall; }
    void OverlapCurrentNoHoldConferenceSession(bool overlap) override
    {
        calls.push_back(ControlTest::Call("OverlapCurrentNoHoldConferenceSession", {ControlTest::B(overlap)}));
    }
    bool InitiateOrCancelNoHoldConference() override
    {
        calls.push_back(ControlTest::Call("InitiateOrCancelNoHoldConference"));
        return true;
    }
    void ShowNoHoldConferenceError(int code) override
    {
        calls.push_back(ControlTest::Call("ShowNoHoldConferenceError", {ControlTest::N(code)}));
    }
    bool changeMode(int mode) override
    {
        // Kept as state instead of being recorded: mode() and getSOInfo() report it until
        // endSOSession puts it back to 0. The session state in soState is separate and changes
        // only when a test sets it.
        soMode = mode;
        return true;
    }
    bool createSOSession(const QString& agentNumber) override
    {
        calls.push_back(ControlTest::Call("createSOSession", {agentNumber}));
        return true;
    }
    int mode() override { return soMode; }
    void endSOSession() override { soMode = 0; }
    int GetState() override { return soState; }
    SOInfo getSOInfo() override
    {
        SOInfo info;
        info.mode = soMode;
        info.number = "3001";
        return info;
    }
    void setSOSessionId(int sessionId) override
    {
        calls.push_back(ControlTest::Call("setSOSessionId", {ControlTest::N(sessionId)}));
    }
    void resetSOState() override { calls.push_back(ControlTest::Call("resetSOState")); }
    void processSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent&) override
    {
        calls.push_back(ControlTest::Call("processSOInfoUpdatedEvent"));
    }

    bool controlDevice = true;
    int waitingCall = -1;
    int soMode = 0;
    int soState = 0;
    ControlTest::Calls calls;
};

class AdaptorTest : public ControlTest::ControlLayerTest {
protected:
    // The suite's table gives way to each test's stored configuration.
    static void SetUpTestSuite()
    {
        ControlLayerTest::SetUpTestSuite();
        // Ends the configuration the base suite has just started, so that SetUp can start one of
        // its own for each test.
        Config::CConfigurationManager::GetInstance()->Terminate();
    }
    // The configuration with the application's settings, in the data folder.
    void SetUp() override
    {
        const std::string spec = s_home.toStdString() + "/config-spec.xml";
        // The specification has to be in place before StoredConfiguration starts. Overwriting is
        // allowed because the folder may still hold the copy of an earlier test, on which
        // copy_file would otherwise throw.
        std::filesystem::copy_file(TestTree::SourcePath("config/config-spec.xml"), spec,
                                   std::filesystem::copy_options::overwrite_existing);
        stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(stored->Started());
        ControlLayerTest::SetUp();
    }
    void TearDown() override
    {
        // The bridge goes first, as it may own a control layer that still relies on the base
        // fixture and the configuration.
        CWEQAdaptor::Destroy();
        ControlLayerTest::TearDown();
        stored.reset();
    }
    // The bridge initialised over an initialised control layer, which it
    // now owns.
    CWEQAdaptor* Initialised()
    {
        ControlLayerTest::Initialised();
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        EXPECT_TRUE(bridge->Initialize(control.get(), hub));
        // Gives up the fixture's ownership without deleting, so that the layer has one owner, the
        // bridge. The raw pointer is valid only until the bridge closes or is destroyed.
        layer = control.release();
        // Leaves components.calls empty, so that a test sees there only what happens after the
        // start.
        initializeCalls.swap(components.calls);
        return bridge;
    }

    std::unique_ptr<TestConfig::StoredConfiguration> stored;
    // The control layer the bridge owns after Initialised.
    WEQAControlLayer* layer = nullptr;
    // What the bridge's Initialize asked of the controllers.
    ControlTest::Calls initializeCalls;
};

} // namespace AdaptorTesting
