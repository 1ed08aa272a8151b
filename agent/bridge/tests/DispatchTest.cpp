/*
 * Posts messages to the core adaptor and compares two recordings with the expected ones: the
 * operations the observer heard, and the calls made on the parts above the adaptor. Most of the
 * message map is covered by a table of type ids that CheckRows walks with factory-made messages.
 * The other tests build messages by hand, where the outcome depends on the login mode, a field,
 * the C++ class of the message or the set of observers. Observers local to a test are taken off
 * the adaptor before they go out of scope, since it was given their addresses.
 */
#include "BridgeTesting.h"

#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageFactory.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"

namespace BridgeTest {
namespace {

// One row of the message map: the type posted, the observer operation it
// reaches (empty: none) and the call of a part above the adaptor (empty:
// none).
struct Row {
    int typeId;
    const char* operation;
    const char* hook;
};

// A row without an operation gives an empty list, not a list of one empty string, so row 30 passes
// only when the observer heard nothing at all.
std::vector<std::string> Expected(const Row& row)
{
    return row.operation[0] ? std::vector<std::string>{row.operation} : std::vector<std::string>{};
}

// Kept apart from the observer's list because one row can have both: 818 expects OnFACDownloaded
// and updateFACDownloadState. The order between the two is not checked.
std::vector<std::string> ExpectedHook(const Row& row)
{
    return row.hook[0] ? std::vector<std::string>{row.hook} : std::vector<std::string>{};
}

class DispatchTest : public AdaptorTest {
protected:
    // ASSERT_NE returns from this function only: a type id the factory cannot make skips the
    // remaining rows, while the calling test goes on. A failed EXPECT_EQ lets the next row run.
    void CheckRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typeId);
            const std::unique_ptr<Msg::CBaseMessage> message(CMessageFactory::Create(row.typeId));
            ASSERT_NE(message, nullptr);
            // Without this, the hook call of row 82 would still be in the list when row 79 is
            // compared.
            hooks.Clear();
            // Whole lists are compared, so an extra operation or a repeated one fails the row just
            // as a missing one does.
            EXPECT_EQ(Dispatched(*message), Expected(row));
            EXPECT_EQ(hooks.Calls(), ExpectedHook(row));
        }
    }
};

// Login mode 1: every row of the map, in its order.
TEST_F(DispatchTest, EveryMappedTypeReachesItsOperation)
{
    Started();
    // Type ids are not unique here: 58 stands in two rows, and each posting must give a single
    // OnCallUpdated. Rows 82 and 79 compare the hook's argument along with its name. Rows 453,
    // 278, 283 and 284 expect silence in this mode but reach an operation in the mode 2 test
    // below.
    CheckRows({
        {135, "OnPhoneDisplayEvent", ""},
        {30, "", ""},
        {21, "OnLoginStartedEvent", ""},
        {12, "OnLoginResponse", ""},
        {18, "OnLoginStatusEvent", ""},
        {252, "OnCustomEvent", ""},
        {255, "OnLinkRecoveryProgressEvent", ""},
        {280, "OnValidationErrorEvent", ""},
        {281, "OnCertificateErrorEvent", ""},
        {834, "OnShowExpiredCertsEvent", ""},
        {178, "OnNetworkStatusEvent", ""},
        {14, "OnCheckTCDeviceResponse", ""},
        {16, "OnCancelCheckTCDeviceResponse", ""},
        {17, "OnTCDeviceCheckedEvent", ""},
        {22, "OnLogoffStartedEvent", ""},
        {37, "OnLogoffResponse", ""},
        {36, "OnLogoffRequest", ""},
        {42, "", ""},
        {43, "", ""},
        {48, "OnDelivered", ""},
        {49, "OnEstablished", ""},
        {73, "OnTransferSessionResponse", ""},
        {56, "OnCallCreated", ""},
        {58, "OnCallUpdated", ""},
        {200, "OnSignalingServiceStatusEvent", ""},
        {46, "OnCreateSessionResponse", ""},
        {76, "OnHoldSessionResponse", ""},
        {53, "OnIncomingCall", ""},
        {58, "OnCallUpdated", ""},
        {69, "OnCallEnded", ""},
        {77, "OnHeld", ""},
        {80, "OnUnheld", ""},
        {68, "OnSessionEndedResponse", ""},
        {65, "OnJoinSessionResponse", ""},
        {237, "OnProcessCallSessionInfoListResponse", ""},
        {82, "", "dropSOSessionIfExists -1"},
        {79, "", "dropSOSessionIfExists -1"},
        {125, "OnCallAppearanceInfo", ""},
        {119, "OnCapabilitiesUpdated", ""},
        {549, "OnMuteStateChanged", ""},
        {548, "OnGetMuteStateResponse", ""},
        {564, "OnMuteMediaResponse", ""},
        {566, "OnUnMuteMediaResponse", ""},
        {136, "OnAlerterUpdated", ""},
        {452, "OnSetVolumeRequest", ""},
        {453, "", ""},
        {819, "OnAgentStateChanged", ""},
        {127, "OnFeatureListEvent", ""},
        {137, "OnFeatureInvocationResponse", ""},
        {129, "OnGetFeatureListResponse", ""},
        {818, "OnFACDownloaded", "updateFACDownloadState"},
        {820, "OnAgentCCStatsEvent", ""},
        {821, "OnSOInfoUpdatedEvent", ""},
        {130, "OnFeatureInvocationRequest", ""},
        {421, "OnSearchContacts", ""},
        {624, "OnConferenceCreated", ""},
        {623, "OnConferenceCreatedResponse", ""},
        {639, "OnConferenceUpdated", ""},
        {628, "OnConferenceEnded", ""},
        {653, "OnMoveSessionToConferenceResponse", ""},
        {634, "OnConferenceHeld", ""},
        {637, "OnConferenceResumed", ""},
        {657, "OnDropParticipantResponse", ""},
        {686, "OnNoHoldConferenceEstablishedEvent", ""},
        {648, "OnConferenceParticipantEntered", ""},
        {649, "OnConferenceParticipantExited", ""},
        {651, "OnConferenceParticipantUpdated", ""},
        {743, "OnMWIUpdate", ""},
        {343, "", ""},
        {344, "", ""},
        {180, "OnNetworkPingResponse", ""},
        {181, "OnNetworkPingEvent", ""},
        {448, "OnPressButtonRequest", ""},
        {278, "", ""},
        {283, "", ""},
        {284, "", ""},
        {689, "OnLocalUserPresenceEvent", ""},
        {737, "OnPresenceConnectionStatusEvent", ""},
        {738, "OnPresenceConnectionStatusUpdateEvent", ""},
        {690, "OnPresenceEvent", ""},
        {740, "OnPresenceDataExpiredEvent", ""},
        {739, "OnPresenceSyncEvent", ""},
        {50, "OnFailedEvent", ""},
        {204, "", "SMRedirectRequestReceived"},
        {287, "OnPendingSessionOperationStatusEvent", ""},
        {290, "OnPlayDTMFStringEvent", ""},
        {256, "OnSessionDeniedEvent", ""},
    });
}

