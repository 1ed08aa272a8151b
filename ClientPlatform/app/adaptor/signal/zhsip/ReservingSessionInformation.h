#pragma once
// One pending line reservation of the SIP adaptor: a session asked the
// server to reserve one of its line appearances, and a user agent line now
// carries the reserving INVITE. The reservation's ringing indication fills
// in the dialog's identity (Call-ID and From tag), which the later call of
// the requesting session continues.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

class CReservingSessionInformation {
public:
    int32_t requestingSessionId = -1; // the session that asked for the line appearance
    int32_t lineAppearanceId = -1;    // the server's line appearance being reserved
    int32_t reservationLineId = -1;   // the user agent line of the reserving INVITE
    Utils::CStringW ownerUser;        // user part of the line owner's URI
    Utils::CStringW ownerDomain;      // host part of the line owner's URI
    Utils::CStringW callId;           // of the reserving dialog, from its ringing indication
    Utils::CStringW fromTag;          // of the reserving dialog
    Utils::CArray<Utils::CStringW> contactParameters;
    Utils::CStringW requestHeaders; // the two optional request texts of the reservation
    Utils::CStringW requestValue;
};
