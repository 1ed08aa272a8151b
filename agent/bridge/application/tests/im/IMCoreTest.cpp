// Chat end to end: the program's layers over the real core, kamailio as the
// station's server and prosody as the IM server with a slixmpp party (bob),
// all in the test's network namespace. The station signs in over SIP with
// the password of the credential store and the XMPP sign-in follows with
// it; bob's message reaches a conversation, and the answer sent on the bus
// reaches bob. With another XMPP password the sign-in is refused once and
// not tried again. A call to baresip shows bob the phone on a call, and its
// end shows it on hook again.
#include "adaptor/xmpp/StropheClient.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "message/InstantMessageMessages.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BaresipPeer.h"
#include "testing/BusCapture.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/ProsodyPeer.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/StoredConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/XmppPartyPeer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kStationPassword = "im-station-secret";
constexpr const char* kAgentPassword = "im-agent-secret";
constexpr int kBoundMs = 60000;

Utils::CStringW Wide(const std::string& text)
{
    return Utils::MultiByteToWideString(text.c_str());
}

// The phone states that the party saw in alice's presence, in order.
std::vector<std::string> PhoneStates(const std::string& events)
{
    std::vector<std::string> states;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"event\": \"presence\"") == std::string::npos ||
            line.find("\"from\": \"alice@xmpp.test") == std::string::npos)
            continue;
        for (const char* state : {"on-a-call", "onhook"})
            if (line.find(state) != std::string::npos)
                states.emplace_back(state);
    }
    return states;
}

class IMCoreTest : public ::testing::Test {
protected:
    // Starts the peers and the program's layers; the XMPP account's
    // password is `xmppPassword`. With `agent`, baresip registers with
    // kamailio as 2001 first.
    void StartWith(const std::string& xmppPassword, TestPeers::CBaresipPeer* agent = nullptr)
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kStationPassword);
        kamailio.AddSubscriber("2001", kAgentPassword);
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        if (agent) {
            agent->RegisterWith(kamailio.Port(), kAgentPassword, kamailio.Address());
            if (!agent->Start(error, "2001"))
                QELTO_PEER_MISSING() << error;
            ASSERT_TRUE(Until([&] { return kamailio.RegistersAnswered() >= 1; })) << kamailio.Log();
        }
        if (!prosody.AddUser("alice", xmppPassword, error) || !prosody.AddUser("bob", "bob-secret", error) ||
            !prosody.Start(error)) {
            if (prosody.Missing())
                QELTO_PEER_MISSING() << "prosody: " << error;
            FAIL() << error;
        }
        if (!bob.Start(prosody, prosody.Jid("bob") + "/party", "bob-secret", error)) {
            if (bob.Missing())
                QELTO_PEER_MISSING() << "python3-slixmpp: " << error;
            FAIL() << error;
        }
        Strophe::CStropheClient::GetInstance()->SetTrustedCAFile(prosody.CaFile().c_str());
        {
            // The IM settings, read at the core's start.
            TestConfig::StoredConfiguration stored;
            ASSERT_TRUE(stored.Started());
            namespace P = Config::Param;
            for (const auto& [number, value] :
                 {std::pair<int32_t, std::string>{P::InstantMsgEnabled, "1"}, {P::PresenceServerList, prosody.Address()},
                  {P::InstantMsgDomain, TestPeers::CProsody::kDomain}, {P::InstantMsgUserName, "alice"}})
                ASSERT_EQ(stored.Manager().SetParameter(number, Wide(value), false, true), 0);
        }
        station = std::make_unique<AppTestKit::AppStation>(kStationPassword);
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
        ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
        startUpReports = TestBus::SignalingReports(bus);
        layers->bridge->StartExtensionLogin();
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
    }

    bool Until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); }
    std::string Logs() const { return coreLog.Text() + bob.Events() + prosody.Log(); }
    size_t IMStatuses(bool registered) const
    {
        size_t count = 0;
        for (const auto& status : bus.Of<Msg::CInstantMessageLoginStatusEvent>())
            count += status->registered == registered ? 1 : 0;
        return count;
    }

    AppTestKit::AppHome home {TestTree::SourcePath("config")};
    TestPeers::CKamailioPeer kamailio;
    TestPeers::CProsody prosody;
    TestPeers::CXmppParty bob;
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    size_t startUpReports = 0;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(IMCoreTest, TheStationsSignInSignsInToChatAndCarriesAConversation)
{
    StartWith(kStationPassword);
    ASSERT_TRUE(Until([&] { return IMStatuses(true) > 0; })) << Logs();
    // The sign-in is reported once the resource is bound, before the first
    // presence goes out; until prosody has that presence, a chat message to
    // alice finds no resource to go to and comes back as an error.
    ASSERT_TRUE(Until([&] { return prosody.HasAvailablePresence("alice@xmpp.test/"); })) << Logs();

    bob.Send("<message to='alice@xmpp.test' type='chat' id='m1'><body>hello alice</body><thread>t1</thread></message>");
    std::shared_ptr<const Msg::CInstantMessageReceivedEvent> received;
    ASSERT_TRUE(Until([&] {
        for (const auto& event : bus.Of<Msg::CInstantMessageReceivedEvent>())
            if (event->message.body == Utils::CStringW(L"hello alice"))
                received = event;
        return received != nullptr;
    })) << Logs();
    EXPECT_FALSE(bus.Of<Msg::CInstantMessageSessionCreatedEvent>().empty());

    Msg::CSendInstantMessageRequest answer;
    answer.message.sessionId = received->message.sessionId;
    answer.message.to = received->message.from;
    answer.message.body = L"hi bob";
    GetMessageManager()->SendMessage(&answer, 0);
    EXPECT_TRUE(bob.WaitFor("hi bob")) << Logs();
}

