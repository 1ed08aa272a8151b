#pragma once
// What the session list reads of a call session beyond the base session:
// its media and dialing flags, its failure code, its dialog and its line
// appearance. The call session class implements it.
#include "manager/session/BaseSession.h"

namespace Control {

class CCallSessionBase : public CBaseSession {
public:
    using CBaseSession::CBaseSession;

    // Early media is flowing on the ringing call.
    virtual bool HasEarlyMedia() const = 0;
    // A hold was asked for while the call was ringing.
    virtual bool IsHoldRequestedWhileRinging() const = 0;
    // The call is being dialed in edit-dialing mode.
    virtual bool IsEditDialing() const = 0;
    // The result code the call failed with.
    virtual int32_t GetFailureResultCode() const = 0;
    virtual Utils::CStringW GetDialogId() const = 0;
    virtual int32_t GetLineAppearanceId() const = 0;
    virtual Utils::CStringW GetLineAppearanceOwner() const = 0;
};

} // namespace Control
