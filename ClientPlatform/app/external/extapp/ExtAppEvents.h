#pragma once
// The events sent unasked to registered clients (a call changed, an audio
// device's name changed) and the error that answers a failed request.
#include "external/extapp/ExtAppMembers.h"
#include "external/extapp/ExtAppMessage.h"

namespace ExtAppAPI {

class CExternalAppEvent : public CExternalAppMessage {
public:
    using CExternalAppMessage::CExternalAppMessage;
    void Dispatch(IExternalAppMessageHandler& handler) override;
};

// call.UpdatedEvent: the call member.
class CExternalAppUpdateEvent : public CExternalAppEvent {
public:
    CExternalAppUpdateEvent(int code, int version, const Utils::CStringA& typeName);
    void SetCall(const CExternalAppCall& call) { PutCall(*this, GetVersion(), call); }
    CallDataPtr GetCall() const { return HeldCall(*this, GetVersion()); }
};

// device.ActiveAudioDeviceChangedEvent: the device whose name changed.
class CExternalAppAudioDeviceChangedEvent : public CExternalAppEvent {
public:
    CExternalAppAudioDeviceChangedEvent(int code, int version, const Utils::CStringA& typeName);
    void SetDevice(eDevice device, const std::shared_ptr<CExternalAppMediaResource>& resource)
    {
        PutDevice(*this, GetVersion(), device, resource);
    }
    std::shared_ptr<CExternalAppMediaResource> GetDevice(eDevice device) const
    {
        return HeldDevice(*this, GetVersion(), device);
    }
};

// "errorCode" (unsigned decimal text), "errorMessage", "displayMessage".
class CExternalAppError : public CExternalAppMessage {
public:
    CExternalAppError(int code, int version, const Utils::CStringA& typeName);
    void Dispatch(IExternalAppMessageHandler& handler) override;
    void Fill(unsigned errorCode, const Utils::CStringA& errorMessage, const Utils::CStringA& displayMessage);
    Utils::CStringA GetErrorCode() const { return Text("errorCode"); }
    Utils::CStringA GetErrorMessage() const { return Text("errorMessage"); }
};

} // namespace ExtAppAPI
