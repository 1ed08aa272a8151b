#include "manager/h323/calls/CallController.h"
#include "core/base/Format.h"
#include "core/data/ContactRecords.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/tests/FakeStation.h"
#include "manager/h323/calls/tests/FakeTaskSteps.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace H323Control;
using std::chrono::milliseconds;

constexpr milliseconds kWait{30000};
constexpr milliseconds kNoMore{200};

class CNoThreadObserver : public Utils::IThreadObserver {
public:
    void OnThreadStarted(const Utils::CStringW&) override {}
    void OnThreadEnded(const Utils::CStringW&) override {}
};

// The controller over a station of the test's own, its answers and events
// taken by a recording listener on the bus.
class CallControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Utils::CArray<int> categories;
        for (int category : {2, 7, 17, 20})
            categories.Add(category);
        m_bus.SetCategories(categories);
        GetMessageManager()->AddMessageListener(&m_bus);
        m_station.SetButton(10, callstest::kCallAppearance);
        m_station.SetButton(11, callstest::kBridgedAppearance, L"4711");
        // Never used by this controller's own work: it only has to be given.
        ASSERT_TRUE(m_controller.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&m_processorStandIn), &m_mediaManager,
                                            &m_config, 0));
    }
    void TearDown() override
    {
        m_controller.GetCallMgr().RemoveAllCalls();
        GetMessageManager()->UnregisterListener(m_bus.GetListenerId());
    }
    CCallControllerPorts Ports()
    {
        CCallControllerPorts ports;
        ports.station = &m_station;
        ports.stateLock = &m_stateLock;
        ports.sequences = &m_sequences;
        ports.contactFromExtension = [](CContact& contact) {
            if (contact.primary != L"2001")
                return 55;
            contact.id = 17;
            contact.firstName = L"Ola";
            contact.lastName = L"Berg";
            return 0;
        };
        return ports;
    }
    template <class Request>
    void Deliver(Request& request)
    {
        request.senderId = m_bus.GetListenerId();
        request.clientId = 5;
        request.requestId = 42;
        m_controller.OnMessageReceived(&request);
    }

    bustest::CRecordingListener m_bus;
    com::qelto::sip::ZHSyncLock m_stateLock;
    callstest::CFakeStation m_station;
    callstest::CFakeTaskSteps m_sequences;
    CNoThreadObserver m_mediaManager;
    Config::CConfigurationManager m_configuration;
    H323::CH323Config m_config{m_configuration};
    int m_processorStandIn = 0;
    CCallController m_controller{Ports()};
};

TEST_F(CallControllerTest, InitializeNeedsItsThreeLinks)
{
    CCallController other;
    EXPECT_FALSE(other.Initialize(nullptr, &m_mediaManager, &m_config, 0));
    EXPECT_FALSE(other.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&m_processorStandIn), nullptr, &m_config, 0));
    EXPECT_FALSE(
        other.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&m_processorStandIn), &m_mediaManager, nullptr, 0));
}

TEST_F(CallControllerTest, BeforeRegistrationOnlyDialingRulesAreAnswered)
{
    Msg::CNormalizeNumberRequest normalize;
    normalize.number = L"2001";
    Deliver(normalize);
    Msg::CApplyDialingRulesRequest apply;
    apply.number = L"2001";
    apply.firstName = L"Ola";
    Deliver(apply);
    auto applied = m_bus.Await<Msg::CApplyDialingRulesResponse>(1, kWait);
    ASSERT_NE(nullptr, applied);
    EXPECT_EQ(0u, applied->statusCode);
    EXPECT_EQ(Utils::CStringW(L"2001"), applied->formattedNumber.Get());
    EXPECT_EQ(Utils::CStringW(L"Ola"), applied->firstName);
    EXPECT_EQ(42u, applied->requestId);
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CNormalizeNumberResponse>(1, kNoMore));
}