TEST_F(DispatchTest, SharedControlModeRowsActOnlyInLoginModeTwo)
{
    // Set ahead of Started(), so the adaptor is already in mode 2 when it starts.
    TestConfig::ScopedParameter mode(169, 2);
    Started();
    {
        // The desk phone answers its own volume requests.
        TestBus::BusCapture bus;
        // Two checks are needed: an empty observer list alone would not show whether the adaptor
        // had still put an answer on the bus.
        EXPECT_EQ(Dispatched(Msg::CSetVolumeRequest()), std::vector<std::string>{});
        EXPECT_TRUE(bus.Of<Msg::CSetVolumeResponse>().empty());
    }
    // Against the mode 1 table, 452 loses its operation and 204 its hook call, 453, 278, 283 and
    // 284 gain an operation, and 129 keeps its operation and gains a hook call.
    CheckRows({
        {452, "", ""},
        {453, "OnSetVolumeResponse", ""},
        {278, "OnSCConnectionStateEvent", ""},
        {283, "OnSCDeviceIPChangedEvent", ""},
        {284, "OnSCH323EndpointLogoutRequested", ""},
        {129, "OnGetFeatureListResponse", "updateFACDownloadState"},
        {204, "", ""},
    });
    // The feature-list response that fails its conversion still updates the
    // download state.
    Msg::CLogoffResponse other;
    // The id now says 129 while the object remains a CLogoffResponse. No observer operation may
    // receive it, yet the hook call is still expected, so that call must not depend on the
    // conversion.
    other.typeId = 129;
    other.category = 20;
    hooks.Clear();
    EXPECT_EQ(Dispatched(other), std::vector<std::string>{});
    EXPECT_EQ(hooks.Calls(), std::vector<std::string>{"updateFACDownloadState"});
}

