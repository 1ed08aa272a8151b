// The RAS client inside the real core, started as the program starts it
// with H.323 configured (SignalingProtocolAllocation 1): a signal manager
// of the test's own, registered as the core's H.323 extension, does what
// the H.323 signal manager will do at the core's initialisation (the
// station's configuration record, the gatekeeper agent over the configured
// controllers, the RAS ports of the signalling band, the network manager's
// route) and registers with the test gatekeeper on the standard RAS port,
// in password mode (dropping answers from an unlisted port) and then with
// the key exchange; the station and then the gatekeeper unregister; every
// reject reason and logout request code arrives as its code.
#include "endpoint/ClientPlatform.h"
#include "endpoint/Endpoint.h"
#include "endpoint/IClientPlatform.h"
#include "testing/InProcessCore.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/StationSettings.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASEvent.h"
#include "manager/h323/ras/tests/RASReasonCodes.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "manager/network/NetworkManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ApplicationMessages.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kStandardRasPort = 1719;
constexpr const char* kCorePassword = "C0reSecret";

// What the H.323 signal manager will do for the RAS client, over the core's
// own services.
class CTestH323SignalManager : public IH323SignalManager, public H323::IRASHost, public H323::IGKAgentHost {
public:
    bool Initialize(Media::CMediaManager&) override
    {
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        m_config = std::make_unique<H323::CH323Config>(config);
        m_config->Load();
        m_config->PrepareLogin({});
        m_agent.InitToUserAddresses();
        initialised = H323::CRASControl::GetInstance()->Initialize(&observer, this, m_config.get());
        return initialised;
    }
    void End() override
    {
        if (H323::CRASControl* ras = H323::CRASControl::Existing())
            ras->terminate();
    }

    void Register(bool keyExchange)
    {
        m_encryption = keyExchange;
        com::qelto::sip::ZHSyncLockGuard lock(m_lock);
        Utils::CStringW password = Utils::NarrowToWide(kCorePassword);
        Utils::ScrambleText(password);
        H323::CRASControl::GetInstance()->startRegistration(L"1000", password, m_agent.CopyCurrentAddress());
    }

    // H323::IRASHost over the core's services.
    com::qelto::sip::ZHSyncLock& SignalLock() override { return m_lock; }
    H323::CGKAgent* GatekeeperAgent() override { return &m_agent; }
    Utils::CStringW LocalAddressTowards(const Utils::CStringW& address, int port) override
    {
        Utils::CStringW target = address;
        Utils::CStringW local;
        Network::CNetworkManager::GetInstance()->DetermineLocalIPAddress(target, port, local);
        return local;
    }
    bool RasPortRange(uint16_t& first, uint16_t& last) override
    {
        return H323::GetRasPortRange(*Config::CConfigurationManager::GetInstance(), first, last);
    }
    void SignallingQoS(int& priority, int& dscp) override
    {
        H323::GetSignallingQoS(*Config::CConfigurationManager::GetInstance(), priority, dscp);
    }
    bool SignalChannelEncryptionEnabled() override { return m_encryption; }
    int StartupRegistrationMode() override { return -1; }
    bool IsUserOnCall() override { return false; }
    uint16_t CallSignallingPort() override { return 1720; }
    void SetServerAddress(const char*, uint16_t) override {}
    void CloseSignalingChannel(int, int) override {}
    void SetSecuritySession(H323::ICryptoSession*) override {}
    void ResetSequenceNumber() override {}

    // H323::IGKAgentHost over the configuration record.
    std::vector<Utils::CStringW> ConfiguredGatekeepers() const override { return m_config->gatekeepers; }
    uint16_t ConfiguredPort() const override { return uint16_t(m_config->GetRasPort()); }
    Utils::CStringW ConfiguredLocalAddress() const override { return Utils::CStringW(); }
    uint32_t CurrentLocalAddress() const override { return 0; }

