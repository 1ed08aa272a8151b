// The signal manager's other requests over a registration controller and an
// H.245 side of the test's own: the video requests on the active call, the
// shared-control mute reports, the presence messages by EnablePresence, the
// end of a conference during link recovery, the user's session bit rate, the
// dial plan and telecommute number through the dialing rules and the
// station's buttons and phone reported after the registration.
#include "manager/h323/signal/tests/SignalMgrFixture.h"

#include "core/data/ContactRecords.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/h245/UserVideo.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/TimerMessage.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "testing/LogCapture.h"

namespace {

using SignalMgrRequestsTest = signaltest::CSignalMgrFixture;

// Stands in for the video of the active call. It answers from its fields, which a test sets before
// each request, and notes every action asked of it.
class CFakeUserVideo : public H245::IUserVideo {
public:
    int ActiveConnectionId() const override { return active; }
    bool IsVideoEnabled() const override { return enabled; }
    bool StartVideo() override { return Record("start", true); }
    bool StopVideo() override { return Record("stop", true); }
    bool MuteRequest() override { return Record("mute", muteWorks); }
    bool UnMuteRequest() override { return Record("unmute", muteWorks); }
    void RequestVideoFastUpdate() override { Record("fast update", true); }
    bool ModifyUserVideoBitRate(int inbound, int outbound) override
    {
        return Record("bit rate " + std::to_string(inbound) + " " + std::to_string(outbound), true);
    }

    // Notes the call before handing back the result, so a mute that fails is still listed. That
    // separates a request that was tried and failed from one that was never passed on.
    bool Record(const std::string& call, bool result)
    {
        calls.push_back(call);
        return result;
    }

    int active = 5;
    bool enabled = true;
    bool muteWorks = true;
    std::vector<std::string> calls;
};

// Notes the types of the messages that reach it. They go into a vector of the test's own because
// the manager owns the fake and the test keeps no pointer to it.
class CFakePresence : public Control::IPresenceManager {
public:
    explicit CFakePresence(std::vector<int>& received) : m_received(received) {}
    bool Initialize(ISignalInterface*, int, void*) override { return true; }
    void Start(bool) override {}
    void StartSubscription() override {}
    void EndSubscription() override {}
    void OnSubscriptionEnded() override {}
    void OnTimeoutResubscription() override {}
    void OnTimeoutSubscribe(const Utils::CStringW&) override {}
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage&) override { return false; }
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage&) override { return false; }
    bool OnNotificationFilter(const Msg::CBaseMessage&) override { return false; }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override
    {
        m_received.push_back(message.typeId);
        return true;
    }
    void End() override {}
    void SetMaster(Control::IFeatureMaster*) override {}

private:
    std::vector<int>& m_received;
};

// Dialing rules that drop the hyphens of a number and note the dial plan.
class CFakeDialingRules : public H323Control::IStationDialingRules {
public:
    // Turns "22-33-44" into "223344", so a number that went through the rules can be told from the
    // raw one.
    Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) override
    {
        Utils::CStringW dialled = number;
        dialled.Replace(L"-", L"");
        return dialled;
    }
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool) override { return number; }
    // Text values are noted with = and numbers with #, so the list also shows which of the two
    // setters the manager chose.
    void SetStringParameter(int32_t id, const Utils::CStringW& value) override
    {
        plan.push_back(std::to_string(id) + "=" + Utils::WideToNarrow(value).GetString());
    }
    void SetIntegerParameter(int32_t id, int32_t value) override
    {
        plan.push_back(std::to_string(id) + "#" + std::to_string(value));
    }

    std::vector<std::string> plan;
};

// The status codes of the answers of the class T on the bus, in order.
template <class T>
std::vector<int> CodesOf(const TestBus::BusCapture& bus)
{
    std::vector<int> codes;
    for (const auto& answer : bus.Of<T>())
        codes.push_back(int(answer->statusCode));
    return codes;
}