TEST_F(DispatchTest, DownloadEventsActOnlyOnTheirTypes)
{
    struct Case {
        int loginMode;
        bool started;
        const wchar_t* type;
        const char* hook;
    };
    // The pairing matters, not the type text alone: EndpointInfo counts when a download starts and
    // is ignored when one ends, QPRDataInfo the other way round. The last case repeats the third
    // in mode 2, where the finished download is ignored.
    const Case cases[] = {
        {1, true, L"EndpointInfo", "SetEndpointInfoDownload"},
        {1, true, L"QPRDataInfo", ""},
        {1, false, L"QPRDataInfo", "QPRDownloadFinished"},
        {1, false, L"EndpointInfo", ""},
        {2, false, L"QPRDataInfo", ""},
    };
    Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(Bridge::Narrow(c.type));
        // The mode changes from case to case after the adaptor has started, so the expected
        // results hold only if the mode is looked up while a message is handled.
        TestConfig::ScopedParameter mode(169, c.loginMode);
        hooks.Clear();
        if (c.started) {
            Msg::CRemoteDataDownloadStartedEvent event;
            event.type = c.type;
            EXPECT_EQ(Dispatched(event), std::vector<std::string>{});
        } else {
            Msg::CRemoteDataDownloadEndedEvent event;
            event.type = c.type;
            EXPECT_EQ(Dispatched(event), std::vector<std::string>{});
        }
        EXPECT_EQ(hooks.Calls(), c.hook[0] ? std::vector<std::string>{c.hook} : std::vector<std::string>{});
    }
}

TEST_F(DispatchTest, AVolumeRequestIsAnsweredOnceAfterTheObservers)
{
    Started();
    TestBus::BusCapture bus;
    Msg::CSetVolumeRequest request;
    // The two ids differ, so an answer that mixed up requestId and clientId would fail the checks
    // below.
    request.requestId = 4711;
    request.clientId = 12;
    request.requestorName.Set(L"headset");
    EXPECT_EQ(Dispatched(request), std::vector<std::string>{"OnSetVolumeRequest"});
    const auto responses = bus.Of<Msg::CSetVolumeResponse>();
    // An ASSERT, because the lines after it index the first element, which does not exist when no
    // answer was sent.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->statusCode, 0);
    EXPECT_EQ(responses[0]->requestId, 4711u);
    EXPECT_EQ(responses[0]->clientId, 12u);
    EXPECT_EQ(responses[0]->requestorName.Get(), Utils::CStringW(L"headset"));
}

TEST_F(DispatchTest, AThrowingObserverStopsTheLaterOnesForThatMessageOnly)
{
    Started();
    Unobserve();
    // The observers are called in the order of their addresses.
    RecordingObserver pair[2];
    pair[0].ThrowIn("OnLoginResponse");
    for (RecordingObserver& each : pair)
        adaptor->AddObserver(&each);
    // The second registration of pair[1] must not make it hear anything twice.
    adaptor->AddObserver(&pair[1]);
    Post(Msg::CLoginResponse());
    Post(Msg::CLogoffResponse());
    Fence({&pair[0], &pair[1]});
    // The name is recorded before the throw, so OnLoginResponse is in this list although the call
    // failed. The second observer misses that message but hears the next one. The closing
    // OnCustomEvent comes from Fence.
    EXPECT_EQ(pair[0].Calls(), std::vector<std::string>({"OnLoginResponse", "OnLogoffResponse", "OnCustomEvent"}));
    EXPECT_EQ(pair[1].Calls(), std::vector<std::string>({"OnLogoffResponse", "OnCustomEvent"}));
    for (RecordingObserver& each : pair)
        adaptor->RemoveObserver(&each);
}

TEST_F(DispatchTest, AnObserverRegisteredTwiceHearsEachMessageOnceAndNothingAfterOneRemoval)
{
    Started();
    adaptor->AddObserver(&observer);
    EXPECT_EQ(Dispatched(Msg::CDeliveredEvent()), std::vector<std::string>{"OnDelivered"});
    // One removal has to undo both registrations; the observer hears nothing of the second event.
    Unobserve();
    observer.Clear();
    Post(Msg::CDeliveredEvent());
    Fence();
    EXPECT_EQ(observer.Calls(), std::vector<std::string>{});
}

TEST_F(DispatchTest, AMessageOfAnotherClassUnderAConvertedTypeIsLoggedAndReachesNoObserver)
{
    Started();
    const struct {
        int typeId;
        const char* line;
    } cases[] = {
        {256, "Unable to convert to CSessionDeniedEvent"},
        {290, "Unable to convert to CPlayDTMFStringEvent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        Msg::CLogoffResponse other;
        other.typeId = c.typeId;
        other.category = 20;
        EXPECT_EQ(Dispatched(other), std::vector<std::string>{});
        // Each expected line names its own class, so the text logged for 256 cannot satisfy the
        // check for 290.
        EXPECT_NE(LogText().find(c.line), std::string::npos);
    }
}

TEST_F(DispatchTest, TheDefaultObserverOnlyLogsItsOperations)
{
    Started();
    CClientPlatformObserverAdaptor quiet;
    adaptor->AddObserver(&quiet);
    // The returned list belongs to the recording observer and is ignored here; only the log shows
    // that the quiet one was called.
    Dispatched(Msg::CLoginResponse());
    adaptor->RemoveObserver(&quiet);
    EXPECT_NE(LogText().find("CClientPlatformObserverAdaptor::OnLoginResponse:"), std::string::npos);
}

} // namespace
} // namespace BridgeTest
