#include "agent/bridge/ClientPlatformObserverAdaptor.h"

#include "agent/bridge/BridgeLog.h"

namespace {

void Enter(const char* function)
{
    BRIDGE_TRACE(function, Bridge::kDebug, "Enter");
}

} // namespace

void CClientPlatformObserverAdaptor::OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSignalingServiceStatusEvent");
}

void CClientPlatformObserverAdaptor::OnAgentStateChanged(Msg::CAgentStateEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnAgentStateChanged");
}

void CClientPlatformObserverAdaptor::OnFACDownloaded(Msg::CFACDownloadedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFACDownloaded");
}

void CClientPlatformObserverAdaptor::OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnStartupStatusEvent");
}

void CClientPlatformObserverAdaptor::OnH323AgentLoginResponse()
{
    Enter("CClientPlatformObserverAdaptor::OnH323AgentLoginResponse");
}

void CClientPlatformObserverAdaptor::OnH323AgentLogoutResponse()
{
    Enter("CClientPlatformObserverAdaptor::OnH323AgentLogoutResponse");
}

void CClientPlatformObserverAdaptor::OnLoginResponse(Msg::CLoginResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLoginResponse");
}

void CClientPlatformObserverAdaptor::OnLoginStatusEvent(Msg::CLoginStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLoginStatusEvent");
}

void CClientPlatformObserverAdaptor::OnCustomEvent(Msg::CCustomEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCustomEvent");
}

void CClientPlatformObserverAdaptor::OnLinkRecoveryProgressEvent(Msg::CLinkRecoveryProgressEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLinkRecoveryProgressEvent");
}

void CClientPlatformObserverAdaptor::OnLoginStartedEvent(Msg::CLoginStartedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLoginStartedEvent");
}

void CClientPlatformObserverAdaptor::OnValidationErrorEvent(Msg::CValidationErrorEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnValidationErrorEvent");
}

void CClientPlatformObserverAdaptor::OnCertificateErrorEvent(Msg::CCertificateErrorEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCertificateErrorEvent");
}

void CClientPlatformObserverAdaptor::OnShowExpiredCertsEvent(Msg::CCertsExpirationListEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnShowExpiredCertsEvent");
}

void CClientPlatformObserverAdaptor::OnNetworkStatusEvent(Msg::CNetworkStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnNetworkStatusEvent");
}

void CClientPlatformObserverAdaptor::OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCheckTCDeviceResponse");
}

void CClientPlatformObserverAdaptor::OnCancelCheckTCDeviceResponse(Msg::CCancelCheckTCDeviceResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCancelCheckTCDeviceResponse");
}

void CClientPlatformObserverAdaptor::OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnTCDeviceCheckedEvent");
}

void CClientPlatformObserverAdaptor::OnLogoffResponse(Msg::CLogoffResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLogoffResponse");
}

void CClientPlatformObserverAdaptor::OnLogoffStartedEvent(Msg::CLogoffStartedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLogoffStartedEvent");
}

void CClientPlatformObserverAdaptor::OnLogoffRequest(Msg::CLogoffRequest* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLogoffRequest");
}

void CClientPlatformObserverAdaptor::OnIncomingCall(Msg::CIncomingSessionEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnIncomingCall");
}

void CClientPlatformObserverAdaptor::OnSessionUpdated(Msg::CBaseMessage* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSessionUpdated");
}

void CClientPlatformObserverAdaptor::OnCallCreated(Msg::CSessionCreatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCallCreated");
}

void CClientPlatformObserverAdaptor::OnDelivered(Msg::CDeliveredEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnDelivered");
}

void CClientPlatformObserverAdaptor::OnEstablished(Msg::CEstablishedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnEstablished");
}

void CClientPlatformObserverAdaptor::OnCallUpdated(Msg::CSessionUpdatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCallUpdated");
}

void CClientPlatformObserverAdaptor::OnCallEnded(Msg::CSessionEndedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCallEnded");
}

void CClientPlatformObserverAdaptor::OnHeld(Msg::CHeldEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnHeld");
}

void CClientPlatformObserverAdaptor::OnUnheld(Msg::CUnheldEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnUnheld");
}

void CClientPlatformObserverAdaptor::OnSessionEndedResponse(Msg::CEndSessionResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSessionEndedResponse");
}

void CClientPlatformObserverAdaptor::OnJoinSessionResponse(Msg::CJoinSessionResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnJoinSessionResponse");
}

void CClientPlatformObserverAdaptor::OnProcessCallSessionInfoListResponse(Msg::CCallSessionInfoListResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnProcessCallSessionInfoListResponse");
}

void CClientPlatformObserverAdaptor::OnCallAppearanceInfo(Msg::CCallAppearanceInfoEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCallAppearanceInfo");
}

void CClientPlatformObserverAdaptor::OnCapabilitiesUpdated(Msg::CCapabilitiesUpdatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCapabilitiesUpdated");
}

void CClientPlatformObserverAdaptor::OnFeatureListEvent(Msg::CFeatureListEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFeatureListEvent");
}

void CClientPlatformObserverAdaptor::OnFeatureInvocationResponse(Msg::CBaseMessage* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFeatureInvocationResponse");
}

void CClientPlatformObserverAdaptor::OnFeatureInvocationResponse(Msg::CFeatureInvocationResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFeatureInvocationResponse");
}

void CClientPlatformObserverAdaptor::OnGetFeatureListResponse(Msg::CGetFeatureListResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnGetFeatureListResponse");
}