// No fake video is set here, so the action goes to the process-wide H.245 controller. Its log line
// is the evidence that StopVideo ran.
TEST_F(SignalMgrRequestsTest, AVideoActionIsTheH245SidesOnlyWhenTheLoginTurnedVideoOn)
{
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    ASSERT_EQ(manager->Initialize(), 0);
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "video on" : "video off");
        bus.Clear();
        // A new capture for each round, so a line logged in one round cannot satisfy the check of
        // the other.
        LogCapture log;
        h245.SetVideoEnabled(enabled);
        Msg::CSessionMediaActionRequest request;
        request.requestId = 30;
        request.connectionId = -1;
        request.action = 2; // stop
        request.mediaType.Add(1);
        Send(request);
        // With video off the action is still answered, but with 1, and the H.245 side is not
        // called.
        EXPECT_EQ(CodesOf<Msg::CSessionMediaActionResponse>(bus), std::vector<int>{enabled ? 0 : 1});
        EXPECT_EQ(log.Contains("H245: StopVideo().\n"), enabled);
    }
    // The controller is a singleton that outlives this test, so the switch is put back for the
    // tests that follow.
    h245.SetVideoEnabled(false);
}

TEST_F(SignalMgrRequestsTest, AMediaActionActsOnTheActiveCallsVideoOnly)
{
    // The request, the state of the fake video and what is expected of both. The calls matter
    // beside the result, since a result of 1 can mean a refusal or a failed attempt.
    struct SActionCase {
        int connectionId;
        bool video;
        bool enabled;
        int action;
        bool muteWorks;
        int result;
        std::vector<std::string> calls;
    };
    // The video of the active call (5), no connection id meaning that call;
    // then a call not active, audio only, video off for the station and no
    // such action.
    const SActionCase cases[] = {
        {-1, true, true, 1, true, 0, {"start"}},
        {5, true, true, 2, true, 0, {"stop"}},
        {5, true, true, 3, true, 0, {"mute"}},
        {5, true, true, 3, false, 1, {"mute"}},
        {5, true, true, 4, true, 0, {"unmute"}},
        {5, true, true, 4, false, 1, {"unmute"}},
        {7, true, true, 1, true, 1, {}},
        {5, false, true, 1, true, 1, {}},
        {5, true, false, 1, true, 1, {}},
        {5, true, true, 9, true, 1, {}},
    };
    CFakeUserVideo video;
    manager->SetUserVideo(&video);
    ASSERT_EQ(manager->Initialize(), 0);
    unsigned requestId = 10;
    for (const SActionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.connectionId) + " action " + std::to_string(c.action));
        bus.Clear();
        video.calls.clear();
        video.enabled = c.enabled;
        video.muteWorks = c.muteWorks;
        Msg::CSessionMediaActionRequest request;
        // A new id for each row, 11 for the first, so an answer can only match the request just
        // sent.
        request.requestId = ++requestId;
        request.connectionId = c.connectionId;
        request.action = c.action;
        // Audio is always listed and video only where the row asks for it; the audio-only row is
        // refused with 1 and no action.
        request.mediaType.Add(0);
        if (c.video)
            request.mediaType.Add(1);
        Send(request);
        // A failed mute gives {"mute"} with result 1, while a request for connection 7 also gives
        // 1 but leaves the list empty.
        EXPECT_EQ(video.calls, c.calls);
        const auto answers = bus.Of<Msg::CSessionMediaActionResponse>();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]->requestId, requestId);
        EXPECT_EQ(int(answers[0]->statusCode), c.result);
    }
}

// The fake's active call is 5. The requests for -1 and 5 both reach it and are answered 0; the one
// for 7 is answered 1 without a call to the video.
TEST_F(SignalMgrRequestsTest, AFastUpdateIsAskedForOnTheActiveCallOnly)
{
    CFakeUserVideo video;
    manager->SetUserVideo(&video);
    ASSERT_EQ(manager->Initialize(), 0);
    for (int connectionId : {-1, 5, 7}) {
        Msg::CRequestSendVideoKeyFrameRequest request;
        request.connectionId = connectionId;
        Send(request);
    }
    EXPECT_EQ(video.calls, (std::vector<std::string>{"fast update", "fast update"}));
    EXPECT_EQ(CodesOf<Msg::CRequestSendVideoKeyFrameResponse>(bus), (std::vector<int>{0, 0, 1}));
}

