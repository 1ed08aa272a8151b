// The session manager end to end on loopback: the real signaling manager with
// its signal interface, SIP adaptor and user agent registers the agent alice
// with kamailio, and the real session manager is its session manager (the
// other sub-managers are fakes, the media manager is the loopback stand-in
// that offers G.711 on a real RTP port). baresip, registered as carol, is
// the far end. Requests go in on the bus as the user interface sends them,
// the session manager's events are read from the bus, and what the bus
// cannot show (the far end's view of the call) from baresip's log.
#include "manager/session/SessionManager.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "core/testing/BaresipPeer.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/LogCapture.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/SipCapture.h"
#include "core/testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/session/SessionList.h"
#include "manager/session/tests/FakeSessionNeighbours.h"
#include "manager/session/tests/LoopbackMediaManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Control::CSignalingManager;

// The transport numbers its signaling managers from 0.
constexpr int kLoopManagerId = 0;
constexpr int32_t kLoopUdp = 0;
// The longest a registration or a SIP exchange on loopback may take.
constexpr std::chrono::seconds kLoopLimit = 10s;

// How many of the session manager's log lines a failure shows.
constexpr size_t kLoopLogTail = 80;
// The station's call appearances.
constexpr int32_t kLoopAppearances = 2;
// Line appearance states on the bus.
constexpr int32_t kLoopIdle = 0;
constexpr int32_t kLoopConnecting = 4;
constexpr int32_t kLoopIncomingRinging = 5;
constexpr int32_t kLoopRinging = 6;
constexpr int32_t kLoopOnCall = 7;
constexpr int32_t kLoopOnHold = 9;

const char kAlicePassword[] = "alice-pw-5";
const char kCarolPassword[] = "carol-pw-8";

class SessionManagerLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        Control::CBaseSession::ResetSessionIdCounter();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_CALL}));
        GetMessageManager()->AddMessageListener(&m_bus);
        ASSERT_TRUE(m_master.Start());
        m_kamailio.AddSubscriber("alice", kAlicePassword);
        m_kamailio.AddSubscriber("carol", kCarolPassword);
        SetAutoAnswerMode(0);
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cout << "--- the session manager's last log lines ---\n" << SessionLogTail();
        // baresip first: it would wait for the registrar to unregister.
        m_carol.Quit();
        if (m_manager) {
            m_master.Run([](CSignalingManager& manager) { return manager.Terminate(); });
            m_master.SetManager(nullptr);
        }
        m_master.Stop();
        m_manager.reset();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        SetAutoAnswerMode(0);
    }

    static void SetAutoAnswerMode(int mode)
    {
        ASSERT_EQ(0,
                  Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::AutoAnswerMode, mode));
    }

    // kamailio, and baresip registered with it as carol; false (with the
    // reason) when either cannot run.
    bool StartPeers(std::string& error, bool carolAnswers = true)
    {
        if (!m_kamailio.Start(error))
            return false;
        m_carol.RegisterWith(m_kamailio.Port(), kCarolPassword);
        if (!carolAnswers)
            m_carol.LetCallsRing();
        if (!m_carol.Start(error))
            return false;
        if (!TestThreads::WaitUntil([this] { return m_carol.Log().find(" 200 OK ") != std::string::npos; },
                                    kLoopLimit)) {
            error = "baresip did not register: " + m_carol.Log();
            return false;
        }
        return true;
    }

    // alice's signaling manager with the session manager, registered and
    // activated as the master does after the login.
    void StartAlice()
    {
        auto journal = std::make_shared<CCallJournal>();
        CSignalingManager::CSubManagers parts;
        Control::CSessionManagerPorts ports;
        ports.media = &m_media;
        ports.dialPlan = std::make_unique<CFakeDialPlanManager>();
        ports.makeConferenceFactory = [](Control::IConferenceSessionObserver*, Control::ISessionObserver*,
                                         Control::ISessionHelper*, const Utils::CStringW&) {
            return std::unique_ptr<Control::IConferenceFactory>(std::make_unique<CFakeConferenceFactory>());
        };
        ports.makeCCMPAdaptor = [](ISignalInterface*) {
            return std::unique_ptr<Control::ICCMPAdaptor>(std::make_unique<CFakeCCMPAdaptor>());
        };
        ports.registrationState = [this](int32_t id) {
            const std::shared_ptr<CSignalingManager> manager = m_weakManager.lock();
            return manager && id == manager->GetId() ? manager->GetStateId() : -1;
        };
        auto sessions = std::make_unique<Control::CSessionManager>(kLoopManagerId, m_pending, std::move(ports));
        m_sessionManager = sessions.get();
        parts.sessions = std::move(sessions);
        parts.features = std::make_unique<CFakeFeatureManager>(journal, "features");
        parts.presence = std::make_unique<CFakePresenceManager>(journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(journal, "profile");
        parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(journal, "remotesession");
        parts.master = &m_fakeMaster;
        m_manager = std::make_shared<CSignalingManager>(kLoopManagerId, std::move(parts));
        m_weakManager = m_manager;

        CSignalingManager::CInitArgs args;
        args.listener = &m_master.Listener();
        args.sessions = &m_sessionList;
        args.userName = L"sip:alice@127.0.0.1";
        args.password = Utils::NarrowToWide(kAlicePassword);
        Utils::ScrambleText(args.password);
        args.proxyServer = L"127.0.0.1";
        args.userId = L"alice";
        args.transportType = kLoopUdp;
        args.transportPort = m_kamailio.Port();
        m_master.SetManager(m_manager);
        ASSERT_TRUE(m_master.Run([&](CSignalingManager& manager) { return manager.Initialize(args); }));

        ASSERT_NE(CSignalingManager::RESULT_FAILED,
                  m_master.Run([](CSignalingManager& manager) { return manager.StartRegistration(); }));
        const auto login = Await<Msg::CLoginCompleteRequest>();
        ASSERT_NE(nullptr, login) << m_kamailio.Log();
        ASSERT_EQ(0, login->returnCode);
        ASSERT_TRUE(TestThreads::WaitUntil(
            [&] {
                return m_master.Run([](CSignalingManager& manager) { return manager.GetStateId(); }) ==
                       CSignalingManager::STATE_ESTABLISHED;
            },
            kLoopLimit));
        m_master.Run([](CSignalingManager& manager) {
            manager.Activate(false, false);
            return 0;
        });
        ASSERT_TRUE(m_master.Run([this](CSignalingManager&) { return m_sessionManager->IsStarted(); }));

        // The station's call appearances, as the server's feature set gives
        // them.
        auto capabilities = std::make_shared<Msg::CCapabilitiesUpdatedEvent>();
        capabilities->targetId = kLoopManagerId;
        for (int32_t id = 1; id <= kLoopAppearances; ++id) {
            CLineAppearance appearance;
            appearance.id = id;
            capabilities->lineAppearance.Add(appearance);
        }
        m_master.Run([&](CSignalingManager& manager) {
            manager.OnMessageReceived(capabilities);
            return 0;
        });
    }

    // A request from the user interface to alice's manager.
    template <class Request>
    void Send(Request request)
    {
        request.targetId = kLoopManagerId;
        ASSERT_TRUE(m_bus.SendRequest(&request));
    }

    // The messages of the type on the bus so far, in order.
    template <class Message>
    std::vector<std::shared_ptr<Message>> Taken() const
    {
        std::vector<std::shared_ptr<Message>> found;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto typed = std::dynamic_pointer_cast<Message>(message))
                found.push_back(typed);
        return found;
    }
    // The `count`th message of the type (1 the first), waited for; null
    // when it did not come in time.
    template <class Message>
    std::shared_ptr<Message> Await(size_t count = 1) const
    {
        std::shared_ptr<Message> found;
        TestThreads::WaitUntil(
            [&] {
                const auto taken = Taken<Message>();
                if (taken.size() >= count)
                    found = taken[count - 1];
                return found != nullptr;
            },
            kLoopLimit);
        return found;
    }

    bool CarolLogged(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_carol.Log().find(text) != std::string::npos; }, kLoopLimit);
    }
    // How often baresip logged the text so far.
    size_t CarolLogCount(const std::string& text) const
    {
        const std::string log = m_carol.Log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The session manager's last log lines: what it did before a failure.
    std::string SessionLogTail() const
    {
        std::istringstream log(m_log.Text());
        std::deque<std::string> tail;
        for (std::string line; std::getline(log, line);) {
            if (line.find(" SESSION | ") == std::string::npos)
                continue;
            tail.push_back(line);
            if (tail.size() > kLoopLogTail)
                tail.pop_front();
        }
        std::string text;
        for (const std::string& line : tail)
            text += line + "\n";
        return text;
    }
    // True once no call session is left in the list.
    bool AwaitNoCalls()
    {
        return TestThreads::WaitUntil(
            [&] { return m_master.Run([&](CSignalingManager&) { return m_sessionList.GetCallSessionCount() == 0; }); },
            kLoopLimit);
    }
    std::string AliceAddress() const { return "sip:alice@127.0.0.1:" + std::to_string(m_kamailio.Port()); }
    std::string PeerLogs() const
    {
        return "\n--- baresip ---\n" + m_carol.Log() + "\n--- kamailio ---\n" + m_kamailio.Log();
    }

    // An outgoing call to carol created from the bus and answered by her;
    // its connection id, or -1.
    int32_t CallCarol()
    {
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"carol";
        Send(create);
        const auto established = Await<Msg::CEstablishedEvent>();
        EXPECT_NE(nullptr, established) << PeerLogs();
        return established ? established->connectionId : -1;
    }

    LogCapture m_log;
    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CBaresipPeer m_carol;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN,           Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_CALL,
                                    Msg::MSG_CATEGORY_AUDIO,           Msg::MSG_CATEGORY_MEDIA_SESSION,
                                    Msg::MSG_CATEGORY_USER_SETTINGS};
    CFakeMaster m_fakeMaster;
    CLoopbackMediaManager m_media;
    Control::CSessionList m_sessionList;
    Control::CPendingRequestList m_pending;
    Control::CSessionManager* m_sessionManager = nullptr; // owned by m_manager
    std::shared_ptr<CSignalingManager> m_manager;
    std::weak_ptr<CSignalingManager> m_weakManager;
    bustest::CRecordingListener m_bus;
};