TEST_F(CallControllerTest, InlineAnswersOnceRegistered)
{
    m_controller.SetRegistrationState(true);
    Msg::CNormalizeNumberRequest normalize;
    normalize.number = L"2001";
    Deliver(normalize);
    auto normalized = m_bus.Await<Msg::CNormalizeNumberResponse>(1, kWait);
    ASSERT_NE(nullptr, normalized);
    EXPECT_EQ(1u, normalized->statusCode);
    EXPECT_EQ(Utils::CStringW(L"fail"), normalized->reason);
    EXPECT_EQ(Utils::CStringW(L"2001"), normalized->formattedNumber);

    Msg::CFeatureInvocationRequest feature;
    Deliver(feature);
    auto invoked = m_bus.Await<Msg::CFeatureInvocationResponse>(1, kWait);
    ASSERT_NE(nullptr, invoked);
    EXPECT_EQ(1u, invoked->statusCode);
    EXPECT_EQ(Utils::CStringW(L"failed"), invoked->reason);

    m_station.messageWaitingLamp = 15;
    Msg::CMessageWaitingIndicationStatusRequest waiting;
    Deliver(waiting);
    auto lamp = m_bus.Await<Msg::CMessageWaitingIndicationStatusResponse>(1, kWait);
    ASSERT_NE(nullptr, lamp);
    EXPECT_TRUE(lamp->MessageWaiting);

    m_station.phoneDisplay = L"a=Ola Berg 2001";
    Msg::CPhoneDisplayRequest display;
    Deliver(display);
    auto answer = m_bus.Await<Msg::CPhoneDisplayResponse>(1, kWait);
    auto event = m_bus.Await<Msg::CPhoneDisplayEvent>(1, kWait);
    ASSERT_NE(nullptr, answer);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(Utils::CStringW(L"a=Ola Berg 2001"), event->display);
    EXPECT_LT(m_bus.ArrivalMicros(event.get()), m_bus.ArrivalMicros(answer.get()) + 1);
    EXPECT_EQ(42u, answer->requestId);
}

TEST_F(CallControllerTest, LocalCallsCountOnlyWhileRegistered)
{
    m_controller.SetRegistrationState(true);
    EXPECT_FALSE(m_controller.GetNumLocalCalls());
    EXPECT_EQ(0, m_controller.GenerateIncomingCall(10));
    EXPECT_TRUE(m_controller.GetNumLocalCalls());
    const int call = m_bus.Await<Msg::CIncomingSessionEvent>(1, kWait)->connectionId;
    m_controller.GetCallMgr().SetCallState(call, eCALLSTATE_CONNECTED);
    m_controller.SetRegistrationState(false);
    // The connected call outlived the registration loss but is not counted.
    EXPECT_EQ(eCALLSTATE_CONNECTED, m_controller.GetCallMgr().GetCallState(call));
    EXPECT_FALSE(m_controller.GetNumLocalCalls());
}

TEST_F(CallControllerTest, AnIncomingBridgedCallIsARemoteSessionOfItsOwner)
{
    m_controller.SetRegistrationState(true);
    m_station.Button(11).number = L"2001";
    m_station.Button(11).name = L"ANNA";
    m_station.Button(11).changed = true;
    ASSERT_EQ(0, m_controller.GenerateIncomingCall(11));
    auto incoming = m_bus.Await<Msg::CIncomingSessionEvent>(1, kWait);
    ASSERT_NE(nullptr, incoming);
    EXPECT_TRUE(incoming->remoteSession);
    EXPECT_EQ(11, incoming->lineAppearance.Get().id);
    EXPECT_EQ(Utils::CStringW(L"4711"), incoming->lineAppearance.Get().owner.Get());
    EXPECT_EQ(Utils::CStringW(L"incoming call"), incoming->subject);
    const int call = incoming->connectionId;
    EXPECT_EQ(eCALLSTATE_ALERTING_BRIDGED, m_controller.GetCallMgr().GetCallState(call));

    // The caller's number is a contact's: the contact's name and id.
    auto updated = m_bus.Await<Msg::CSessionUpdatedEvent>(1, kWait);
    ASSERT_NE(nullptr, updated);
    EXPECT_EQ(call, updated->connectionId);
    EXPECT_TRUE(updated->remoteSession);
    EXPECT_EQ(Utils::CStringW(L"Ola Berg"), updated->remoteUserName.Get());
    EXPECT_EQ(17, updated->remoteUserContactId.Get());
    EXPECT_EQ(Utils::CStringW(L"2001"), updated->remoteAddress.Get());
    EXPECT_FALSE(updated->conferenceId.IsSet());
}

