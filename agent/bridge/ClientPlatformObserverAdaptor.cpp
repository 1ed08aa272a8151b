/*
 * Takes notifications about login, calls, conferences, features, audio and presence, and does
 * nothing with them but write a debug trace. Each handler passes its own qualified name to one
 * shared helper and returns. No message is read, kept or deleted, so a null pointer does no harm
 * here and the message's lifetime stays the caller's matter. The handlers share no state, so they
 * work in whatever order they are called.
 */
#include "agent/bridge/ClientPlatformObserverAdaptor.h"

#include "agent/bridge/BridgeLog.h"

namespace {

// The name comes in as a parameter because __func__ inside this helper would give EnterOperation
// for all handlers. The strings are written by hand and nothing ties them to the methods, so a
// renamed handler goes on tracing its old name until its string is changed too.
void EnterOperation(const char* function)
{
    BRIDGE_TRACE(function, Bridge::kDebug, "Enter");
}

} // namespace

// The parameter name is commented out because the body does not use it, which avoids
// unused-parameter warnings. Code added here that reads the message has to restore the name first
// and then decide what a null pointer means.
void CClientPlatformObserverAdaptor::OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSignalingServiceStatusEvent");
}

// The trace shows that a state event came, not which state it carried: the text holds the method's
// name and nothing from the message.
void CClientPlatformObserverAdaptor::OnAgentStateChanged(Msg::CAgentStateEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnAgentStateChanged");
}

void CClientPlatformObserverAdaptor::OnFACDownloaded(Msg::CFACDownloadedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFACDownloaded");
}

// The wait in StartupWait.h is not moved on from here, as neither progress() nor started() is
// called. A start that waits for the core depends on the adaptor's own listener for that.
void CClientPlatformObserverAdaptor::OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnStartupStatusEvent");
}

// No message comes with this response, unlike OnLoginResponse, so the arguments tell nothing about
// a result or a reason.
void CClientPlatformObserverAdaptor::OnH323AgentLoginResponse()
{
    EnterOperation("CClientPlatformObserverAdaptor::OnH323AgentLoginResponse");
}

void CClientPlatformObserverAdaptor::OnH323AgentLogoutResponse()
{
    EnterOperation("CClientPlatformObserverAdaptor::OnH323AgentLogoutResponse");
}

// Login is reported through separate handlers for its start, its status and its response. None of
// them records what came before, so code that needs the sequence must keep its own state.
void CClientPlatformObserverAdaptor::OnLoginResponse(Msg::CLoginResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLoginResponse");
}

void CClientPlatformObserverAdaptor::OnLoginStatusEvent(Msg::CLoginStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLoginStatusEvent");
}

void CClientPlatformObserverAdaptor::OnCustomEvent(Msg::CCustomEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCustomEvent");
}

// Repeated progress is not merged or counted: three events during one recovery give three traces
// with the same text.
void CClientPlatformObserverAdaptor::OnLinkRecoveryProgressEvent(Msg::CLinkRecoveryProgressEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLinkRecoveryProgressEvent");
}

void CClientPlatformObserverAdaptor::OnLoginStartedEvent(Msg::CLoginStartedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLoginStartedEvent");
}

// Traced at kDebug like the ordinary events, because EnterOperation fixes the level. An error that
// should stand out in the log needs its own BRIDGE_TRACE call.
void CClientPlatformObserverAdaptor::OnValidationErrorEvent(Msg::CValidationErrorEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnValidationErrorEvent");
}

// No decision about the certificate is made or returned: the method is void and leaves the message
// untouched.
void CClientPlatformObserverAdaptor::OnCertificateErrorEvent(Msg::CCertificateErrorEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCertificateErrorEvent");
}

// The message type is CCertsExpirationListEvent, which is the name to search for when following
// the list back to its sender.
void CClientPlatformObserverAdaptor::OnShowExpiredCertsEvent(Msg::CCertsExpirationListEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnShowExpiredCertsEvent");
}

void CClientPlatformObserverAdaptor::OnNetworkStatusEvent(Msg::CNetworkStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnNetworkStatusEvent");
}

