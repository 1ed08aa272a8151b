// The whole core through its facade, end to end on loopback in the test's
// network namespace: start-up statuses (and the sessions' contact directory
// set up with the contact manager), a station that registers with
// kamailio and calls baresip, and a stop during the call that unregisters,
// ends the managers in order within its bound and leaves no core thread
// behind, and a stop after that saves nothing. On the wire the station's
// SIP leaves from one port outside the media's RTP range, and nothing goes
// to a QoS service that no setting names.
#include "endpoint/IClientPlatform.h"

#include "endpoint/ClientPlatform.h"
#include "endpoint/Endpoint.h"

#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/ContactManagerDirectory.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "testing/BaresipPeer.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/InProcessCore.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::vector<std::wstring> Statuses(const TestBus::BusCapture& bus)
{
    std::vector<std::wstring> statuses;
    for (const auto& event : bus.Of<Msg::CStartupStatusEvent>())
        statuses.emplace_back(event->status.GetString());
    return statuses;
}

bool Registered(const TestBus::BusCapture& bus)
{
    for (const auto& event : bus.Of<Msg::CLoginStatusEvent>())
        if (event->registered)
            return true;
    return false;
}

// Whether the texts occur in the log in this order.
bool InOrder(const std::string& log, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& text : texts) {
        at = log.find(text, at);
        if (at == std::string::npos)
            return false;
        at += text.size();
    }
    return true;
}