    RASTest::CTestRASObserver observer;
    std::atomic<bool> initialised{false};

private:
    std::unique_ptr<H323::CH323Config> m_config;
    H323::CGKAgent m_agent{this};
    com::qelto::sip::ZHSyncLock m_lock;
    std::atomic<bool> m_encryption{false};
};

std::vector<TestH323::SGatekeeperStep> Scenario(const std::string& name, std::map<std::string, std::string> variables)
{
    variables.emplace("extension", "1000");
    variables.emplace("gkid", "1,2");
    std::string error;
    auto steps = TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/" + name + ".steps"),
                                                variables, error);
    EXPECT_FALSE(steps.empty()) << error;
    return steps;
}

int WaitRASEvent(const TestBus::BusCapture& bus, int kind, size_t skip)
{
    int code = -1;
    TestThreads::WaitUntil([&] {
        size_t seen = 0;
        for (const auto& event : bus.Of<Msg::CH323RASEvent>())
            if (event->rasKind == kind && seen++ >= skip) {
                code = event->code;
                return true;
            }
        return false;
    });
    return code;
}

TEST(H323RegistrationCore, TheCoreStartedInH323ModeRegistersAndUnregistersBothWays)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    ASSERT_EQ(mkdir((home.Path() + "/logs").c_str(), 0700), 0);
    TestH323::CGatekeeperRas gatekeeper(kCorePassword, kStandardRasPort);
    if (gatekeeper.Port() != kStandardRasPort && geteuid() != 0)
        GTEST_SKIP() << "needs the standard RAS port: root, in the program's own network namespace";
    ASSERT_EQ(gatekeeper.Port(), kStandardRasPort) << "the program's own network namespace has the port free";
    TestBus::BusCapture bus;
    LogCapture log;

    CTestH323SignalManager signalManager;
    CEndpointExtensions extensions;
    extensions.h323 = &signalManager;
    CEndpoint::GetInstance()->SetExtensions(extensions);
    TestAudio::UseBuildSounds();
    const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(audio, nullptr);
    IClientPlatform* core = IClientPlatform::GetInstance();
    const CStartupInfo info = InProcessCore::StartupInfo(audio.get(), 1, home.Path() + "/logs/");
    ASSERT_TRUE(core->Initialize(info));
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const auto set = [&config](int32_t number, const wchar_t* value) {
        return config.SetParameter(number, value, Config::eCONFIG_XML, false, true);
    };
    ASSERT_EQ(set(Config::Param::LLDPEnabled, L"0"), 0);
    ASSERT_EQ(set(Config::Param::SipControllerList, L"127.0.0.1"), 0);
    // Every RAS line is logged, so that the password's absence means something.
    // The logger takes the three settings together once the configuration
    // announces them, which may happen more than once on the way: what
    // counts is that it writes the RAS client's lines.
    ASSERT_EQ(set(Config::Param::LocalLogLevel, L"7"), 0);
    ASSERT_EQ(set(Config::Param::DebugEnabled, L"1"), 0);
    ASSERT_EQ(set(Config::Param::LogCategoryList, L"UI,SIGNAL,H323EVENTS,"), 0);
    ASSERT_TRUE(TestThreads::WaitUntil(
        [] { return Utils::Log()->IsLogEnabled(Utils::LOG_CAT_SIGNAL, Utils::LOG_DEBUG); }, 10s));
    ASSERT_TRUE(core->Start());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return signalManager.initialised.load(); }, 60s));
    EXPECT_EQ(config.GetIntValue(Config::Param::SignalingProtocolAllocation, -1), 1);
    H323::CRASControl* ras = H323::CRASControl::Existing();
    ASSERT_NE(ras, nullptr);

    // Password mode, with answers from a port no server list holds (dropped),
    // then unregistered by the station.
    gatekeeper.Run(Scenario("stranger-and-stale", {}));
    signalManager.Register(false);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }))
        << ras->getStateName();
    EXPECT_NE(log.Text().find("is not in the server list. Discarding the message..."), std::string::npos);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
    gatekeeper.Run(Scenario("station-unregisters", {}));
    EXPECT_EQ(gatekeeper.LastTos(), 46 << 2) << "the QoS server's signalling DSCP, by default";
    const uint16_t rasPort = ras->LocalRASPort();
    EXPECT_GE(rasPort, 1024);
    EXPECT_LE(rasPort, 13925); // the default band's RAS ports
    {
        com::qelto::sip::ZHSyncLockGuard lock(signalManager.SignalLock());
        EXPECT_EQ(ras->sendURQ(false), 2);
    }
    EXPECT_EQ(WaitRASEvent(bus, Msg::CH323RASEvent::UNREGISTRATION_FINISHED, 0), 0);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();

    // Every reject reason reaches the station control as its code, and each
    // logout request code of the gatekeeper as its unregistration.
    size_t discoveryFailures = 0;
    for (const auto& c : RASTest::kGRJCodes) {
        SCOPED_TRACE("GRJ " + c.reason);
        gatekeeper.Run(Scenario("discovery-reject", {{"reason", c.reason}}));
        signalManager.Register(false);
        EXPECT_EQ(WaitRASEvent(bus, Msg::CH323RASEvent::DISCOVERY_FAILED, discoveryFailures++), c.code);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
    }
    size_t registrationFailures = 0;
    for (const auto& c : RASTest::kRRJCodes) {
        SCOPED_TRACE("RRJ " + c.reason + " " + c.deny);
        gatekeeper.Run(Scenario("registration-reject", {{"reason", c.reason}, {"deny", c.deny}}));
        signalManager.Register(false);
        EXPECT_EQ(WaitRASEvent(bus, Msg::CH323RASEvent::REGISTRATION_FAILED, registrationFailures++), c.code);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
    }
    size_t unregistrations = 1;
    for (const auto& c : RASTest::kURJCodes) {
        SCOPED_TRACE("URJ " + c.reason);
        gatekeeper.Run(Scenario("unregistration-reject", {{"reason", c.reason}}));
        signalManager.Register(false);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));
        {
            com::qelto::sip::ZHSyncLockGuard lock(signalManager.SignalLock());
            EXPECT_EQ(ras->sendURQ(false), 2);
        }
        EXPECT_EQ(WaitRASEvent(bus, Msg::CH323RASEvent::UNREGISTRATION_FINISHED, unregistrations++), c.code);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        if (c.state == H323::eRASCS_REGISTERED) { // a call in progress keeps it: the gatekeeper ends it
            gatekeeper.Run(Scenario("gatekeeper-unregisters-only", {{"logout", "2016"}}));
            ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_IDLE; }));
            ASSERT_TRUE(gatekeeper.WaitDone(30000));
        }
    }
    for (const auto& c : RASTest::kLogoutCodes) {
        SCOPED_TRACE("logout " + c.logout);
        const size_t before = signalManager.observer.Count(c.event);
        gatekeeper.Run(Scenario("gatekeeper-unregisters", {{"logout", c.logout}}));
        signalManager.Register(false);
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return signalManager.observer.Count(c.event) > before; }));
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
    }

    // Key exchange, unregistered by the gatekeeper with a logout request.
    const size_t logouts = signalManager.observer.Count("unregistered 26");
    gatekeeper.Run(Scenario("eke-gatekeeper-unregisters", {{"logout", "2016"}}));
    signalManager.Register(true);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return signalManager.observer.Count("unregistered 26") > logouts; }))
        << ::testing::PrintToString(signalManager.observer.Events());
    EXPECT_EQ(ras->AuthenticationMode(), 9);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();

    EXPECT_TRUE(core->Stop());
    EXPECT_EQ(H323::CRASControl::Existing(), nullptr);
    EXPECT_EQ(log.Text().find(kCorePassword), std::string::npos);
    EXPECT_NE(log.Text().find("RAS : CRASControl::initialize() complete."), std::string::npos);

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        return;
    TestPeers::CPduDissector dissector("h225.ras", gatekeeper.Datagrams());
    EXPECT_EQ(dissector.Problems(), "");
}

} // namespace