// The device check has three handlers: this response, the response to a cancel, and
// OnTCDeviceCheckedEvent. They are not matched with one another here, so only the traced method
// name tells a cancelled check from a finished one.
void CClientPlatformObserverAdaptor::OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCheckTCDeviceResponse");
}

void CClientPlatformObserverAdaptor::OnCancelCheckTCDeviceResponse(Msg::CCancelCheckTCDeviceResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCancelCheckTCDeviceResponse");
}

void CClientPlatformObserverAdaptor::OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnTCDeviceCheckedEvent");
}

void CClientPlatformObserverAdaptor::OnLogoffResponse(Msg::CLogoffResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLogoffResponse");
}

void CClientPlatformObserverAdaptor::OnLogoffStartedEvent(Msg::CLogoffStartedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLogoffStartedEvent");
}

// The request is only traced; no logoff is started and no CLogoffResponse is sent from here.
void CClientPlatformObserverAdaptor::OnLogoffRequest(Msg::CLogoffRequest* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLogoffRequest");
}

// The handlers say call where the message types say session: this one takes CIncomingSessionEvent,
// and OnCallCreated, OnCallUpdated and OnCallEnded follow the same pattern.
void CClientPlatformObserverAdaptor::OnIncomingCall(Msg::CIncomingSessionEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnIncomingCall");
}

// Takes the general CBaseMessage, so the argument's type does not tell which message came. Code
// that needs specific fields has to establish the actual type before casting. OnCallUpdated is the
// handler with the specific CSessionUpdatedEvent.
void CClientPlatformObserverAdaptor::OnSessionUpdated(Msg::CBaseMessage* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSessionUpdated");
}

void CClientPlatformObserverAdaptor::OnCallCreated(Msg::CSessionCreatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCallCreated");
}

// No table of calls is kept, so this does not depend on OnCallCreated having come first, and a
// repeated event for one call simply traces again.
void CClientPlatformObserverAdaptor::OnDelivered(Msg::CDeliveredEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnDelivered");
}

void CClientPlatformObserverAdaptor::OnEstablished(Msg::CEstablishedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnEstablished");
}

void CClientPlatformObserverAdaptor::OnCallUpdated(Msg::CSessionUpdatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCallUpdated");
}

void CClientPlatformObserverAdaptor::OnCallEnded(Msg::CSessionEndedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCallEnded");
}

// This is the event; the response to a hold has its own handler, OnHoldSessionResponse. Work added
// to both would run twice for a hold that yields both messages.
void CClientPlatformObserverAdaptor::OnHeld(Msg::CHeldEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnHeld");
}

void CClientPlatformObserverAdaptor::OnUnheld(Msg::CUnheldEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnUnheld");
}

// Takes the reply, CEndSessionResponse, while CSessionEndedEvent goes to OnCallEnded. If both
// arrive for one call, cleanup placed in both handlers would run twice.
void CClientPlatformObserverAdaptor::OnSessionEndedResponse(Msg::CEndSessionResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSessionEndedResponse");
}

void CClientPlatformObserverAdaptor::OnJoinSessionResponse(Msg::CJoinSessionResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnJoinSessionResponse");
}

void CClientPlatformObserverAdaptor::OnProcessCallSessionInfoListResponse(
    Msg::CCallSessionInfoListResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnProcessCallSessionInfoListResponse");
}

void CClientPlatformObserverAdaptor::OnCallAppearanceInfo(Msg::CCallAppearanceInfoEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCallAppearanceInfo");
}

void CClientPlatformObserverAdaptor::OnCapabilitiesUpdated(Msg::CCapabilitiesUpdatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCapabilitiesUpdated");
}

void CClientPlatformObserverAdaptor::OnFeatureListEvent(Msg::CFeatureListEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFeatureListEvent");
}

// Overload for a caller that holds a CBaseMessage pointer: the compiler picks by the pointer's
// declared type, not by the object behind it. A bare nullptr would be ambiguous between this
// overload and the next.
void CClientPlatformObserverAdaptor::OnFeatureInvocationResponse(Msg::CBaseMessage* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFeatureInvocationResponse");
}

