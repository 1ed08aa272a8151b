// The recovery control over the real core with kamailio as the station's
// server: the station registered over TCP, kamailio stopped (the core
// reports the signaling service unavailable: the network failure) and
// started again (available once the station registered again: the
// station's sign-in completed) ends in the restored text. The test stands in for the UI manager, which hands the core's
// reports to the control on the GUI thread.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "testing/AppHome.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

constexpr const char* kPassword = "e2e-secret";
constexpr int kBoundMs = 60000;

class StationObserver : public CClientPlatformObserverAdaptor {
public:
    void OnStartupStatusEvent(Msg::CStartupStatusEvent*) override { started = true; }
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override
    {
        if (message->registered)
            registered = true;
    }
    // 4: available; anything else while it was available: lost.
    void OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* message) override
    {
        const bool now = static_cast<int>(message->status) == kAvailable;
        if (available && !now)
            ++losses;
        else if (!available && now && losses > 0)
            ++recoveries;
        available = now;
    }
    static constexpr int kAvailable = 4;
    std::atomic<bool> started{false};
    std::atomic<bool> registered{false};
    std::atomic<bool> available{false};
    std::atomic<int> losses{0};
    std::atomic<int> recoveries{0};
};

// The station as the core reports it; no agent signs in here.
class StationBridge : public IRecoveryBridge {
public:
    explicit StationBridge(StationObserver& observer) : m_observer(observer) {}
    int GetAgentState() override { return 0; }
    int GetControlLayerAgentFlag() override { return m_observer.available ? 1 : 0; }
    void ExtensionForceLogin() override { ADD_FAILURE() << "no forced sign-in expected"; }
    void ExtensionLogout() override { ADD_FAILURE() << "no sign-out expected"; }
    void AutoAgentLogin(bool) override { ADD_FAILURE() << "no agent sign-in expected"; }
    QString GetZQDefaultAuxReasonCode() override { return "0"; }

private:
    StationObserver& m_observer;
};

TEST(RecoveryCore, KamailioStoppedAndStartedAgainEndsInTheRestoredText)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CKamailioPeer kamailio;
    // The configuration takes no server at 127.0.0.1.
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", kPassword);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    StationObserver observer;
    // The core ends before the observer, whatever the test's outcome.
    struct Shutdown {
        ~Shutdown() { CClientPlatformAdaptor::Shutdown(); }
    } shutdown;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    adaptor->AddObserver(&observer);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.started.load(); }, kBoundMs));
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const std::string server = kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=tcp";
    ASSERT_EQ(config->SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                                   Config::eCONFIG_XML, false, true),
              0);
    Msg::CLoginRequest login;
    login.username = Utils::MultiByteToWideString(("sip:alice@" + kamailio.Address()).c_str());
    login.userId.Set(L"alice");
    login.password = Utils::MultiByteToWideString(kPassword);
    Utils::ScrambleText(login.password);
    adaptor->SendRequest(&login, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.registered && observer.available; }, kBoundMs))
        << coreLog.Text() << kamailio.Log();

    StationBridge bridge(observer);
    RecoveryIntervals intervals;
    intervals.monitorMs = 200;
    AutoAgentRecoveryControl control(bridge, nullptr, intervals);
    QString message;
    int flags = -1;
    QObject::connect(&control, &AutoAgentRecoveryControl::showNetworkMessage,
                     [&](const QString& text, const QString&, int f, const char*) {
                         message = text;
                         flags = f;
                     });
    // Recorded while inactive: the station signed in, the agent not.
    control.onAgentStateChanged(0, "-1");

    kamailio.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.losses.load() > 0; }, kBoundMs)) << coreLog.Text();
    control.onNetworkFailed();
    EXPECT_EQ(control.state(), 1);

    ASSERT_TRUE(kamailio.Start(error)) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.recoveries.load() > 0; }, kBoundMs))
        << coreLog.Text() << kamailio.Log();
    control.onStationLoginCompleted(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, kBoundMs));
    EXPECT_EQ(message, "Telephony Services restored\nNo further action is required.");
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(control.state(), 0);
}

} // namespace