// A call created from the bus reaches carol through kamailio: the manager
// reports it created, ringing and answered, on a line appearance that
// follows the call, with G.711 µ-law negotiated (baresip offers it first);
// ended from the bus, baresip gets the BYE.
TEST_F(SessionManagerLoopback, OutgoingCallIsDeliveredEstablishedAndEndedFromTheBus)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    const auto created = Await<Msg::CSessionCreatedEvent>();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(call, created->connectionId);
    EXPECT_TRUE(created->outgoing);
    ASSERT_TRUE(created->lineAppearance.IsSet());
    EXPECT_EQ(kLoopConnecting, created->lineAppearance.Get().state);
    const auto delivered = Await<Msg::CDeliveredEvent>();
    ASSERT_NE(nullptr, delivered);
    EXPECT_EQ(call, delivered->connectionId);
    ASSERT_TRUE(delivered->lineAppearance.IsSet());
    EXPECT_EQ(kLoopRinging, delivered->lineAppearance.Get().state);
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_TRUE(established->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, established->lineAppearance.Get().state);
    EXPECT_EQ(created->lineAppearance.Get().id, established->lineAppearance.Get().id);
    const auto response = Await<Msg::CCreateSessionResponse>();
    ASSERT_NE(nullptr, response);
    EXPECT_EQ(0, response->statusCode);
    EXPECT_EQ(call, response->connectionId);

    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
    EXPECT_TRUE(CarolLogged("Set audio encoder: PCMU")) << PeerLogs();
    m_master.Run([&](CSignalingManager&) {
        EXPECT_EQ(std::vector<Utils::CStringW>{L"G.711 Mu-Law"}, m_media.negotiatedCodecs);
        return 0;
    });

    Msg::CEndSessionRequest end;
    end.connectionId = call;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(call, ended->connectionId);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    const auto endAnswer = Await<Msg::CEndSessionResponse>();
    ASSERT_NE(nullptr, endAnswer);
    EXPECT_EQ(0u, endAnswer->statusCode);
    EXPECT_TRUE(CarolLogged("session closed")) << "baresip heard the BYE" << PeerLogs();
    // The station went busy with the call and idle with its end.
    EXPECT_EQ(1u, Taken<Msg::CCallStateActiveEvent>().size());
    EXPECT_NE(nullptr, Await<Msg::CCallStateIdleEvent>());
}

