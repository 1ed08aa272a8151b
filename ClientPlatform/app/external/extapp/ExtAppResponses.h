#pragma once
// The responses, one class per shape; the object holds its version, whose
// suffix its member names carry. The register responses are the plain
// CExternalAppResponse; the ten call responses differ only in type name and
// code.
#include "external/extapp/ExtAppMembers.h"
#include "external/extapp/ExtAppMessage.h"

#include <vector>

namespace ExtAppAPI {

class CExternalAppResponse : public CExternalAppMessage {
public:
    using CExternalAppMessage::CExternalAppMessage;
    void Dispatch(IExternalAppMessageHandler& handler) override;
};

// Create, Terminate, Accept, Ignore, Mute, DTMF, Hold, Video, BlockCamera:
// the call member.
class CExternalAppCallResponse : public CExternalAppResponse {
public:
    CExternalAppCallResponse(int code, int version, const Utils::CStringA& typeName);
    void SetCall(const CExternalAppCall& call) { PutCall(*this, GetVersion(), call); }
    CallDataPtr GetCall() const { return HeldCall(*this, GetVersion()); }
    // The "callState" of the call data held.
    void SetCallState(const Utils::CStringA& state);
};

// The call list: one element per AddCall, absent until the first.
class CExternalAppGetCallsResponse : public CExternalAppResponse {
public:
    CExternalAppGetCallsResponse(int code, int version, const Utils::CStringA& typeName);
    void AddCall(const CExternalAppCall& call) { AppendCall(*this, GetVersion(), call); }
    std::vector<CallDataPtr> GetCalls() const { return HeldCalls(*this, GetVersion()); }
};

// The recording and playback devices.
class CExternalAppActiveAudioDeviceResponse : public CExternalAppResponse {
public:
    CExternalAppActiveAudioDeviceResponse(int code, int version, const Utils::CStringA& typeName);
    void SetPlaybackDevice(const std::shared_ptr<CExternalAppMediaResource>& device)
    {
        PutDevice(*this, GetVersion(), DEVICE_PLAYBACK, device);
    }
    void SetRecordingDevice(const std::shared_ptr<CExternalAppMediaResource>& device)
    {
        PutDevice(*this, GetVersion(), DEVICE_RECORDING, device);
    }
    std::shared_ptr<CExternalAppMediaResource> GetPlaybackDevice() const
    {
        return HeldDevice(*this, GetVersion(), DEVICE_PLAYBACK);
    }
    std::shared_ptr<CExternalAppMediaResource> GetRecordingDevice() const
    {
        return HeldDevice(*this, GetVersion(), DEVICE_RECORDING);
    }
};

} // namespace ExtAppAPI