TEST_F(CallControllerTest, ACallEndedWhileRingingIsMissed)
{
    m_controller.SetRegistrationState(true);
    CH323CallMgr& calls = m_controller.GetCallMgr();
    ASSERT_EQ(0, m_controller.GenerateIncomingCall(10));
    const int ringing = m_bus.Await<Msg::CIncomingSessionEvent>(1, kWait)->connectionId;
    calls.SetCallState(ringing, eCALLSTATE_IDLE);
    auto missed = m_bus.Await<Msg::CSessionEndedEvent>(1, kWait);
    ASSERT_NE(nullptr, missed);
    EXPECT_EQ(ringing, missed->connectionId);
    EXPECT_TRUE(missed->missed);

    calls.SetCallState(ringing, eCALLSTATE_CONNECTED);
    calls.SetCallState(ringing, eCALLSTATE_IDLE);
    auto answered = m_bus.Await<Msg::CSessionEndedEvent>(2, kWait);
    ASSERT_NE(nullptr, answered);
    EXPECT_FALSE(answered->missed);
}

TEST_F(CallControllerTest, TheCallListLeavesOutIdleCallsAndListsAConferenceTwice)
{
    m_controller.SetRegistrationState(true);
    CH323CallMgr& calls = m_controller.GetCallMgr();
    const int talking = calls.CreateCall(10)->m_nCallIndex;
    calls.SetCallState(talking, eCALLSTATE_CONNECTED);
    const int ended = calls.CreateCall(11)->m_nCallIndex;
    calls.SetCallState(ended, eCALLSTATE_IDLE);
    const int conference = calls.CreateConference()->m_nCallIndex;
    calls.AddPartyToConference(conference, talking);
    calls.SetCallState(conference, eCALLSTATE_HELD);

    Msg::CCallSessionInfoListRequest request;
    Deliver(request);
    auto list = m_bus.Await<Msg::CCallSessionInfoListResponse>(1, kWait);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->callList.GetCount());
    EXPECT_EQ(talking, list->callList.GetAt(0)->connectionId);
    EXPECT_EQ(11, list->callList.GetAt(0)->connectionState);
    EXPECT_FALSE(list->callList.GetAt(0)->isConferenceSession);
    EXPECT_EQ(conference, list->callList.GetAt(1)->connectionId);
    EXPECT_TRUE(list->callList.GetAt(1)->isConferenceSession);
    ASSERT_EQ(1u, list->confList.GetCount());
    EXPECT_EQ(conference, list->confList.GetAt(0)->conferenceId);
    EXPECT_EQ(11, list->confList.GetAt(0)->conferenceState);
}

TEST_F(CallControllerTest, EndingTheSecondCallOfAConferenceMovesItToTheActiveCall)
{
    m_controller.SetRegistrationState(true);
    CH323CallMgr& calls = m_controller.GetCallMgr();
    const int first = calls.CreateCall(10)->m_nCallIndex;
    const int second = calls.CreateCall(11)->m_nCallIndex;
    calls.SetCallState(first, eCALLSTATE_CONNECTED);
    m_controller.m_nSecondCall = second;
    m_controller.GenerateSessionEndedEvent(second, L"");
    EXPECT_EQ(first, m_controller.m_nSecondCall);

    const int conference = calls.CreateConference()->m_nCallIndex;
    calls.AddPartyToConference(conference, first);
    calls.SetCallState(conference, eCALLSTATE_CONNECTED);
    calls.SetActiveCall(conference);
    m_controller.m_nSecondCall = second;
    m_controller.GenerateSessionEndedEvent(second, L"");
    EXPECT_EQ(first, m_controller.m_nSecondCall);
}

} // namespace