// Traces the same text as the CBaseMessage overload, so the log does not tell which of the two
// ran.
void CClientPlatformObserverAdaptor::OnFeatureInvocationResponse(Msg::CFeatureInvocationResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFeatureInvocationResponse");
}

// The list is stored neither here nor in OnFeatureListEvent, so code that needs the features later
// has to keep them itself.
void CClientPlatformObserverAdaptor::OnGetFeatureListResponse(Msg::CGetFeatureListResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnGetFeatureListResponse");
}

// The mute state is not remembered, so this event cannot be compared with what
// OnGetMuteStateResponse received earlier.
void CClientPlatformObserverAdaptor::OnMuteStateChanged(Msg::CMuteStateEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnMuteStateChanged");
}

void CClientPlatformObserverAdaptor::OnGetMuteStateResponse(Msg::CGetMuteStateResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnGetMuteStateResponse");
}

void CClientPlatformObserverAdaptor::OnMuteMediaResponse(Msg::CMuteMediaResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnMuteMediaResponse");
}

void CClientPlatformObserverAdaptor::OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnUnMuteMediaResponse");
}

void CClientPlatformObserverAdaptor::OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPhoneDisplayEvent");
}

void CClientPlatformObserverAdaptor::OnAgentCCStatsEvent(Msg::CAgentCCStatsEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnAgentCCStatsEvent");
}

void CClientPlatformObserverAdaptor::OnSOInfoUpdatedEvent(Msg::CSOInfoUpdatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSOInfoUpdatedEvent");
}

// Only traced: no feature is invoked and no CFeatureInvocationResponse is produced here.
void CClientPlatformObserverAdaptor::OnFeatureInvocationRequest(Msg::CFeatureInvocationRequest* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFeatureInvocationRequest");
}

void CClientPlatformObserverAdaptor::OnAlerterUpdated(Msg::CAlerterUpdateEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnAlerterUpdated");
}

// The requested volume is neither applied nor traced, and no CSetVolumeResponse is created. The
// response handler below does not rely on this one having run.
void CClientPlatformObserverAdaptor::OnSetVolumeRequest(Msg::CSetVolumeRequest* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSetVolumeRequest");
}

void CClientPlatformObserverAdaptor::OnSetVolumeResponse(Msg::CSetVolumeResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSetVolumeResponse");
}

void CClientPlatformObserverAdaptor::OnPendingSessionOperationStatusEvent(
    Msg::CPendingSessionOperationStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPendingSessionOperationStatusEvent");
}

// Only the method name is written, so the string played does not reach the log. Tones sent during
// a call can carry PINs or card numbers, which matters if more is to be traced here.
void CClientPlatformObserverAdaptor::OnPlayDTMFStringEvent(Msg::CPlayDTMFStringEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPlayDTMFStringEvent");
}

void CClientPlatformObserverAdaptor::OnSessionDeniedEvent(Msg::CSessionDeniedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSessionDeniedEvent");
}

// The created event and CCreateConferenceResponse have separate handlers and neither waits for the
// other: whichever comes first is traced first.
void CClientPlatformObserverAdaptor::OnConferenceCreated(Msg::CConferenceCreatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceCreated");
}

void CClientPlatformObserverAdaptor::OnConferenceCreatedResponse(Msg::CCreateConferenceResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceCreatedResponse");
}

void CClientPlatformObserverAdaptor::OnConferenceUpdated(Msg::CConferenceUpdatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceUpdated");
}

void CClientPlatformObserverAdaptor::OnConferenceEnded(Msg::CConferenceEndedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceEnded");
}

void CClientPlatformObserverAdaptor::OnConferenceHeld(Msg::CConferenceHeldEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceHeld");
}

void CClientPlatformObserverAdaptor::OnConferenceResumed(Msg::CConferenceResumedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceResumed");
}

void CClientPlatformObserverAdaptor::OnMoveSessionToConferenceResponse(
    Msg::CMoveSessionToConferenceResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnMoveSessionToConferenceResponse");
}

