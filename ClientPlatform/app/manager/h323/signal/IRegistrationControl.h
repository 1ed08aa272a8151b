#pragma once
// What the signal manager asks of the registration controller, and what the
// controller reports back to it. The controller is CH323Controller; the
// signal manager's tests give their own.
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace H323 {
class CGKAgent;
class FeatureNegotiatorController;
}

namespace H323Control {

class ICallChannelState;
class IDLTXTransport;

class IH323ControllerObserver {
public:
    virtual ~IH323ControllerObserver() = default;
    // A status report of the registration (codes of CH323Controller).
    virtual void NotifyStatus(int code, int parameter) = 0;
    // The server logged the shared-control endpoint off.
    virtual void NotifySCEndpointLogoff() = 0;
    // The server unregistered the station: a queued login is dropped.
    virtual void DropPendingLogin() = 0;
};

class IRegistrationControl {
public:
    virtual ~IRegistrationControl() = default;
    virtual void SetObserver(IH323ControllerObserver* observer) = 0;
    // 0: started, the outcome follows as status reports; 1: not started.
    virtual int StartUserRegistration(const Utils::CStringW& extension, const Utils::CStringW& password, bool autoRetry,
                                      bool forceLogin) = 0;
    // 0: cancelled; 1: the RAS client refused; 42: the user is on a call.
    virtual int CancelRegistration(bool sendUnregistration) = 0;
    // 0 or 2: the logoff is under way (reports 6 or 8 follow).
    virtual int SendUnregistration(bool forceLogout) = 0;
    // The user ended the call while the link is recovering.
    virtual void EndCall() = 0;
    // The gatekeeper list in use; null before the first login.
    virtual H323::CGKAgent* CurrentServers() = 0;
    // Ends the controller's work before the signal manager goes.
    virtual void Terminate() = 0;
    // The call controller's call indexes, for the H.245 side.
    virtual void ActiveCall(int callIndex) = 0;
    virtual void CallRemoved(int callIndex) = 0;
    virtual void SetConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls) = 0;
    virtual void SetConfToRegularCall(int conferenceIndex, int callIndex) = 0;
    // The DLTX processor's transport and the call control's view of the
    // call-signalling channel (null: no channel).
    virtual IDLTXTransport& Uplink() = 0;
    virtual ICallChannelState* ChannelState() = 0;
    // The feature negotiator of the registration; null while the
    // controller keeps none.
    virtual H323::FeatureNegotiatorController* FeatureNegotiator() { return nullptr; }
};

} // namespace H323Control
