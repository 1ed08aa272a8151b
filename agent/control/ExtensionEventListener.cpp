#include "agent/control/ExtensionEventListener.h"
#include "agent/main/logger/trace/Trace.h"

void CBaseExtensionEventListener::ExtensionRegistered()
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ExtensionRecovery()
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ExtensionUnregistered()
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ExtensionLogin()
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ExtensionLogout()
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallInitiated(const Msg::CSessionCreatedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::IncomingCall(const Msg::CIncomingSessionEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallEstablished(const Msg::CEstablishedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallUpdated(const Msg::CSessionUpdatedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallDelivered(const Msg::CDeliveredEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallEnded(const Msg::CSessionEndedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallHeld(const Msg::CHeldEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::CallUnheld(const Msg::CUnheldEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ConferenceCreated(const Msg::CConferenceCreatedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ConferenceEnded(const Msg::CConferenceEndedEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OperationFailed(const OperationFailureInfo&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::ConferenceFailed(const OperationFailureInfo&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::MuteStateChanged(const Msg::CMuteStateEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OnGetMuteStateResponse(const Msg::CGetMuteStateResponse&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OnMuteMediaResponse(const Msg::CMuteMediaResponse&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OnUnMuteMediaResponse(const Msg::CUnMuteMediaResponse&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::PhoneDisplayChanged(const Msg::CPhoneDisplayEvent&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OnSetVolumeRequest(const Msg::CSetVolumeRequest&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::OnSetVolumeResponse(const Msg::CSetVolumeResponse&)
{
    WEQ_TRACE() << "Enter";
}

void CBaseExtensionEventListener::SessionDenied(const Msg::CSessionDeniedEvent&)
{
    WEQ_TRACE() << "Enter";
}
