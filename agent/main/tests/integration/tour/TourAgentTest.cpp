// The tour's agent: the program's own start-up in this process (as the
// other tours run it) with kamailio as the station's registrar and presence
// server over TLS, sipp (sipp/tour_agent.xml) behind it as the call server
// and contact-centre server, and the kit's device-services server, which
// the program signs in to at the start (automatic sign-in with the stored
// user name and password): the settings it hands over name the call
// history's length, so the history is trimmed and reloaded, and the contact
// list is reloaded; the sound devices, volumes and language they name are
// applied (TourDeviceServicesAudio.h). The station then signs in as 1000 and, with
// "Automatically Sign In The Agent" on, the agent 4711 signs in once the
// station's buttons are known (posted as the profile adaptor reports them
// at the end of its download; the no-hold conference's button names 2001):
// the window shows the agent ready. With presence connected, the
// do-not-disturb key puts the agent into aux work with the do-not-disturb
// reason code. Service observing of 3001 starts, is reported by the server,
// changes its mode and ends when the agent accepts another call. During a
// call to 2000 the no-hold conference button's conference waits for the
// screen pop the device-services settings hold, until its third-party
// application confirms it through the program's command socket; it then
// takes 2001 into a conference, and a no-hold conference with 2009 (confirmed
// the same way) that the server refuses tells why in the tray. A work code
// entered during a call to 2000 shows on that call's history row. The agent
// signs out; a contact added to the contact list has its presence asked
// for: kamailio's resource list server takes the list subscription and its
// NOTIFY brings the contact's published note to the window's presence
// manager. The station signs out and the program quits with 0.
#include "agent/main/tests/integration/tour/TourDeviceServicesAudio.h"
#include "agent/main/tests/integration/tour/TourProgram.h"
#include "agent/main/tests/integration/tour/TourWorkCode.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/ClickToDialClient.h"
#include "agent/main/SchemeCommands.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"
#include "core/base/TextConversion.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "testing/AppPresence.h"
#include "testing/AppTlsTrust.h"
#include "testing/KamailioPeer.h"
#include "testing/KorpTrustedServer.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/SippPeer.h"
#include "testing/SipsakPeer.h"
#include "testing/TestText.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using FirstCallTest::PanelShowing;
using FirstCallTest::Until;
using TourSteps::kTourStationPassword;

constexpr const char* kTourAgentPassword = "918273";
constexpr const char* kTourKorpUser = "agent";
constexpr const char* kTourKorpPassword = "Secret-1";
constexpr int32_t kFnuButton = 3;
constexpr int32_t kPubButton = 5;

// The button of a call-server feature (FNU, with its data when given) or a
// contact-centre publication (PUB) at the location.
CFeatureButton Button(int32_t type, const wchar_t* name, int location, const wchar_t* fnuData = nullptr)
{
    CFeatureButton button;
    button.type = type;
    if (type == kFnuButton) {
        button.FNUType = name;
        if (fnuData)
            button.FNUData.Add(fnuData);
    } else {
        button.PUBType = name;
        button.PubPayload = L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                            L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>";
    }
    button.location.Set(location);
    return button;
}

// The station's buttons and the presence server (kamailio, the station's
// registrar), as the profile adaptor reports them.
Msg::CCapabilitiesUpdatedEvent StationCapabilities()
{
    Msg::CCapabilitiesUpdatedEvent capabilities = AppTestKit::PresenceCapabilities("127.0.0.2");
    capabilities.InstantMsgUserID.Set(L"1000@127.0.0.2");
    capabilities.shortFormUserID.Set(L"1000");
    const CFeatureButton buttons[] = {
        Button(kFnuButton, L"agent-login", 4), Button(kFnuButton, L"agent-logout", 5),
        Button(kFnuButton, L"release", 6),     Button(kPubButton, L"auto-in", 7),
        Button(kPubButton, L"manual-in", 8),   Button(kPubButton, L"after-call", 9),
        Button(kPubButton, L"aux-work", 10),   Button(kFnuButton, L"no-hold-conf", 11, L"qelto-zq-destination=2001"),
        Button(kPubButton, L"sip-sobsrv", 12),  Button(kPubButton, L"work-code", 13),
    };
    for (const CFeatureButton& button : buttons)
        capabilities.ztlFeatureButtons.Add(button);
    return capabilities;
}

class AgentTourTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string error;
        kamailio.SetAddress("127.0.0.2");
        kamailio.EnableTls();
        // The contacts' presence the program asks for as a list of its own
        // is served as 1000's list, which holds 2002.
        kamailio.ServePresenceList("1000", {"sip:2002@127.0.0.2"});
        kamailio.ServeListsNamedByContentId();
        kamailio.RelayCallServerTo("127.0.0.2:" + std::to_string(sipp.Port()));
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        // Its requests and answers go through kamailio.
        std::vector<std::string> options{
            "-m", "1000", "-nr", "-i", "127.0.0.2", "-rsa", "127.0.0.2:" + std::to_string(kamailio.Port())};
        for (const std::string& option : sipp.MessageTraceOptions())
            options.push_back(option);
        if (!sipp.StartScenario(
                TestFiles::ReadFileText(TestTree::SourcePath("agent/main/tests/integration/tour/sipp/tour_agent.xml")),
                "", error, options))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(korp.StartTrusted(error)) << error;
        korp.AddUser(kTourKorpUser, kTourKorpPassword);
        // The settings also hold a screen pop that a third-party application
        // (a script of the test's that records how it was started) confirms
        // before a conference goes on.
        TestFiles::WriteFileText(ThirdPartyApp(), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$0.args\"\n");
        ASSERT_EQ(chmod(ThirdPartyApp().c_str(), 0700), 0);
        korp.SetSettings(std::string(TourSteps::kDeviceServicesAudioSettings) +
                         "SET CALL_HISTORY_COUNT 50\n"
                         "SET EXTERNAL_APP_CALLBACK_PARAMETER confirm\n"
                         "SET EXTERNAL_APP_CANCEL_CALLBACK_PARAMETER cancel\n"
                         "SET SCREEN_POP_LIST name=ConferenceCheck,url=" +
                         ThirdPartyApp() + ",type=application,trigger=outgoing-conference,thirdpartyComplete=1\n");
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(TourSteps::AddSettings(
            home.Path() + "/config.xml",
            {
                {"SipControllerList", "127.0.0.2:" + std::to_string(kamailio.TlsPort()) + ";transport=tls"},
                {"ApplicationSetting743", "4"},
                {"ApplicationSetting835", korp.SignInUrl()},
                {"ApplicationSetting836", "1"},
                {"ApplicationSetting814", kTourKorpUser},
                {"ApplicationSetting733", "1"},
                {"ApplicationSetting731", "4711"},
                // A screen pop opens without waiting for call data.
                {"ApplicationSetting806", "0"},
                {"EnablePresence", "1"},
                {"InstantMsgEnabled", "1"},
                {"SipDomain", "127.0.0.2"},
                {"PresenceServerList", "127.0.0.2"},
                {"PresenceServerInUse", "127.0.0.2"},
            }));
        ASSERT_TRUE(AppTestKit::StoreStationPassword(home.Path(), kTourStationPassword));
        ASSERT_TRUE(AppTestKit::StorePassword(home.Path(), "QeltoAgentAgent", kTourAgentPassword));
        ASSERT_TRUE(AppTestKit::StorePassword(home.Path(), "QeltoAgentKorp", kTourKorpPassword));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "sipp:\n" << Exchanged() << "kamailio:\n" << kamailio.Log();
    }

    std::string ThirdPartyApp() const { return thirdParty.Path() + "/confirm-conference"; }
    void ConfirmConference(size_t start);

    // What sipp exchanged, for a failure's message.
    std::string Exchanged() const { return sipp.Log() + sipp.Messages(); }
    // The log's text after the first place of `from`; empty without it.
    std::string LogAfter(const std::string& from) const
    {
        const std::string log = Logs();
        const size_t at = log.find(from);
        return at == std::string::npos ? std::string() : log.substr(at);
    }
    // The core's first answer to an invocation of the feature; null when
    // none came in time.
    std::shared_ptr<const Msg::CFeatureInvocationResponse> Answered(const wchar_t* fnu)
    {
        std::shared_ptr<const Msg::CFeatureInvocationResponse> found;
        Until([&] {
            for (const auto& response : bus.Of<Msg::CFeatureInvocationResponse>())
                if (!found && response->fnu == fnu)
                    found = response;
            return found != nullptr;
        });
        return found;
    }

    void DeviceServices();
    void AtStart();
    void AgentSignsIn(CWEQMainWindow& window);
    void DoNotDisturb(CWEQMainWindow& window);
    void ContactPresence();
    void ServiceObserving();
    void NoHoldConference(CWEQMainWindow& window);

    TestPeers::CKamailioPeer kamailio;
    TestPeers::CSippPeer sipp;
    TestPeers::CTrustedKorpServer korp;
    TempDir thirdParty;
    std::unique_ptr<AppTestKit::AppTlsTrust> trust;
};

