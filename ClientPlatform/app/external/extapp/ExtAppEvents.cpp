/*
 * Declares the members of the events and of the error, and routes each message to its handler
 * method. The constructors only declare; SetCall, SetDevice and Fill supply the values before
 * sending.
 */
#include "external/extapp/ExtAppEvents.h"

namespace ExtAppAPI {

void CExternalAppEvent::Dispatch(IExternalAppMessageHandler& handler)
{
    // The object must already be owned by a shared pointer, as shared_from_this requires. The cast
    // restores the type that the base class's pointer has lost.
    handler.OnEvent(std::static_pointer_cast<CExternalAppEvent>(shared_from_this()));
}

CExternalAppUpdateEvent::CExternalAppUpdateEvent(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppEvent(code, version, typeName)
{
    DeclareCall(*this, version);
}

CExternalAppAudioDeviceChangedEvent::CExternalAppAudioDeviceChangedEvent(int code, int version,
                                                                         const Utils::CStringA& typeName)
    : CExternalAppEvent(code, version, typeName)
{
    DeclareDevices(*this, version);
}

CExternalAppError::CExternalAppError(int code, int version, const Utils::CStringA& typeName)
    : CExternalAppMessage(code, version, typeName)
{
    for (const char* name : {"displayMessage", "errorMessage", "errorCode"})
        AddString(name);
}

void CExternalAppError::Dispatch(IExternalAppMessageHandler& handler)
{
    handler.OnError(std::static_pointer_cast<CExternalAppError>(shared_from_this()));
}

void CExternalAppError::Fill(unsigned errorCode, const Utils::CStringA& errorMessage,
                             const Utils::CStringA& displayMessage)
{
    // The code travels as text, so 415 is sent as the string "415".
    SetString("errorCode", Utils::CStringA(errorCode));
    SetString("errorMessage", errorMessage);
    SetString("displayMessage", displayMessage);
}

} // namespace ExtAppAPI