// Three things must hold together: the report carries the shared-control mark, it names no call
// and it says that the video is muted. Each of the other rows breaks just one of them.
TEST_F(SignalMgrRequestsTest, OnlyASharedControlMuteReportWithoutACallMutesTheVideo)
{
    struct SMuteCase {
        bool remote;
        int connectionId;
        bool videoMuted;
        std::vector<std::string> calls;
    };
    const SMuteCase cases[] = {
        {false, -1, true, {}},
        {true, -1, true, {"mute"}},
        {true, -1, false, {}},
        {true, 5, true, {}}, // a call's own mute request handles it
    };
    CFakeUserVideo video;
    manager->SetUserVideo(&video);
    ASSERT_EQ(manager->Initialize(), 0);
    for (const SMuteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.remote) + " " + std::to_string(c.connectionId));
        video.calls.clear();
        Msg::CMuteStateEvent event;
        // Left unset rather than set to false in the first row, as in a report that does not come
        // from shared control.
        if (c.remote)
            event.SCRemoteMessage.Set(true);
        event.connectionId = c.connectionId;
        event.videoMuted.Set(c.videoMuted);
        Send(event);
        EXPECT_EQ(video.calls, c.calls);
    }
}

// The setting decides about the presence request only. The timer 40 reaches the presence manager
// either way and the timer 41 never does, so with presence off the expected list is {40}.
TEST_F(SignalMgrRequestsTest, PresenceMessagesReachThePresenceManagerOnlyWithPresenceEnabledAtStart)
{
    for (const wchar_t* enabled : {L"1", L"0"}) {
        SCOPED_TRACE(enabled);
        std::vector<int> received;
        // Each round needs a new manager because the setting is taken at Initialize. The fake from
        // SetUp goes with the manager it belonged to, so neither registration nor Report may be
        // used in this test from here on.
        manager =
            std::make_unique<signaltest::CH323SignalMgr>(m_config, std::make_unique<signaltest::CFakeRegistration>());
        manager->SetPresenceManager(std::make_unique<CFakePresence>(received));
        Set(Config::Param::EnablePresence, enabled);
        ASSERT_EQ(manager->Initialize(), 0);
        // Switched on after Initialize in both rounds. If the manager read the setting for each
        // message, the second round would receive the request too.
        Set(Config::Param::EnablePresence, L"1"); // read once, at the start
        Send(Msg::CGetPresenceRequest());
        for (int timerId : {40, 41}) {
            Msg::CTimerMessage timer;
            timer.Init(timerId, 0, Msg::CTimerMessage::MINIMUM_TIMEOUT_MS, L"presence", 0);
            Send(timer);
        }
        const std::vector<int> expected =
            enabled[0] == L'1' ? std::vector<int>{Msg::eMSG_GET_PRESENCE_REQUEST, 40} : std::vector<int>{40};
        EXPECT_EQ(received, expected);
    }
}

// Report 10 starts the recovery between two sendings of the same request; the manager then ends
// the call itself instead of leaving the request to the call controller.
TEST_F(SignalMgrRequestsTest, AnEndConferenceDuringLinkRecoveryEndsTheCallAndIsAnsweredTwice)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CEndConferenceRequest end;
    end.requestId = 8;
    Send(end);
    EXPECT_TRUE(bus.Of<Msg::CEndConferenceResponse>().empty()) << "outside recovery it is the call controller's";
    Report(10, 0);
    Send(end);
    EXPECT_EQ(registration->calls, std::vector<std::string>{"end call"});
    EXPECT_EQ(CodesOf<Msg::CEndConferenceResponse>(bus), (std::vector<int>{0, 0}));
}