void AgentTourTest::DeviceServices()
{
    // Signed in to device services before the station: the history the
    // server's settings limit is trimmed and reloaded, and the contact list
    // reloaded.
    const std::string after = LogAfter("Downloading configuration file from KORP finished successfully");
    ASSERT_FALSE(after.empty()) << Logs();
    const size_t trimmed = after.find("Remove old items from history database");
    const size_t history = after.find("Load HistoryList started");
    const size_t contacts = after.find("Load ContactList started");
    EXPECT_NE(trimmed, std::string::npos) << after;
    EXPECT_NE(history, std::string::npos) << after;
    EXPECT_LT(trimmed, history);
    EXPECT_NE(contacts, std::string::npos) << after;
    ASSERT_NO_FATAL_FAILURE(TourSteps::ExpectDeviceServicesAudioApplied(Logs()));
}

// Once the station signed in (its TLS trusting kamailio's CA since the
// core started) and its own subscriptions were answered, the end of the
// profile adaptor's download: the buttons, the endpoint information, the
// profile data and the endpoint's configuration.
void AgentTourTest::AtStart()
{
    ASSERT_TRUE(trust && trust->Ok()) << "the core's TLS did not take kamailio's CA";
    ASSERT_TRUE(Until([&] { return Logs().find("Extension Log-in success") != std::string::npos; }))
        << Logs() << Exchanged();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs() << Exchanged();
    Msg::CRemoteDataDownloadStartedEvent started;
    started.type = L"EndpointInfo";
    GetMessageManager()->SendMessage(&started, 0);
    Msg::CCapabilitiesUpdatedEvent capabilities = StationCapabilities();
    GetMessageManager()->SendMessage(&capabilities, 0);
    Msg::CRemoteDataDownloadEndedEvent ended;
    ended.type = L"QPRDataInfo";
    GetMessageManager()->SendMessage(&ended, 0);
    Msg::CGetAllEndpointConfigurationStatusEvent complete;
    complete.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    complete.isComplete = true;
    GetMessageManager()->SendMessage(&complete, 0);
}

