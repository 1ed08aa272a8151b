#pragma once
// What the extension controller asks of the parts above the control layer
// (the application bridge, the service-observing manager, the audio
// adaptor). The program passes one to the controller; every question of
// this base class gets the neutral answer and every notice does nothing.
#include <QString>

namespace Media {
class IBaseAudioAdaptor;
}

class IExtensionServices {
public:
    virtual ~IExtensionServices() = default;
    // The station's sign-in attempt number, for the sign-in window.
    virtual void RaiseStationLoginAttempt(int /*attempt*/) {}
    virtual void SetStationRegistered(bool /*registered*/) {}
    // The station entered link recovery.
    virtual void SetRecoveryFlag() {}
    // 1 while the station is signed in.
    virtual int GetControlLayerAgentFlag() { return 0; }
    // Whether the user cancelled the station sign-in.
    virtual bool IsExtensionLoginCancelled() { return false; }
    virtual void CancelAgentLogin() {}
    virtual void ExtensionLogout() {}
    // The certificate error that blocks the next station sign-in.
    virtual void SetCertificateError(int /*code*/) {}
    // Each symbol as a DTMF tone into the active call.
    virtual void SendDTMFString(const QString& /*symbols*/) {}
    // Forgets the service-observing state after a sign-out.
    virtual void ClearServiceObserving() {}
    // The audio adaptor of the ring alerts and key tones; null: none.
    virtual Media::IBaseAudioAdaptor* GetAudioAdaptor() { return nullptr; }
    // Whether the agent observes another agent's calls now.
    virtual bool IsServiceObservingOn() { return false; }
    // An incoming call the core marked as a service-observing call.
    virtual void ObserveServiceSession(int /*connectionId*/) {}
    // The desk phone completed the call's pending operation.
    virtual void CompleteOperationFromDeskPhone(int /*connectionId*/) {}
    // "first last" of the local contact with the number; empty when none.
    virtual QString ContactNameByPhone(const QString& /*number*/) { return QString(); }
    // The number of the party the no-hold conference adds.
    virtual QString NoHoldConferencePartyNumber() { return QString(); }
    // The agent sign-in over the telecommuter phone: the phone's call (-1
    // none), whether the sign-in waits on it, and its held-back request.
    virtual int GetAgentLoginConnectionId() { return -1; }
    virtual bool IsAgentLoginPending() { return false; }
    virtual void SetAgentLoginPending(bool /*pending*/) {}
    virtual void ResetAgentLoginRequest() {}
};