void CClientPlatformObserverAdaptor::OnDropParticipantResponse(Msg::CDropParticipantResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnDropParticipantResponse");
}

void CClientPlatformObserverAdaptor::OnNoHoldConferenceEstablishedEvent(
    Msg::CNoHoldConferenceEstablishedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnNoHoldConferenceEstablishedEvent");
}

// Participants are not counted or listed, so an exit without an earlier entry is handled in the
// same way as one that follows it.
void CClientPlatformObserverAdaptor::OnConferenceParticipantEntered(
    Msg::CConferenceParticipantEnteredEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceParticipantEntered");
}

void CClientPlatformObserverAdaptor::OnConferenceParticipantExited(Msg::CConferenceParticipantExitedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceParticipantExited");
}

void CClientPlatformObserverAdaptor::OnConferenceParticipantUpdated(
    Msg::CConferenceParticipantUpdatedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnConferenceParticipantUpdated");
}

void CClientPlatformObserverAdaptor::OnTransferSessionResponse(Msg::CTransferSessionResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnTransferSessionResponse");
}

// The results are dropped after the trace, so a search without hits and one with many leave the
// same text.
void CClientPlatformObserverAdaptor::OnSearchContacts(Msg::CSearchContactsResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSearchContacts");
}

void CClientPlatformObserverAdaptor::OnMWIUpdate(Msg::CMessageWaitingIndicationEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnMWIUpdate");
}

void CClientPlatformObserverAdaptor::OnCreateSessionResponse(Msg::CCreateSessionResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnCreateSessionResponse");
}

void CClientPlatformObserverAdaptor::OnHoldSessionResponse(Msg::CHoldSessionResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnHoldSessionResponse");
}

void CClientPlatformObserverAdaptor::OnNetworkPingResponse(Msg::CNetworkPingResponse* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnNetworkPingResponse");
}

void CClientPlatformObserverAdaptor::OnNetworkPingEvent(Msg::CNetworkPingEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnNetworkPingEvent");
}

void CClientPlatformObserverAdaptor::OnSCConnectionStateEvent(Msg::CSCConnectionStateEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSCConnectionStateEvent");
}

// The type's name has its words in another order, CSCDeviceChangedIPEvent, which matters when
// searching for the sender.
void CClientPlatformObserverAdaptor::OnSCDeviceIPChangedEvent(Msg::CSCDeviceChangedIPEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSCDeviceIPChangedEvent");
}

// Takes CH323SCEndpointLogoffEvent. No logout is carried out here, and the user interface's signal
// SCH323EndpointLogoutRequested is not emitted by this method either.
void CClientPlatformObserverAdaptor::OnSCH323EndpointLogoutRequested(Msg::CH323SCEndpointLogoffEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnSCH323EndpointLogoutRequested");
}

void CClientPlatformObserverAdaptor::OnPressButtonRequest(Msg::CPressButtonRequest* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPressButtonRequest");
}

// OnPresenceConnectionStatusUpdateEvent differs from this handler by one word and takes a
// different message type, so check which of the two is meant before adding work to either.
void CClientPlatformObserverAdaptor::OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPresenceConnectionStatusEvent");
}

void CClientPlatformObserverAdaptor::OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnLocalUserPresenceEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceEvent(Msg::CPresenceEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPresenceEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceConnectionStatusUpdateEvent(
    Msg::CPresenceConnectionStatusUpdateEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPresenceConnectionStatusUpdateEvent");
}

// There is nothing to discard on expiry, because none of the presence handlers here keeps the data
// it was given.
void CClientPlatformObserverAdaptor::OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPresenceDataExpiredEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceSyncEvent(Msg::CPresenceSyncEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnPresenceSyncEvent");
}

// The trace does not say what failed or for which operation; that could only come from the
// message, which is not read.
void CClientPlatformObserverAdaptor::OnFailedEvent(Msg::CFailedEvent* /*message*/)
{
    EnterOperation("CClientPlatformObserverAdaptor::OnFailedEvent");
}
