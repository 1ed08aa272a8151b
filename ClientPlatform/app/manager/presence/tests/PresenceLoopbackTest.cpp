// The presence manager end to end on loopback: alice's real signaling
// manager and user agent with the real presence manager, registered with
// kamailio, which is also the presence server. The station publishes after
// the capability data, comes up through its stages, and a sipp watcher of
// alice sees her state follow a call's start and end; tshark reads the
// PUBLISHes off the wire. The station also watches baresip through the
// list kamailio's resource list server holds for alice.
#include "manager/presence/PresenceManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SipCapture.h"
#include "testing/SippPeer.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"
#include "manager/presence/tests/LoopbackStation.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/CallEventMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

namespace {

using Control::CPresenceManager;
using Control::CSignalingManager;
using TestConfig::ScopedParameter;
using Utils::CStringW;

constexpr char kAlicePresencePassword[] = "alice-pw-9";
constexpr char kDavePresencePassword[] = "dave-pw-4";
constexpr int kWatcherLimitMs = 30000;

// The basic states ("open", "closed", ...) of dave's PIDF parts in the
// text, each part counted from the marker before it, repeats folded; the
// last three when `last` is set.
std::vector<std::string> DaveStates(const std::string& text, const std::string& marker, bool last = false)
{
    std::vector<std::string> states;
    for (size_t at = text.find(marker); at != std::string::npos;) {
        const size_t next = text.find(marker, at + 1);
        const std::string part = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        const size_t basic = part.find("<basic>");
        if (part.find("pidf+xml") == std::string::npos ||
            part.find("entity=\"sip:dave@127.0.0.1") == std::string::npos || basic == std::string::npos)
            continue;
        const std::string state = part.substr(basic + 7, part.find('<', basic + 7) - basic - 7);
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }
    if (last && states.size() > 3)
        states.erase(states.begin(), states.end() - 3);
    return states;
}

// The states of dave that the list subscriber read, as it logs each part of
// a list NOTIFY.
std::vector<std::string> DaveStatesRead(const LogCapture& log, bool last = false)
{
    return DaveStates(log.Text(), "CPresenceListSubscriber::OnSignalNotification: Attachment[", last);
}
// The last of them; empty before the first.
std::string LastDaveStateRead(const LogCapture& log)
{
    const std::vector<std::string> states = DaveStatesRead(log);
    return states.empty() ? std::string() : states.back();
}

struct CStationContext : Control::IPresenceManagerContext {
    bool IsOwnerActiveSignalingManager() const override { return true; }
    bool IsActiveManagerIdle() const override { return true; }
    bool HasCallOrConferenceSession() const override { return false; }
};

class PresenceLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        std::string error;
        ASSERT_TRUE(m_station.Open(error)) << error;
    }
    // alice's station with the real presence manager, registered with
    // kamailio; false with the reason.
    bool StartStation(std::string& error)
    {
        CSignalingManager::CSubManagers parts = m_station.FakeParts();
        auto presence = std::make_unique<CPresenceManager>(CLoopbackStation::kServerId, &m_context);
        m_presence = presence.get();
        parts.presence = std::move(presence);
        return m_station.Start(std::move(parts), m_kamailio.Port(), kAlicePresencePassword, error);
    }
    // Runs the message through the presence manager on the station's
    // thread.
    void Deliver(const Msg::CBaseMessage& message)
    {
        m_station.Run([&](CSignalingManager&) { return m_presence->DispatchMessage(message) ? 1 : 0; });
    }
    template <class Query>
    auto Ask(Query query)
    {
        return m_station.Run([&](CSignalingManager&) { return query(); });
    }
    // alice's phone tuple as a sipp watcher gets it from the server.
    bool WatchPhone(SipEvents::CPresenceTuple& phone, std::string& error)
    {
        TestPeers::CSippPeer sipp;
        if (!sipp.StartScenario(WatcherScenario("alice", std::string()),
                                "127.0.0.1:" + std::to_string(m_kamailio.Port()), error, sipp.MessageTraceOptions()))
            return false;
        if (sipp.Wait(kWatcherLimitMs) != 0) {
            error = "the watcher failed: " + sipp.Log() + "\n" + m_kamailio.Log();
            return false;
        }
        SipEvents::CRichPresenceEvent body;
        const std::string served = NotifyBody(sipp.Messages());
        if (!body.parseXML(TestText::Wide(served))) {
            error = "no PIDF in the NOTIFY: " + sipp.Messages();
            return false;
        }
        for (unsigned i = 0; i < body.GetAllTuples().GetCount(); ++i)
            if (body.GetAllTuples().GetAt(static_cast<int>(i))->classText == L"Phone") {
                phone = *body.GetAllTuples().GetAt(static_cast<int>(i));
                return true;
            }
        error = "no phone tuple: " + served;
        return false;
    }
    // Starts presence in the VZR environment, with the presence server in
    // the capability data or without one (the server of the configured
    // list is then the one in use).
    void StartPresence(bool presenceServerAvailable)
    {
        m_station.Run([&](CSignalingManager&) {
            m_presence->StartSubscription(true);
            return 0;
        });
        Msg::CCapabilitiesUpdatedEvent caps;
        caps.InstantMsgUserID.Set(L"alice@im.test");
        caps.shortFormUserID.Set(L"alice");
        CProxyServer server;
        server.serviceURI = L"sip:127.0.0.1";
        if (presenceServerAvailable)
            caps.presenceServices.Add(server);
        CProxyServer proxy;
        proxy.serviceVersion = L"qelto-vzr-7";
        caps.proxyServices.Add(proxy);
        Deliver(caps);
    }
    // The application sets the user available.
    void SetAvailable()
    {
        Msg::CSetLocalUserPresenceRequest online;
        CPresenceElement voice;
        voice.channel = 5;
        voice.state = 0;
        online.presence.channelData.Add(voice);
        Deliver(online);
    }
    bool AwaitPublishes(size_t count)
    {
        return TestThreads::WaitUntil([&] { return m_kamailio.PublishCount() >= count; }, CLoopbackStation::kLimit);
    }

    ScopedParameter m_enable{Config::Param::EnablePresence, 1};
    ScopedParameter m_environment{Config::Param::PrimaryProxyEnvironment, 2};
    ScopedParameter m_server{Config::Param::PresenceServerInUse, CStringW(L"127.0.0.1")};
    ScopedParameter m_servers{Config::Param::PresenceServerList, CStringW(L"127.0.0.1")};
    ScopedParameter m_account{Config::Param::SipUserAccount, CStringW(L"alice@127.0.0.1")};
    ScopedParameter m_im{Config::Param::InstantMsgEnabled, 1};
    ScopedParameter m_automatic{Config::Param::EnableAutomaticOnThePhonePresence, 1};
    ScopedParameter m_duration{Config::Param::OutboundSubscriptionRequestDuration, 3600};
    TestPeers::CKamailioPeer m_kamailio;
    CLoopbackStation m_station{Msg::MSG_CATEGORY_PRESENCE};
    CStationContext m_context;
    CPresenceManager* m_presence = nullptr;
};

