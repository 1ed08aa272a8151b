#pragma once
// One leg or participant of a conference: the remote party, the call
// session that reaches it (owned by the session manager's list) and
// whether the leg takes part in the mix.
#include "core/base/StringW.h"

#include <cstdint>

namespace Control {

class CCallSession;

struct CConferenceLeg {
    Utils::CStringW participantId;     // the address the leg dialled or reached
    Utils::CStringW participantUserId; // the user part of that address
    Utils::CStringW participantName;   // display name
    int32_t contactId = -1;            // -1: no known contact
    CCallSession* call = nullptr;      // null until a call exists
    bool included = false;
    int32_t sessionId = -1;
    // The address and name texts of the station-mirror kind.
    Utils::CStringW address;
    Utils::CStringW name;
};

} // namespace Control
