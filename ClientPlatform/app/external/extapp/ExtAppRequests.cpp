#include "external/extapp/ExtAppRequests.h"

namespace ExtAppAPI {

void CExternalAppRequest::Dispatch(IExternalAppMessageHandler& handler)
{
    handler.OnRequest(std::static_pointer_cast<CExternalAppRequest>(shared_from_this()));
}

std::pair<bool, bool> CExternalAppRequest::Flag(const char* name) const
{
    bool value = false;
    const bool present = GetBool(name, value);
    return {present, value};
}

CExternalAppRegisterRequest::CExternalAppRegisterRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppRequest(code, version, typeName)
{
    AddString("applicationId");
}

CExternalAppCreateCallRequest::CExternalAppCreateCallRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppRequest(code, version, typeName)
{
    for (const char* name : {"remotePartyNumber", "subject", "conferenceId", "lineAppearanceId",
                             "lineAppearanceOwner", "conferencePasscode"})
        AddString(name);
    AddBool("video", Utils::JSON_ACCESS_READ_WRITE, true);
}

CExternalAppCallRequest::CExternalAppCallRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppRequest(code, version, typeName)
{
    AddString("callId");
}

CExternalAppMuteCallRequest::CExternalAppMuteCallRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppCallRequest(code, version, typeName)
{
    AddBool("muted", Utils::JSON_ACCESS_READ_WRITE, true);
}

CExternalAppPlayDTMFRequest::CExternalAppPlayDTMFRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppCallRequest(code, version, typeName)
{
    AddString("dtmfstring");
}

CExternalAppHoldCallRequest::CExternalAppHoldCallRequest(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppCallRequest(code, version, typeName)
{
    AddBool("held", Utils::JSON_ACCESS_READ_WRITE, true);
}

CExternalAppUpdateVideoRequest::CExternalAppUpdateVideoRequest(int code, int version,
                                                               const Utils::CStringA& typeName)
    : CExternalAppCallRequest(code, version, typeName)
{
    AddBool("video", Utils::JSON_ACCESS_READ_WRITE, true);
}

CExternalAppBlockCameraRequest::CExternalAppBlockCameraRequest(int code, int version,
                                                               const Utils::CStringA& typeName)
    : CExternalAppCallRequest(code, version, typeName)
{
    AddBool("blockCamera", Utils::JSON_ACCESS_READ_WRITE, true);
}

Utils::CStringA CExternalAppMediaResource::GetDeviceName() const
{
    Utils::CStringA name;
    GetString("deviceName", name);
    return name;
}

std::shared_ptr<CExternalAppMediaResource> CreateMediaResource()
{
    return std::make_shared<CExternalAppMediaResource>();
}

} // namespace ExtAppAPI