TEST_F(PresenceLoopback, TheStationPublishesAndWatchersSeeItsCalls)
{
    std::string error;
    m_kamailio.ServePresence();
    m_kamailio.AddSubscriber("alice", kAlicePresencePassword);
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_kamailio.Port(), error))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(StartStation(error)) << error << "\n" << m_kamailio.Log();

    // The session-manager environment with a presence server; the
    // application answers the sync with its presence.
    StartPresence(true);
    SetAvailable();
    ASSERT_TRUE(AwaitPublishes(1)) << m_kamailio.Log();
    // Publish, self presence and watcher information come up in turn, then
    // the list stage starts (the test server has no resource lists).
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return Ask([&] { return m_presence->GetStage(); }) >= CPresenceManager::STAGE_LIST; },
        CLoopbackStation::kLimit))
        << "stage " << Ask([&] { return m_presence->GetStage(); }) << "\n"
        << m_kamailio.Log();

    SipEvents::CPresenceTuple phone;
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(1, phone.basicStatus);

    // A call starts: on the phone, published on the established line.
    Msg::CEstablishedEvent established;
    established.connectionId = 3;
    Deliver(established);
    ASSERT_TRUE(AwaitPublishes(2)) << m_kamailio.Log();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !Ask([&] { return m_presence->GetPublisher()->IsPublishPending(); }); },
                               CLoopbackStation::kLimit));
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(0, phone.basicStatus);
    ASSERT_EQ(1u, phone.activities.GetCount());
    EXPECT_EQ(12, *phone.activities.GetAt(0)); // on-the-phone

    // It ends: available again.
    Msg::CSessionEndedEvent ended;
    ended.connectionId = 3;
    Deliver(ended);
    ASSERT_TRUE(AwaitPublishes(3)) << m_kamailio.Log();
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return !Ask([&] { return m_presence->GetPublisher()->IsPublishPending(); }); },
                               CLoopbackStation::kLimit));
    ASSERT_TRUE(WatchPhone(phone, error)) << error;
    EXPECT_EQ(1, phone.basicStatus);

    // On the wire: three PIDF PUBLISHes of "presence"; the first starts a
    // publication, each change names the entity tag the last answer gave.
    capture.Stop();
    std::vector<TestPeers::CSipCapture::SMessage> publishes;
    std::vector<std::string> etags;
    for (const auto& message : capture.Messages()) {
        if (message.text.rfind("PUBLISH ", 0) == 0 && message.destinationPort == m_kamailio.Port())
            publishes.push_back(message);
        else if (message.text.rfind("SIP/2.0 200", 0) == 0 &&
                 message.Header("CSeq").find("PUBLISH") != std::string::npos)
            etags.push_back(message.Header("SIP-ETag"));
    }
    ASSERT_EQ(3u, publishes.size()) << capture.Problems();
    ASSERT_EQ(3u, etags.size());
    for (size_t i = 0; i < publishes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("presence", publishes[i].Header("Event"));
        EXPECT_EQ("application/pidf+xml", publishes[i].Header("Content-Type"));
        EXPECT_EQ(i == 0 ? std::string() : etags[i - 1], publishes[i].Header("SIP-If-Match"));
        SipEvents::CRichPresenceEvent body;
        const size_t start = publishes[i].text.find("<?xml");
        ASSERT_NE(std::string::npos, start);
        ASSERT_TRUE(body.parseXML(TestText::Wide(publishes[i].text.substr(start))));
        EXPECT_EQ(CStringW(L"sip:alice@127.0.0.1"), body.GetEntity());
    }
    EXPECT_EQ(std::string(), capture.Problems());
}