std::string Tail(const std::string& text)
{
    constexpr size_t kTail = 20000;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

Utils::CStringW Wide(const std::string& text)
{
    return Utils::MultiByteToWideString(text.c_str());
}

TEST(CoreStartupTest, WholeCoreStartsRegistersAndStopsInOrder)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    TestPeers::CKamailioPeer kamailio;
    // The configuration takes no server at 127.0.0.1.
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", "secret");
    kamailio.AddSubscriber("carol", "carol-pw");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipPeer carol;
    carol.RegisterWith(kamailio.Port(), "carol-pw", kamailio.Address());
    if (!carol.Start(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return carol.Log().find(" 200 OK ") != std::string::npos; }, 30s))
        << carol.Log();
    TestPeers::CSipCapture capture;
    ASSERT_TRUE(capture.Start(kamailio.Port(), error)) << error;
    ASSERT_EQ(mkdir((home.Path() + "/logs").c_str(), 0700), 0);
    // Where the QoS service would listen if the registry named its port.
    UdpReceiver qosService(8888);
    ASSERT_EQ(qosService.Port(), 8888);
    TestBus::BusCapture bus;
    LogCapture log;

    InProcessCore::UseConferenceStandIn();
    // The application's audio adaptor, shared with the core.
    TestAudio::UseBuildSounds();
    const auto audio = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(audio, nullptr);
    IClientPlatform* core = IClientPlatform::GetInstance();
    ASSERT_TRUE(core->Initialize(InProcessCore::StartupInfo(audio.get(), 2, home.Path() + "/logs/")));
    ASSERT_EQ(core->GetConfigurationManager(), Config::CConfigurationManager::GetInstance());
    const auto set = [](int32_t number, const std::string& value) {
        return Config::CConfigurationManager::GetInstance()->SetParameter(number, Wide(value), Config::eCONFIG_XML,
                                                                          false, true);
    };
    ASSERT_EQ(set(Config::Param::LLDPEnabled, "0"), 0);
    ASSERT_EQ(set(Config::Param::LocalLogLevel, "7"), 0);
    ASSERT_EQ(set(Config::Param::DebugEnabled, "1"), 0);
    ASSERT_EQ(set(Config::Param::LogCategoryList, "UI,MSM,SM,REG,SESSION,CONFIG,"), 0);
    // The logging settings reach the logger through the bus.
    ASSERT_TRUE(TestThreads::WaitUntil([] { return Utils::Log()->GetLocalLogLevel() == Utils::LOG_DEBUG; }, 10s));
    ASSERT_TRUE(core->Start());

    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !Statuses(bus).empty() && Statuses(bus).back() == L"started"; }, 60s))
        << Tail(log.Text());
    const std::vector<std::wstring> statuses = Statuses(bus);
    EXPECT_EQ(statuses.front(), L"NetworkInit");
    EXPECT_EQ(statuses.at(1), L"SecurityInit");
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), L"started"), 1);
    // The sessions' contact directory is the started contact manager's.
    EXPECT_NE(dynamic_cast<Control::CContactManagerDirectory*>(Control::GetContactDirectory()), nullptr);

    // The call server arrives once the core runs; the login follows it.
    ASSERT_EQ(set(Config::Param::SipControllerList,
                  kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=udp"),
              0);
    Msg::CLoginRequest login;
    login.username = Wide("sip:alice@" + kamailio.Address());
    login.userId.Set(L"alice");
    // The bus carries the password scrambled, as the master keeps it.
    login.password = L"secret";
    Utils::ScrambleText(login.password);
    core->GetMessageManager()->SendMessage(&login, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Registered(bus); }, 30s)) << Tail(log.Text()) << kamailio.Log();
    // The station's SIP: one local port, none of the media's (the RTP range
    // with its top RTCP port).
    const int rtpLow = Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::RtpPortLow, -1);
    const int rtpLast =
        rtpLow + Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::RtpPortRange, -1) + 1;
    std::set<int> stationPorts;
    const auto registersFrom = [&] {
        stationPorts.clear();
        for (const auto& message : capture.Messages())
            if (message.destinationPort == kamailio.Port() && message.text.rfind("REGISTER ", 0) == 0 &&
                message.Header("From").find("alice@") != std::string::npos)
                stationPorts.insert(message.sourcePort);
        return !stationPorts.empty();
    };
    ASSERT_TRUE(TestThreads::WaitUntil(registersFrom, 10s)) << capture.Problems();
    ASSERT_EQ(stationPorts.size(), 1u) << capture.Problems();
    EXPECT_TRUE(*stationPorts.begin() < rtpLow || *stationPorts.begin() > rtpLast)
        << *stationPorts.begin() << " in " << rtpLow << "-" << rtpLast;

    Msg::CCreateSessionRequest call;
    call.remoteAddress = L"carol";
    call.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    core->GetMessageManager()->SendMessage(&call, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CEstablishedEvent>().empty(); }, 30s))
        << Tail(log.Text()) << carol.Log();

    EXPECT_EQ(qosService.Receive(0), "") << "a datagram to a QoS service nobody configured";

    // The stop comes during the call: it is not held back, and ends within
    // its bound.
    const auto stopStarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(core->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - stopStarted, std::chrono::milliseconds(CClientPlatform::kStopWaitMs));
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] {
            for (const auto& message : capture.Messages())
                if (message.text.rfind("REGISTER ", 0) == 0 &&
                    (message.Header("Expires") == "0" || message.text.find("expires=0") != std::string::npos))
                    return true;
            return false;
        },
        10s))
        << capture.Problems();
    EXPECT_TRUE(InOrder(log.Text(), {"Ending Dialing Rules Manager...", "Ending External App Manager...",
                                     "Ending Security Manager...", "Ending SIP Master Signaling Manager...",
                                     "Ending Media Manager...", "Ending Conference Resource Manager...",
                                     "Ending Date Time Manager...", "Ending Adaptor Manager...",
                                     "Ending HTTP Interface...", "Ending platform resources...",
                                     "Ending thread watchdog timer...", "Ending Configuration Manager..."}))
        << Tail(log.Text());

    // Once the core has ended, so has its configuration manager: another
    // stop (a quit after a shutdown decided on the bus) saves nothing, on
    // a manager made afresh or, a moment earlier, on the one being deleted.
    ASSERT_TRUE(TestThreads::NoOsThreadsNamed({"ClientPlatform"}));
    const size_t ended = log.Text().size();
    EXPECT_TRUE(core->Stop());
    EXPECT_EQ(log.Text().find("Save().", ended), std::string::npos) << Tail(log.Text().substr(ended));

    IClientPlatform::ReleaseInstance();
    EXPECT_EQ(Control::GetContactDirectory(), nullptr) << "left behind over a contact manager that is gone";
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"ClientPlatform", "tDefaultListene", "tMSM", "tNetworkManager",
                                               "tMediaManager", "tSecurityManage", "tAdaptorContro", "tConfiguration",
                                               "tAsyncConnector", "tWatchdog"}));
}

} // namespace