TEST_F(IMCoreTest, AnotherXmppPasswordIsRefusedOnce)
{
    StartWith("not-the-station-password");
    ASSERT_TRUE(Until([&] { return IMStatuses(false) > 0; })) << Logs();
    // An answer the manager gives after handling the refusal.
    Msg::CGetInstantMessageContactsRequest contacts;
    GetMessageManager()->SendMessage(&contacts, 0);
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CGetInstantMessageContactsResponse>().empty(); })) << Logs();
    const auto statuses = bus.Of<Msg::CInstantMessageLoginStatusEvent>();
    ASSERT_EQ(statuses.size(), 1u) << Logs();
    EXPECT_EQ(statuses[0]->statusCode, 1);
    EXPECT_EQ(IMStatuses(true), 0u);
}

TEST_F(IMCoreTest, ACallShowsThePartyThePhoneOnACallAndItsEndOnHook)
{
    TestPeers::CBaresipPeer agent;
    StartWith(kStationPassword, &agent);
    ASSERT_TRUE(Until([&] { return IMStatuses(true) > 0; })) << Logs();
    // bob asks for alice's presence; her client accepts, and prosody passes
    // bob what she publishes: first the phone on hook, from the sign-in.
    bob.Send("<presence to='alice@xmpp.test' type='subscribe'/>");
    ASSERT_TRUE(Until([&] { return !PhoneStates(bob.Events()).empty(); })) << Logs();
    EXPECT_EQ(PhoneStates(bob.Events()).back(), "onhook");
    // The station takes calls once its signaling is back after the sign-in.
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUpReports); })) << Logs();

    TestPeers::CBaresipControl control{agent.ControlPort()};
    ASSERT_TRUE(control.Connect());
    layers->control->makeCall("2001", false);
    ASSERT_GT(control.AwaitEvent("CALL_ESTABLISHED", 1, kBoundMs), 0) << Logs();
    ASSERT_TRUE(Until([&] { return PhoneStates(bob.Events()).back() == "on-a-call"; })) << Logs();
    ASSERT_TRUE(control.Command("hangup", "", kBoundMs));
    ASSERT_TRUE(Until([&] { return PhoneStates(bob.Events()).back() == "onhook"; })) << Logs();
}

} // namespace