// The station watches dave through the list kamailio's resource list
// server holds for alice: baresip, registered as dave, publishes open,
// closed and open again, and the list NOTIFYs bring each state to the
// station as RLMI with dave's PIDF part. baresip's tuple names no class and
// its person no activity, so the station reads every one of its documents
// as the same record (no channel, the person Unknown) and posts it once.
TEST_F(PresenceLoopback, TheStationWatchesAContactThroughTheServersList)
{
    LogCapture log;
    std::string error;
    m_kamailio.ServePresenceList("alice", {"sip:dave@127.0.0.1"});
    m_kamailio.AddSubscriber("alice", kAlicePresencePassword);
    m_kamailio.AddSubscriber("dave", kDavePresencePassword);
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    if (!capture.Start(m_kamailio.Port(), error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipPeer dave;
    dave.RegisterWith(m_kamailio.Port(), kDavePresencePassword);
    dave.PublishPresence(600);
    if (!dave.Start(error, "dave"))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(AwaitPublishes(1)) << dave.Log() << m_kamailio.Log();
    ASSERT_TRUE(StartStation(error)) << error << "\n" << m_kamailio.Log();

    // No presence server in the capability data: the list is named at the
    // configured server ("list-alice@127.0.0.1"), a form the resource list
    // server tells from alice's own presence. The station publishes once
    // its own presence is subscribed, then goes on to the list.
    StartPresence(false);
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            return Ask([&] { return m_presence->GetPublisher()->GetSelfSubscriptionState(); }) ==
                   Control::CPresencePublisher::SELF_SUBSCRIBED;
        },
        CLoopbackStation::kLimit))
        << m_kamailio.Log();
    SetAvailable();
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return Ask([&] { return m_presence->GetStage(); }) == CPresenceManager::STAGE_DONE; },
        CLoopbackStation::kLimit))
        << "stage " << Ask([&] { return m_presence->GetStage(); }) << "\n"
        << m_kamailio.Log();

    // dave's record reaches the bus from the list NOTIFY with his state.
    const auto daveRecords = [&] {
        std::vector<CPresenceData> records;
        for (const auto& event : PostedOf<Msg::CPresenceEvent>(m_station.Messages()))
            for (int i = 0; i < static_cast<int>(event->presData.GetCount()); ++i)
                if (TestText::Utf8(event->presData.GetAt(i)->userId).find("dave@127.0.0.1") != std::string::npos)
                    records.push_back(*event->presData.GetAt(i));
        return records;
    };
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !daveRecords().empty(); }, CLoopbackStation::kLimit))
        << m_kamailio.Log();
    // On a loaded machine baresip may start two publications of its first
    // state (a second PUBLISH before the first is answered); the server then
    // keeps serving the older one, and no watcher sees dave's changes.
    const auto read = [&](const char* state) {
        return TestThreads::WaitUntil([&] { return LastDaveStateRead(log) == state; }, CLoopbackStation::kLimit);
    };
    const char kTwoPublications[] = "baresip started two publications; the server serves the older one";
    // baresip's first document may say "unknown" (its state before it
    // registered); once registered it is open.
    if (!read("open") && m_kamailio.NewPublications("dave@") > 1)
        GTEST_SKIP() << kTwoPublications;
    ASSERT_EQ("open", LastDaveStateRead(log)) << m_kamailio.Log();
    // dave goes offline and comes back: the list subscriber reads each
    // state from dave's part of a list NOTIFY.
    for (bool online : {false, true}) {
        SCOPED_TRACE(online);
        ASSERT_TRUE(dave.SetPresence(online));
        const char* state = online ? "open" : "closed";
        if (!read(state) && m_kamailio.NewPublications("dave@") > 1)
            GTEST_SKIP() << kTwoPublications;
        ASSERT_EQ(state, LastDaveStateRead(log)) << m_kamailio.Log();
    }
    const std::vector<std::string> changes = {"open", "closed", "open"};
    EXPECT_EQ(changes, DaveStatesRead(log, true));
    EXPECT_EQ(1u, daveRecords().size());
    for (const CPresenceData& record : daveRecords()) {
        EXPECT_EQ(0u, record.channelData.GetCount());
        ASSERT_TRUE(record.personData.IsSet());
        EXPECT_EQ(15, record.personData.Get().state);
    }

    // On the wire: the station's list SUBSCRIBE supports event lists and is
    // taken as one; the list NOTIFYs are RLMI with dave's PIDF parts, which
    // follow dave open, closed, open; the station answers each with 200.
    capture.Stop();
    std::string listNotifies;
    size_t notifies = 0;
    size_t listSubscribes = 0;
    size_t answered = 0;
    for (const auto& message : capture.Messages()) {
        if (message.text.rfind("SUBSCRIBE sip:list-alice@127.0.0.1 ", 0) == 0) {
            ++listSubscribes;
            EXPECT_EQ("presence", message.Header("Event"));
            EXPECT_NE(std::string::npos, message.Header("Supported").find("eventlist"));
            EXPECT_NE(std::string::npos, message.Header("Accept").find("multipart/related"));
        } else if (message.text.rfind("SIP/2.0 200", 0) == 0 &&
                   message.Header("CSeq").find("SUBSCRIBE") != std::string::npos &&
                   message.Header("To").find("list-alice") != std::string::npos) {
            EXPECT_EQ("eventlist", message.Header("Require"));
        } else if (message.text.rfind("NOTIFY sip:alice@", 0) == 0 &&
                   message.Header("From").find("list-alice") != std::string::npos) {
            ++notifies;
            listNotifies += message.text;
            EXPECT_EQ("presence", message.Header("Event"));
            EXPECT_EQ(0u, message.Header("Content-Type").find("multipart/related;type=\"application/rlmi+xml\""));
        } else if (message.text.rfind("SIP/2.0 200", 0) == 0 &&
                   message.Header("CSeq").find("NOTIFY") != std::string::npos &&
                   message.Header("From").find("list-alice") != std::string::npos) {
            ++answered;
        }
    }
    EXPECT_EQ(1u, listSubscribes);
    EXPECT_EQ(changes, DaveStates(listNotifies, "NOTIFY sip:alice@", true));
    EXPECT_EQ(notifies, answered);
    EXPECT_EQ(std::string(), capture.Problems());
    EXPECT_TRUE(dave.Quit());
}

} // namespace