namespace {

TEST_F(CallControllerTest, SessionRequestsGoToTheSequencesAndOthersAreIgnored)
{
    m_controller.SetRegistrationState(true);
    Msg::CHoldSessionRequest hold;
    Deliver(hold);
    Msg::CMoveSessionToConferenceRequest move;
    Deliver(move);
    LogCapture log;
    Msg::CSessionUpdatedEvent notARequest;
    m_controller.OnMessageReceived(&notARequest);
    EXPECT_EQ((std::vector<std::string>{"request 75", "request 652"}), m_sequences.Steps());
    EXPECT_FALSE(log.Contains("CallController"));
}

TEST_F(CallControllerTest, AMakeCallWaitThatTimesOutEndsAndRemovesItsCall)
{
    m_controller.SetRegistrationState(true);
    CH323CallMgr& calls = m_controller.GetCallMgr();
    const int call = calls.CreateCall(10)->m_nCallIndex;
    calls.SetCallState(call, eCALLSTATE_DIALING);
    CPendingTask task;
    auto request = std::make_unique<Msg::CCreateSessionRequest>();
    request->senderId = m_bus.GetListenerId();
    request->requestId = 9;
    task.m_pRequest = std::move(request);
    task.m_nCallIndex = call;
    m_controller.OnMakeCallTimeout(task);
    auto ended = m_bus.Await<Msg::CSessionEndedEvent>(1, kWait);
    auto answer = m_bus.Await<Msg::CCreateSessionResponse>(1, kWait);
    ASSERT_NE(nullptr, ended);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(call, ended->connectionId);
    EXPECT_EQ(6u, answer->statusCode);
    EXPECT_EQ(Utils::CStringW(L"timed out"), answer->reason);
    EXPECT_EQ(call, answer->connectionId);
    EXPECT_EQ(eCALLSTATE_FREE, calls.GetCallState(call));
    EXPECT_EQ(-1, m_station.GetButtonCall(10));
}

} // namespace

namespace {

TEST_F(CallControllerTest, UpdatesWaitForChangedInfoAndAConferenceIsEstablishedOnItsCall)
{
    m_controller.SetRegistrationState(true);
    CH323CallMgr& calls = m_controller.GetCallMgr();
    const int call = calls.CreateCall(10)->m_nCallIndex;
    m_controller.GenerateSessionUpdatedEvent(call, -1, false);
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CSessionUpdatedEvent>(1, kNoMore));
    m_station.SetCallName(10, L"ANNA");
    m_controller.GenerateSessionUpdatedEvent(call, -1, false);
    ASSERT_NE(nullptr, m_bus.Await<Msg::CSessionUpdatedEvent>(1, kWait));
    EXPECT_FALSE(m_station.IsCallInfoChanged(10));

    calls.SetCallState(call, eCALLSTATE_CONNECTED);
    const int conference = calls.CreateConference()->m_nCallIndex;
    calls.AddPartyToConference(conference, call);
    m_controller.GenerateEstablishedEvent(conference, -1, L"ANNA");
    auto established = m_bus.Await<Msg::CEstablishedEvent>(2, kWait);
    ASSERT_NE(nullptr, established);
    EXPECT_EQ(call, established->connectionId);
    EXPECT_EQ(conference, established->conferenceId.Get());
    EXPECT_TRUE(established->conferenceId.IsSet());
    EXPECT_EQ(Utils::CStringW(L"ANNA"), established->remoteUserName);
}

} // namespace

namespace {

class CPlusRules : public IH323DialingRules {
public:
    Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) override { return L"9" + number; }
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incoming) override
    {
        return incoming ? L"+46" + number : number;
    }
};

TEST_F(CallControllerTest, TheDialingRulesFormatTheNumbers)
{
    CPlusRules rules;
    CCallControllerPorts ports = Ports();
    ports.dialingRules = &rules;
    CCallController controller(ports);
    ASSERT_TRUE(controller.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&m_processorStandIn), &m_mediaManager,
                                      &m_config, 0));
    controller.SetRegistrationState(true);
    Msg::CApplyDialingRulesRequest apply;
    apply.number = L"2001";
    apply.senderId = m_bus.GetListenerId();
    controller.OnMessageReceived(&apply);
    Msg::CNormalizeNumberRequest normalize;
    normalize.number = L"2001";
    normalize.senderId = m_bus.GetListenerId();
    controller.OnMessageReceived(&normalize);
    auto applied = m_bus.Await<Msg::CApplyDialingRulesResponse>(1, kWait);
    auto normalized = m_bus.Await<Msg::CNormalizeNumberResponse>(1, kWait);
    ASSERT_NE(nullptr, applied);
    ASSERT_NE(nullptr, normalized);
    EXPECT_EQ(Utils::CStringW(L"92001"), applied->formattedNumber.Get());
    EXPECT_EQ(Utils::CStringW(L"2001"), applied->originalNumber);
    EXPECT_EQ(Utils::CStringW(L"+462001"), normalized->formattedNumber);
    EXPECT_EQ(0u, normalized->statusCode);
    EXPECT_EQ(Utils::CStringW(L"success"), normalized->reason);
    controller.GetCallMgr().RemoveAllCalls();
}

} // namespace