TEST_F(SignalMgrRequestsTest, TheUserSessionBitRateIsTakenWhenLoggedInWithTheBitRateFeature)
{
    // The call server's replacement set grants feature 1.
    H323::FeatureNegotiatorController negotiator(1);
    // The feature set has to exist before the server's grant can be checked against it.
    negotiator.CreateFeatureSet(255);
    H323::FeatureSetElement granted;
    granted.replacementFeatureSet = true;
    granted.supportedFeatures.resize(1);
    granted.supportedFeatures[0].id = H323::GenericIdentifier::Oid(H323::QZFIdentifier());
    // Part of the setup and not only a check: the server's set is handed in here, and the next
    // line makes sure that feature 1 now counts as negotiated.
    ASSERT_TRUE(negotiator.IsSupportedReplacement(granted, false));
    ASSERT_TRUE(negotiator.IsFeatureNegotiated(1));

    CFakeUserVideo video;
    manager->SetUserVideo(&video);
    // The session and audio limits are set before Initialize; the expected 9360 is worked out from
    // the audio's 64.
    Set(Config::Param::SessionMaxBitRate, L"512");
    Set(Config::Param::MediaMaxBitRateAudio, L"64");
    ASSERT_EQ(manager->Initialize(), 0);
    // Whether the user is logged in, whether the feature was negotiated, the bit rate sent and
    // whether it should be taken.
    struct SBitRateCase {
        bool loggedIn;
        bool negotiated;
        const wchar_t* value;
        bool taken;
    };
    // The first two rows each lack one condition and the last has both. The row without a login
    // has to come first, because the login made for the second row stays. The three values differ,
    // so none can be mistaken for one stored earlier.
    const SBitRateCase cases[] = {
        {false, true, L"300", false}, {true, false, L"310", false}, {true, true, L"1000", true}};
    for (const SBitRateCase& c : cases) {
        SCOPED_TRACE(Utils::WideToNarrow(c.value).GetString());
        video.calls.clear();
        // A null negotiator stands for a registration without the feature. It is switched while
        // the manager runs, so the manager has to ask for it anew at each request.
        registration->negotiator = c.negotiated ? &negotiator : nullptr;
        if (c.loggedIn && !manager->IsLoggedIn()) {
            Send(Login(L"1000"));
            Report(3, 0);
        }
        Msg::CSetSettingsRequest settings;
        CParameter parameter;
        parameter.name = m_config.GetParameterName(Config::Param::UserSessionMaxBitRate);
        parameter.value.stringValue.Set(c.value);
        settings.data.Add(parameter);
        Send(settings);
        const int32_t stored = m_config.GetIntValue(Config::Param::UserSessionMaxBitRate, 0);
        if (c.taken) {
            EXPECT_EQ(stored, 1000);
            // Both directions: (the user's 1000 above the session's 512, less
            // the audio's 64) x 10.
            EXPECT_EQ(video.calls, std::vector<std::string>{"bit rate 9360 9360"});
        } else {
            // Checks only that the value sent was not stored; whatever the parameter table holds
            // by default is left open.
            EXPECT_NE(stored, std::stoi(Utils::WideToNarrow(c.value).GetString()));
            EXPECT_TRUE(video.calls.empty());
        }
    }
}

// The settings arrive as text in one request. Country code and prefix reach the rules as text,
// while the extension length "5" is converted and passed as a number.
TEST_F(SignalMgrRequestsTest, TheDialPlanAndTheTelecommuteNumberGoThroughTheDialingRules)
{
    CFakeDialingRules rules;
    manager->SetDialingRules(&rules);
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CSetSettingsRequest settings;
    for (const auto& setting :
         std::vector<std::pair<int32_t, const wchar_t*>>{{Config::Param::DialPlanCountryCode, L"47"},
                                                         {Config::Param::DialPlanInternalExtensNumbLength, L"5"},
                                                         {Config::Param::DialPlanPBXPrefix, L"9"},
                                                         {Config::Param::TelecommuteNumber, L"22-33-44"}}) {
        CParameter parameter;
        parameter.name = m_config.GetParameterName(setting.first);
        parameter.value.stringValue.Set(setting.second);
        settings.data.Add(parameter);
    }
    Send(settings);
    // The parameters come in the order of the request. The telecommute number is not among them:
    // it is not a parameter of the plan but a number the rules are applied to.
    EXPECT_EQ(rules.plan, (std::vector<std::string>{"305=47", "306#5", "324=9"}));
    // The raw number keeps the hyphens as the user typed them; only the number to dial has been
    // through the rules.
    EXPECT_EQ(manager->H323Config().rawTelecommuteNumber, Utils::CStringW(L"22-33-44"));
    EXPECT_EQ(manager->H323Config().telecommuterNumber, Utils::CStringW(L"223344"));

    // A login in telecommuter mode checks the number as it is dialled: the
    // configured one with its hyphens passes once the rules dropped them.
    Set(Config::Param::LoginMode, L"3");
    Set(Config::Param::TelecommuteNumber, L"55-66");
    // Emptied so that the login takes up the newly configured 55-66 instead of the 223344 left by
    // the settings request. Without the rules a hyphen inside the number would have the login
    // refused with 14.
    manager->H323Config().telecommuterNumber = L"";
    Send(Login(L"1000"));
    EXPECT_EQ(registration->calls, std::vector<std::string>{"start 1000"});
    EXPECT_EQ(manager->H323Config().telecommuterNumber, Utils::CStringW(L"5566"));
}