// An outgoing call that rings at carol's and is ended from the bus is
// cancelled there, and ends here with its event.
TEST_F(SessionManagerLoopback, RingingOutgoingCallEndedFromTheBusIsCancelled)
{
    std::string error;
    if (!StartPeers(error, false))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"carol";
    Send(create);
    const auto delivered = Await<Msg::CDeliveredEvent>();
    ASSERT_NE(nullptr, delivered) << PeerLogs();
    Msg::CEndSessionRequest end;
    end.connectionId = delivered->connectionId;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(delivered->connectionId, ended->connectionId);
    EXPECT_TRUE(CarolLogged("session closed")) << "baresip got the CANCEL" << PeerLogs();
    EXPECT_TRUE(Taken<Msg::CEstablishedEvent>().empty());
    EXPECT_TRUE(AwaitNoCalls());
}

// A hold and a resume from the bus each renegotiate the call with a
// re-INVITE that carol answers: held, then resumed, on the same line
// appearance. On the wire carol is offered send-only media, then both
// directions again.
TEST_F(SessionManagerLoopback, HoldAndResumeFromTheBusRenegotiateTheCall)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_carol.Port(), error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    Msg::CHoldSessionRequest hold;
    hold.connectionId = call;
    Send(hold);
    const auto held = Await<Msg::CHeldEvent>();
    ASSERT_NE(nullptr, held) << PeerLogs();
    EXPECT_EQ(call, held->connectionId);
    ASSERT_TRUE(held->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnHold, held->lineAppearance.Get().state);

    Msg::CUnholdSessionRequest resume;
    resume.connectionId = call;
    Send(resume);
    const auto resumed = Await<Msg::CUnheldEvent>();
    ASSERT_NE(nullptr, resumed) << PeerLogs();
    EXPECT_EQ(call, resumed->connectionId);
    ASSERT_TRUE(resumed->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, resumed->lineAppearance.Get().state);
    EXPECT_EQ(held->lineAppearance.Get().id, resumed->lineAppearance.Get().id);
    EXPECT_EQ(2u, CarolLogCount("got re-INVITE")) << PeerLogs();

    capture.Stop();
    const auto captured = capture.Messages();
    std::vector<std::string> offers;
    for (const auto& message : captured)
        if (message.destinationPort == m_carol.Port() && message.text.rfind("INVITE ", 0) == 0)
            offers.push_back(message.text);
    ASSERT_EQ(3u, offers.size()) << "the call, the hold and the resume; captured " << captured.size() << " messages"
                                 << capture.Problems();
    EXPECT_EQ(std::string::npos, offers[0].find("a=sendonly"));
    EXPECT_NE(std::string::npos, offers[1].find("a=sendonly")) << offers[1];
    EXPECT_EQ(std::string::npos, offers[2].find("a=sendonly")) << offers[2];
    EXPECT_EQ(std::string::npos, offers[2].find("a=inactive")) << offers[2];
}

// carol hangs up an established call: the session ends with its event and
// leaves the list.
TEST_F(SessionManagerLoopback, FarEndHangingUpEndsTheSession)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);

    ASSERT_TRUE(m_carol.HangUp());
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(call, ended->connectionId);
    EXPECT_FALSE(ended->missed);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    EXPECT_TRUE(AwaitNoCalls());
}

// A call from carol is answered at once in the auto-answer mode that takes
// every call: created as an incoming call, established, never alerted.
TEST_F(SessionManagerLoopback, IncomingCallIsAnsweredAtOnceInTheAutoAnswerMode)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    SetAutoAnswerMode(3);

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << PeerLogs();
    const auto created = Await<Msg::CSessionCreatedEvent>();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(established->connectionId, created->connectionId);
    EXPECT_FALSE(created->outgoing);
    EXPECT_TRUE(created->isAutoAnswer);
    EXPECT_TRUE(Taken<Msg::CIncomingSessionEvent>().empty());
    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
}

