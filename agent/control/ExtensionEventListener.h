#pragma once
// What the extension controller tells the control layer's state machines
// about the station: registration, login and logout, link recovery, calls,
// conferences, mute, volume and the phone display. The controller calls
// every registered listener in turn from its core-event handlers; the
// message passed lives only for the call, so a listener copies what it
// needs.
#include "agent/control/ControlComponents.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MediaSessionMessages.h"

#include <cstdint>

// A failed station operation: which one (1 login, 2 logoff, 3 move to a
// conference, 4 to 7 login status 21001, 21000, 403, 21002) and its status.
struct OperationFailureInfo {
    int32_t operation = 0;
    int32_t statusCode = 0;
};

class IExtensionEventListener : public IControlListener {
public:
    virtual void ExtensionRegistered() = 0;
    virtual void ExtensionRecovery() = 0;
    virtual void ExtensionUnregistered() = 0;
    virtual void ExtensionLogin() = 0;
    virtual void ExtensionLogout() = 0;
    virtual void CallInitiated(const Msg::CSessionCreatedEvent& event) = 0;
    virtual void IncomingCall(const Msg::CIncomingSessionEvent& event) = 0;
    virtual void CallEstablished(const Msg::CEstablishedEvent& event) = 0;
    virtual void CallUpdated(const Msg::CSessionUpdatedEvent& event) = 0;
    virtual void CallDelivered(const Msg::CDeliveredEvent& event) = 0;
    virtual void CallEnded(const Msg::CSessionEndedEvent& event) = 0;
    virtual void CallHeld(const Msg::CHeldEvent& event) = 0;
    virtual void CallUnheld(const Msg::CUnheldEvent& event) = 0;
    virtual void ConferenceCreated(const Msg::CConferenceCreatedEvent& event) = 0;
    virtual void ConferenceEnded(const Msg::CConferenceEndedEvent& event) = 0;
    virtual void SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response) = 0;
    virtual void OperationFailed(const OperationFailureInfo& failure) = 0;
    virtual void ConferenceFailed(const OperationFailureInfo& failure) = 0;
    virtual void MuteStateChanged(const Msg::CMuteStateEvent& event) = 0;
    virtual void OnGetMuteStateResponse(const Msg::CGetMuteStateResponse& response) = 0;
    virtual void OnMuteMediaResponse(const Msg::CMuteMediaResponse& response) = 0;
    virtual void OnUnMuteMediaResponse(const Msg::CUnMuteMediaResponse& response) = 0;
    virtual void PhoneDisplayChanged(const Msg::CPhoneDisplayEvent& event) = 0;
    virtual void OnSetVolumeRequest(const Msg::CSetVolumeRequest& request) = 0;
    virtual void OnSetVolumeResponse(const Msg::CSetVolumeResponse& response) = 0;
    virtual void SessionDenied(const Msg::CSessionDeniedEvent& event) = 0;
};

// Every notification writes its "Enter" line and does nothing else; a
// listener overrides the ones it acts on.
class CBaseExtensionEventListener : public IExtensionEventListener {
public:
    void ExtensionRegistered() override;
    void ExtensionRecovery() override;
    void ExtensionUnregistered() override;
    void ExtensionLogin() override;
    void ExtensionLogout() override;
    void CallInitiated(const Msg::CSessionCreatedEvent& event) override;
    void IncomingCall(const Msg::CIncomingSessionEvent& event) override;
    void CallEstablished(const Msg::CEstablishedEvent& event) override;
    void CallUpdated(const Msg::CSessionUpdatedEvent& event) override;
    void CallDelivered(const Msg::CDeliveredEvent& event) override;
    void CallEnded(const Msg::CSessionEndedEvent& event) override;
    void CallHeld(const Msg::CHeldEvent& event) override;
    void CallUnheld(const Msg::CUnheldEvent& event) override;
    void ConferenceCreated(const Msg::CConferenceCreatedEvent& event) override;
    void ConferenceEnded(const Msg::CConferenceEndedEvent& event) override;
    void SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response) override;
    void OperationFailed(const OperationFailureInfo& failure) override;
    void ConferenceFailed(const OperationFailureInfo& failure) override;
    void MuteStateChanged(const Msg::CMuteStateEvent& event) override;
    void OnGetMuteStateResponse(const Msg::CGetMuteStateResponse& response) override;
    void OnMuteMediaResponse(const Msg::CMuteMediaResponse& response) override;
    void OnUnMuteMediaResponse(const Msg::CUnMuteMediaResponse& response) override;
    void PhoneDisplayChanged(const Msg::CPhoneDisplayEvent& event) override;
    void OnSetVolumeRequest(const Msg::CSetVolumeRequest& request) override;
    void OnSetVolumeResponse(const Msg::CSetVolumeResponse& response) override;
    void SessionDenied(const Msg::CSessionDeniedEvent& event) override;
};
