#include "external/extapp/ExtAppResponses.h"

namespace ExtAppAPI {

void CExternalAppResponse::Dispatch(IExternalAppMessageHandler& handler)
{
    handler.OnResponse(std::static_pointer_cast<CExternalAppResponse>(shared_from_this()));
}

CExternalAppCallResponse::CExternalAppCallResponse(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppResponse(code, version, typeName)
{
    DeclareCall(*this, version);
}

void CExternalAppCallResponse::SetCallState(const Utils::CStringA& state)
{
    if (CallDataPtr call = GetCall())
        call->SetCallState(state);
}

CExternalAppGetCallsResponse::CExternalAppGetCallsResponse(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppResponse(code, version, typeName)
{
    DeclareCallList(*this, version);
}

CExternalAppActiveAudioDeviceResponse::CExternalAppActiveAudioDeviceResponse(int code, int version,
                                                                             const Utils::CStringA& typeName)
    : CExternalAppResponse(code, version, typeName)
{
    DeclareDevices(*this, version);
}

} // namespace ExtAppAPI