void CClientPlatformObserverAdaptor::OnMuteStateChanged(Msg::CMuteStateEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnMuteStateChanged");
}

void CClientPlatformObserverAdaptor::OnGetMuteStateResponse(Msg::CGetMuteStateResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnGetMuteStateResponse");
}

void CClientPlatformObserverAdaptor::OnMuteMediaResponse(Msg::CMuteMediaResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnMuteMediaResponse");
}

void CClientPlatformObserverAdaptor::OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnUnMuteMediaResponse");
}

void CClientPlatformObserverAdaptor::OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPhoneDisplayEvent");
}

void CClientPlatformObserverAdaptor::OnAgentCCStatsEvent(Msg::CAgentCCStatsEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnAgentCCStatsEvent");
}

void CClientPlatformObserverAdaptor::OnSOInfoUpdatedEvent(Msg::CSOInfoUpdatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSOInfoUpdatedEvent");
}

void CClientPlatformObserverAdaptor::OnFeatureInvocationRequest(Msg::CFeatureInvocationRequest* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFeatureInvocationRequest");
}

void CClientPlatformObserverAdaptor::OnAlerterUpdated(Msg::CAlerterUpdateEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnAlerterUpdated");
}

void CClientPlatformObserverAdaptor::OnSetVolumeRequest(Msg::CSetVolumeRequest* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSetVolumeRequest");
}

void CClientPlatformObserverAdaptor::OnSetVolumeResponse(Msg::CSetVolumeResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSetVolumeResponse");
}

void CClientPlatformObserverAdaptor::OnPendingSessionOperationStatusEvent(Msg::CPendingSessionOperationStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPendingSessionOperationStatusEvent");
}

void CClientPlatformObserverAdaptor::OnPlayDTMFStringEvent(Msg::CPlayDTMFStringEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPlayDTMFStringEvent");
}

void CClientPlatformObserverAdaptor::OnSessionDeniedEvent(Msg::CSessionDeniedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSessionDeniedEvent");
}

void CClientPlatformObserverAdaptor::OnConferenceCreated(Msg::CConferenceCreatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceCreated");
}

void CClientPlatformObserverAdaptor::OnConferenceCreatedResponse(Msg::CCreateConferenceResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceCreatedResponse");
}

void CClientPlatformObserverAdaptor::OnConferenceUpdated(Msg::CConferenceUpdatedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceUpdated");
}

void CClientPlatformObserverAdaptor::OnConferenceEnded(Msg::CConferenceEndedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceEnded");
}

void CClientPlatformObserverAdaptor::OnConferenceHeld(Msg::CConferenceHeldEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceHeld");
}

void CClientPlatformObserverAdaptor::OnConferenceResumed(Msg::CConferenceResumedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnConferenceResumed");
}

void CClientPlatformObserverAdaptor::OnMoveSessionToConferenceResponse(Msg::CMoveSessionToConferenceResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnMoveSessionToConferenceResponse");
}

void CClientPlatformObserverAdaptor::OnDropParticipantResponse(Msg::CDropParticipantResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnDropParticipantResponse");
}

void CClientPlatformObserverAdaptor::OnNoHoldConferenceEstablishedEvent(Msg::CNoHoldConferenceEstablishedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnNoHoldConferenceEstablishedEvent");
}

void CClientPlatformObserverAdaptor::OnTransferSessionResponse(Msg::CTransferSessionResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnTransferSessionResponse");
}

void CClientPlatformObserverAdaptor::OnSearchContacts(Msg::CSearchContactsResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSearchContacts");
}

void CClientPlatformObserverAdaptor::OnMWIUpdate(Msg::CMessageWaitingIndicationEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnMWIUpdate");
}

void CClientPlatformObserverAdaptor::OnCreateSessionResponse(Msg::CCreateSessionResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnCreateSessionResponse");
}

void CClientPlatformObserverAdaptor::OnHoldSessionResponse(Msg::CHoldSessionResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnHoldSessionResponse");
}

void CClientPlatformObserverAdaptor::OnNetworkPingResponse(Msg::CNetworkPingResponse* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnNetworkPingResponse");
}

void CClientPlatformObserverAdaptor::OnNetworkPingEvent(Msg::CNetworkPingEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnNetworkPingEvent");
}

void CClientPlatformObserverAdaptor::OnSCConnectionStateEvent(Msg::CSCConnectionStateEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSCConnectionStateEvent");
}

void CClientPlatformObserverAdaptor::OnSCDeviceIPChangedEvent(Msg::CSCDeviceChangedIPEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSCDeviceIPChangedEvent");
}

void CClientPlatformObserverAdaptor::OnSCH323EndpointLogoutRequested(Msg::CH323SCEndpointLogoffEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnSCH323EndpointLogoutRequested");
}

void CClientPlatformObserverAdaptor::OnPressButtonRequest(Msg::CPressButtonRequest* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPressButtonRequest");
}

void CClientPlatformObserverAdaptor::OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPresenceConnectionStatusEvent");
}

void CClientPlatformObserverAdaptor::OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnLocalUserPresenceEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceEvent(Msg::CPresenceEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPresenceEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPresenceConnectionStatusUpdateEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPresenceDataExpiredEvent");
}

void CClientPlatformObserverAdaptor::OnPresenceSyncEvent(Msg::CPresenceSyncEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnPresenceSyncEvent");
}

void CClientPlatformObserverAdaptor::OnFailedEvent(Msg::CFailedEvent* /*message*/)
{
    Enter("CClientPlatformObserverAdaptor::OnFailedEvent");
}