void AgentTourTest::AgentSignsIn(CWEQMainWindow& window)
{
    // The agent signs in by itself and the window shows it ready.
    ASSERT_TRUE(Until([&] { return window.agentState() == kAgentStateReady; })) << Logs() << Exchanged();
    EXPECT_EQ(sipp.MessagesMatching("INVITE sip:[^ ]*;qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711"), 1u);
    // The end of the profile data's download reached the window's manager.
    EXPECT_NE(Logs().find("UIManager::onQPRDownloadFinished"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-agent-ready", "Ready"));
}

void AgentTourTest::DoNotDisturb(CWEQMainWindow& window)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    ASSERT_TRUE(Until([&] { return bridge->IsPresenceConnected(); })) << Logs() << Exchanged();
    bridge->getReasonCodesModel()->addRecord({{"type", 0}, {"value", "9"}, {"description", "Do not disturb"}});
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(Until([&] { return sipp.MessagesMatching("<reasonCode>9</reasonCode>") > 0; })) << Exchanged();
    EXPECT_TRUE(Until([&] { return window.agentState() == kAgentStateDoNotDisturb; })) << window.agentState();
}

// 2002 publishes a note as its presence, in the document this client
// writes for its own; true once the presence server took it.
bool PublishContactNote(const TestPeers::CKamailioPeer& kamailio, const wchar_t* note, std::string& error)
{
    SipEvents::CRichPresenceEvent document;
    document.SetEntity(L"sip:2002@127.0.0.2");
    SipEvents::CPresenceTuple tuple;
    PresenceUtils::NoteToTuple(note, tuple);
    document.SelectedTuples().Add(tuple);
    // One line: sipsak would turn the body's line feeds into CR LF.
    std::string body;
    for (char c : TestText::Utf8(document.build()))
        if (c != '\r' && c != '\n')
            body += c;
    const std::string request = "PUBLISH sip:2002@127.0.0.2 SIP/2.0\n"
                                "From: <sip:2002@127.0.0.2>;tag=tour-2002\n"
                                "To: <sip:2002@127.0.0.2>\n"
                                "Call-ID: tour-publish-2002\n"
                                "CSeq: 1 PUBLISH\n"
                                "Max-Forwards: 70\n"
                                "Event: presence\n"
                                "Expires: 600\n"
                                "Content-Type: application/pidf+xml\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\n\n" + body;
    TestPeers::CSipsakPeer sipsak;
    if (!sipsak.Send(request, "sip:2002@127.0.0.2", kamailio.Port(), "udp", error))
        return false;
    if (sipsak.Status() != 200)
        error = "the PUBLISH of 2002 was answered " + std::to_string(sipsak.Status()) + ": " + sipsak.Log();
    return sipsak.Status() == 200;
}

void AgentTourTest::ContactPresence()
{
    std::string error;
    ASSERT_TRUE(PublishContactNote(kamailio, L"Back at two", error)) << error << kamailio.Log();
    // A contact added to the contact list has its presence asked for: the
    // core is asked, and its list subscription leaves for the presence
    // server, the list named by its content id as a URI parameter carries
    // it.
    CWEQAdaptor::Instance()->AddContactListItem({{"firstName", "Bo"}, {"lastName", "Ray"}, {"work", "2002"}}, 0);
    EXPECT_TRUE(Until([&] {
        for (const auto& request : bus.Of<Msg::CGetPresenceRequest>())
            for (unsigned i = 0; i < request->contactsForPresence.GetCount(); ++i)
                if (std::string(Utils::WideToUtf8(request->contactsForPresence.GetAt(static_cast<int>(i))->userId.Get())
                                    .GetString()) == "2002")
                    return true;
        return false;
    })) << Logs();
    EXPECT_TRUE(Until([&] { return Logs().find("<entry uri=\"sips:2002@127.0.0.2\"/>") != std::string::npos; }))
        << Logs();
    EXPECT_TRUE(
        TextPattern::Search(Logs(), "SUBSCRIBE sips:1000@127\\.0\\.0\\.2;list=cid:[0-9.]+%40[0-9.]+ SIP"))
        << Logs();
    // kamailio's resource list server takes the subscription and notifies
    // the list with 2002's presence: the note reaches the contact's
    // presence in the window's manager.
    EXPECT_TRUE(Until([&] { return CWEQAdaptor::Instance()->GetContactPresence("2002").note == "Back at two"; }))
        << Logs() << kamailio.Log();
    EXPECT_FALSE(bus.Of<Msg::CSignalPresenceDynamicListNotificationEvent>().empty());
}

void AgentTourTest::ServiceObserving()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    ASSERT_TRUE(bridge->IsServiceObservingAvailable());
    ASSERT_TRUE(bridge->CreateServiceObservingSession("3001"));
    // The server's observing information reaches the manager.
    ASSERT_TRUE(Until([&] { return bridge->IsServiceObservingActive(); })) << Logs() << Exchanged();
    EXPECT_EQ(bridge->GetServiceObservingInfo().display, "Observing 3001");
    EXPECT_TRUE(bridge->ChangeServiceObservingMode(kObservingListenTalk));
    EXPECT_TRUE(Until([&] { return sipp.MessagesMatching("<mode>listen-talk</mode>") > 0; })) << Exchanged();
    EXPECT_TRUE(Until([&] { return bridge->GetServiceObservingInfo().mode == kObservingListenTalk; })) << Logs();
    // The agent accepts another call, as the core answers it: the observing
    // session ends.
    Msg::CAcceptSessionResponse accepted;
    accepted.connectionId = 77;
    GetMessageManager()->SendMessage(&accepted, 0);
    EXPECT_TRUE(Until([&] { return sipp.MessagesMatching("<requestedEndSO") > 0; })) << Exchanged();
    EXPECT_TRUE(Until([&] { return !bridge->IsServiceObservingActive(); })) << Logs() << Exchanged();
}

// The third-party application of the conference's screen pop, started for
// the `start`-th time (from 0), confirms the conference: the confirm
// callback it was given goes to the running program as a second instance
// hands its command over.
void AgentTourTest::ConfirmConference(size_t start)
{
    std::string callback;
    ASSERT_TRUE(Until([&] {
        std::istringstream starts(TestFiles::ReadFileText(ThirdPartyApp() + ".args"));
        std::string line;
        for (size_t i = 0; i <= start; ++i)
            if (!std::getline(starts, line))
                return false;
        const size_t at = line.find("qelto-agent-call://confirm-conference/");
        callback = at == std::string::npos ? std::string() : line.substr(at, line.find(' ', at) - at);
        return !callback.empty();
    })) << Logs();
    const auto command = SchemeCommands::createCommandFromUrl(QString::fromStdString(callback));
    ASSERT_TRUE(command) << callback;
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};
    std::thread secondInstance([&] {
        sent = ClickToDialClient().send(command);
        done = true;
    });
    Until([&] { return done.load(); });
    secondInstance.join();
    ASSERT_TRUE(sent) << callback;
}

