#pragma once
// The requests a client sends: one class per kind of body, whatever the
// version (the version lives in the object). The members are only read;
// their checks are the request processing's (ExtAppManager).
#include "external/extapp/ExtAppMessage.h"

#include <utility>

namespace ExtAppAPI {

// UnregisterRequest, DisconnectRequest, call.GetCallsRequest and
// call.ActiveAudioDeviceRequest: "transactionId" alone.
class CExternalAppRequest : public CExternalAppMessage {
public:
    using CExternalAppMessage::CExternalAppMessage;
    void Dispatch(IExternalAppMessageHandler& handler) override;

protected:
    // Present and value of a boolean member.
    std::pair<bool, bool> Flag(const char* name) const;
};

class CExternalAppRegisterRequest : public CExternalAppRequest {
public:
    CExternalAppRegisterRequest(int code, int version, const Utils::CStringA& typeName);
    Utils::CStringA GetApplicationId() const { return Text("applicationId"); }
};

class CExternalAppCreateCallRequest : public CExternalAppRequest {
public:
    CExternalAppCreateCallRequest(int code, int version, const Utils::CStringA& typeName);
    Utils::CStringA GetRemotePartyNumber() const { return Text("remotePartyNumber"); }
    Utils::CStringA GetSubject() const { return Text("subject"); }
    Utils::CStringA GetConferenceId() const { return Text("conferenceId"); }
    Utils::CStringA GetLineAppearanceId() const { return Text("lineAppearanceId"); }
    Utils::CStringA GetLineAppearanceOwner() const { return Text("lineAppearanceOwner"); }
};

// Terminate, Accept and Ignore: the call named by "callId"; the base of the
// other call requests.
class CExternalAppCallRequest : public CExternalAppRequest {
public:
    CExternalAppCallRequest(int code, int version, const Utils::CStringA& typeName);
    Utils::CStringA GetCallId() const { return Text("callId"); }
};

class CExternalAppMuteCallRequest : public CExternalAppCallRequest {
public:
    CExternalAppMuteCallRequest(int code, int version, const Utils::CStringA& typeName);
    std::pair<bool, bool> GetMuted() const { return Flag("muted"); }
};

class CExternalAppPlayDTMFRequest : public CExternalAppCallRequest {
public:
    CExternalAppPlayDTMFRequest(int code, int version, const Utils::CStringA& typeName);
    Utils::CStringA GetDtmfString() const { return Text("dtmfstring"); }
};

class CExternalAppHoldCallRequest : public CExternalAppCallRequest {
public:
    CExternalAppHoldCallRequest(int code, int version, const Utils::CStringA& typeName);
    std::pair<bool, bool> GetHeld() const { return Flag("held"); }
};

// call.VideoRequest ("video") and call.BlockCameraRequest ("blockCamera"):
// their members are read but never looked at.
class CExternalAppUpdateVideoRequest : public CExternalAppCallRequest {
public:
    CExternalAppUpdateVideoRequest(int code, int version, const Utils::CStringA& typeName);
};

class CExternalAppBlockCameraRequest : public CExternalAppCallRequest {
public:
    CExternalAppBlockCameraRequest(int code, int version, const Utils::CStringA& typeName);
};

// A device named in the audio-device answer and event: "deviceName".
class CExternalAppMediaResource : public Utils::COptionalJSONSerializableObject {
public:
    CExternalAppMediaResource() { AddString("deviceName"); }
    void SetDeviceName(const Utils::CStringA& name) { SetString("deviceName", name); }
    Utils::CStringA GetDeviceName() const;
};

std::shared_ptr<CExternalAppMediaResource> CreateMediaResource();

} // namespace ExtAppAPI