// Follows one registration from the saved button to the events sent on login, then checks that the
// logoff takes the station's details back.
TEST_F(SignalMgrRequestsTest, TheRegistrationReportsTheStationsButtonsAndPhone)
{
    // A bridged appearance of extension 4711, a known contact, on the
    // process's station (which a registration over the RAS client resets).
    H323Control::CStationInfo& station = *H323Control::CStationInfo::GetInstance();
    H323Control::SButtonInfo bridged;
    bridged.moduleCode = 1;
    bridged.number = 10;
    bridged.buttonType = 73;
    // Marks auxInfo as filled; it carries the extension the line belongs to, which is later looked
    // for as the line's owner.
    bridged.flags = H323Control::SButtonInfo::kAuxInfoPresent;
    bridged.auxInfo = "4711";
    ASSERT_TRUE(station.SaveButtonInfo(&bridged));
    // The lookup gets a contact with only the number filled in and completes it in place. 0 means
    // found; for any other extension it returns 1 and leaves the contact alone.
    manager->SetContactLookup([](CContact& contact) {
        if (contact.primary != L"4711")
            return 1;
        contact.firstName = L"Ola";
        contact.lastName = L"Berg";
        return 0;
    });
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000"));
    Report(3, 0);
    ASSERT_TRUE(manager->CallController()->IsRegistered());
    const auto statuses = bus.Of<Msg::CLoginStatusEvent>();
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_TRUE(statuses[0]->phoneName.IsSet());
    EXPECT_FALSE(statuses[0]->phoneName.Get().IsEmpty()) << "a station without one goes by the default phone type";
    // Compared with what the station itself says rather than with fixed text, so the check holds
    // whatever the default phone type is.
    EXPECT_EQ(statuses[0]->phoneName.Get(), H323Control::CStationInfo::GetInstance()->GetPhoneName());
    ASSERT_TRUE(statuses[0]->serverVersion.IsSet());
    EXPECT_EQ(statuses[0]->serverVersion.Get(), H323Control::CStationInfo::GetInstance()->GetSwitchRelease());
    const auto capabilities = bus.Of<Msg::CCapabilitiesUpdatedEvent>();
    ASSERT_EQ(capabilities.size(), 1u);
    const CLineAppearance* bridgedLine = nullptr;
    for (unsigned i = 0; i < capabilities[0]->lineAppearance.GetCount(); ++i) {
        const CLineAppearance* line = capabilities[0]->lineAppearance.GetAt(int(i));
        // Not every line needs to have an owner, so IsSet is asked before the value is read.
        if (line->owner.IsSet() && line->owner.Get() == L"4711")
            bridgedLine = line;
    }
    ASSERT_NE(bridgedLine, nullptr);
    // The label is made of the first and last name from the lookup, joined by a space, and not of
    // the extension.
    EXPECT_EQ(bridgedLine->label.Get(), Utils::CStringW(L"Ola Berg"));
    const auto features = bus.Of<Msg::CFeatureListEvent>();
    ASSERT_EQ(features.size(), 1u);
    // A single feature list goes out after the registration, marked as the full list.
    EXPECT_EQ(features[0]->list.state, Utils::CStringW(L"full"));

    // Drops the events of the login, so that the one status event found below must come from the
    // logoff.
    bus.Clear();
    Send(Msg::CLogoffRequest());
    Report(6, 0);
    const auto loggedOff = bus.Of<Msg::CLoginStatusEvent>();
    ASSERT_EQ(loggedOff.size(), 1u);
    // The fields are left unset, not sent empty, so a receiver can tell that there is no
    // registered station to describe.
    EXPECT_FALSE(loggedOff[0]->phoneName.IsSet());
    EXPECT_FALSE(loggedOff[0]->serverVersion.IsSet());
    EXPECT_FALSE(manager->CallController()->IsRegistered());
}

} // namespace