void AgentTourTest::NoHoldConference(CWEQMainWindow& window)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    auto* container = FirstCallTest::Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    bridge->PerformTelephonyAction(-1, -1, TA_MAKE_CALL, "2000", true);
    ASSERT_NE(PanelShowing(*container, "Active Call"), nullptr) << Logs() << Exchanged();
    ASSERT_TRUE(Until([&] { return bridge->GetActiveCallId() != -1; })) << Logs();
    // The feature button's conference waits for the screen pop's
    // application, which confirms it; it is then invoked with the
    // destination the button is configured with and succeeds: the
    // conference is established with that party, and the feature's lamp
    // brings the manager back to idle.
    const auto invocations = [&] {
        size_t count = 0;
        for (const auto& request : bus.Of<Msg::CFeatureInvocationRequest>())
            count += request->feature.fnu == L"no-hold-conf" ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(bridge->InvokeFeature(CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex));
    bool parked = false;
    for (const auto& status : bus.Of<Msg::CPendingSessionOperationStatusEvent>())
        parked = parked || (status->pendingSessionOperationType == 5 && status->waitForThirdPartyComplete);
    EXPECT_TRUE(parked);
    EXPECT_EQ(invocations(), 0u);
    ASSERT_NO_FATAL_FAILURE(ConfirmConference(0));
    const auto joined = Answered(L"no-hold-conf");
    ASSERT_NE(joined, nullptr) << Logs() << Exchanged();
    EXPECT_EQ(joined->statusCode, 0u);
    EXPECT_EQ(sipp.MessagesMatching("INVITE sip:[^ ]*;qelto-zq-fnu=no-hold-conf;qelto-zq-destination=2001[; ]"), 1u)
        << Exchanged();
    std::shared_ptr<const Msg::CNoHoldConferenceEstablishedEvent> established;
    ASSERT_TRUE(Until([&] {
        const auto events = bus.Of<Msg::CNoHoldConferenceEstablishedEvent>();
        established = events.empty() ? nullptr : events.front();
        return established != nullptr;
    })) << Logs();
    EXPECT_TRUE(Until([&] {
        const auto conference = bridge->GetConferenceSessionDetails(established->conferenceId);
        return conference && std::any_of(conference->participants.begin(), conference->participants.end(),
                                         [](const SessionDetails& party) { return party.remoteAddress == "2001"; });
    })) << Logs();
    EXPECT_TRUE(Until([&] { return CNoHoldConferenceManager::Instance()->info().state == 0; })) << Logs();
    // One the server refuses shows why.
    bridge->InitiateNoHoldConference("2009", false);
    ASSERT_NO_FATAL_FAILURE(ConfirmConference(1));
    EXPECT_TRUE(Until([&] {
        return window.lastTrayMessage().value(1) ==
               "No Hold Conference feature request failed. Called party dialed 2009 is busy.";
    })) << window.lastTrayMessage().join('|').toStdString()
        << Logs() << Exchanged();
    bridge->PerformTelephonyAction(bridge->GetActiveCallId(), -1, TA_END_CALL, QString(), false);
    EXPECT_TRUE(Until([&] { return bridge->GetActiveCallId() == -1; })) << Logs();
}

TEST_F(AgentTourTest, DeviceServicesAgentPresenceObservingAndNoHoldConference)
{
    Run(
        {},
        [this](CWEQMainWindow& window) {
            ASSERT_NO_FATAL_FAILURE(DeviceServices());
            ASSERT_NO_FATAL_FAILURE(AgentSignsIn(window));
            ASSERT_NO_FATAL_FAILURE(DoNotDisturb(window));
            ASSERT_NO_FATAL_FAILURE(ServiceObserving());
            ASSERT_NO_FATAL_FAILURE(NoHoldConference(window));
            ASSERT_NO_FATAL_FAILURE(TourSteps::CallWithAWorkCode(window, home, "2000", "86"));
            CWEQAdaptor::Instance()->AgentLogout("-1", true);
            EXPECT_TRUE(Until([&] { return window.agentState() == kAgentStateOffline; })) << Logs() << Exchanged();
            ASSERT_NO_FATAL_FAILURE(ContactPresence());
            ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
        },
        false, [this] { AtStart(); },
        [this] { trust = std::make_unique<AppTestKit::AppTlsTrust>(kamailio.TlsCaFile()); });
    // The sign-out took the servers' answers: no sub-manager's end was
    // waited out and no un-SUBSCRIBE was retried on a line already gone.
    const std::string log = Logs();
    EXPECT_NE(log.find("Feature status un-SUBSCRIBE answered (response code= 200)"), std::string::npos);
    EXPECT_NE(log.find("PresencePublisher final publication accepted: ended."), std::string::npos);
    for (const char* waited : {"Unsubscribe Timeout", "Unable to end presence list subscription"})
        EXPECT_EQ(log.find(waited), std::string::npos) << waited;
}

} // namespace
