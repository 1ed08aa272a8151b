#pragma once
// What the session list asks of a conference session. The conference
// session class implements it; its state uses the ids of CSessionState.
#include "core/base/StringW.h"

#include <cstdint>

class ISignalInterface;

namespace Control {

class CCallSessionBase;

class IConferenceSession {
public:
    virtual ~IConferenceSession() = default;

    virtual int32_t GetConferenceId() const = 0;
    virtual Utils::CStringW GetConferenceURI() const = 0;
    virtual int32_t GetConferenceState() const = 0;
    virtual ISignalInterface* GetSignalInterface() const = 0;
    // Whether the conference holds the user-agent line.
    virtual bool HasLine(int32_t line) const = 0;
    // The call session hosting the conference; nullptr for none.
    virtual CCallSessionBase* GetHostCallSession() const = 0;
    // The session the conference holds for the line appearance and owner;
    // nullptr for none.
    virtual CCallSessionBase* GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                          const Utils::CStringW& owner) const = 0;
};

} // namespace Control