// Without auto-answer a call from carol alerts on a line appearance, rings
// at her end, and is answered by the accept request.
TEST_F(SessionManagerLoopback, IncomingCallAlertsAndIsAnsweredByTheAcceptRequest)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    ASSERT_TRUE(incoming->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIncomingRinging, incoming->lineAppearance.Get().state);
    EXPECT_NE(std::string::npos, std::string(Utils::WideToUtf8(incoming->remoteAddress).GetString()).find("carol"));
    EXPECT_TRUE(CarolLogged("180 Ringing")) << PeerLogs();
    EXPECT_TRUE(Taken<Msg::CEstablishedEvent>().empty());

    Msg::CAcceptSessionRequest accept;
    accept.connectionId = incoming->connectionId;
    Send(accept);
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, established->connectionId);
    ASSERT_TRUE(established->lineAppearance.IsSet());
    EXPECT_EQ(kLoopOnCall, established->lineAppearance.Get().state);
    EXPECT_EQ(incoming->lineAppearance.Get().id, established->lineAppearance.Get().id);
    const auto answered = Await<Msg::CAcceptSessionResponse>();
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(0u, answered->statusCode);
    EXPECT_TRUE(CarolLogged("Call established")) << PeerLogs();
}

// A ringing call from carol ended from the bus is refused with 487 and
// ends here with its event.
TEST_F(SessionManagerLoopback, RingingIncomingCallEndedFromTheBusIsRefused)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CEndSessionRequest end;
    end.connectionId = incoming->connectionId;
    Send(end);
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    EXPECT_TRUE(CarolLogged("487 Request Terminated")) << PeerLogs();
    EXPECT_TRUE(AwaitNoCalls());
}

// carol gives up before the call from her is answered: it ends here as a
// missed call.
TEST_F(SessionManagerLoopback, IncomingCallTheFarEndGivesUpOnIsMissed)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    ASSERT_TRUE(m_carol.HangUp());
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended) << PeerLogs();
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    EXPECT_TRUE(ended->missed);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    EXPECT_TRUE(AwaitNoCalls());
}

// A deny request refuses the ringing call from carol with 403
// "Authorization Denied", whatever reason the request gives.
TEST_F(SessionManagerLoopback, DenyRequestRefusesTheCallWithTheExactStatus)
{
    std::string error;
    if (!StartPeers(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_carol.Port(), error))
        QELTO_PEER_MISSING() << error;
    StartAlice();

    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CDenySessionRequest deny;
    deny.connectionId = incoming->connectionId;
    deny.denialCode = 1;
    deny.reason = L"Not now";
    Send(deny);
    const auto answered = Await<Msg::CDenySessionResponse>();
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(0u, answered->statusCode);
    EXPECT_EQ(incoming->connectionId, answered->connectionId);
    EXPECT_TRUE(CarolLogged("403 Authorization Denied")) << PeerLogs();
    // The refused call ends here too: reported ended on an idle appearance,
    // its ring alert stopped, out of the list.
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(incoming->connectionId, ended->connectionId);
    ASSERT_TRUE(ended->lineAppearance.IsSet());
    EXPECT_EQ(kLoopIdle, ended->lineAppearance.Get().state);
    m_master.Run([&](CSignalingManager&) {
        EXPECT_EQ(0u, m_sessionList.GetCallSessionCount());
        EXPECT_FALSE(m_media.tones.empty());
        EXPECT_EQ(std::vector<int32_t>{m_media.nextToneId - 1}, m_media.stoppedTones) << "the ring alert";
        return 0;
    });

    capture.Stop();
    // The status lines of the answers carol got.
    std::vector<std::string> answers;
    for (const auto& message : capture.Messages())
        if (message.destinationPort == m_carol.Port() && message.text.rfind("SIP/2.0 ", 0) == 0)
            answers.push_back(message.text.substr(0, message.text.find("\r\n")));
    EXPECT_NE(answers.end(), std::find(answers.begin(), answers.end(), "SIP/2.0 403 Authorization Denied"))
        << ::testing::PrintToString(answers);
}

} // namespace
