#pragma once
// The registration-information document (RFC 3680 "reginfo") of a "reg"
// event notification, read into a record of the registrations and contacts
// of one address of record. Only reading is needed; the record is never
// written back.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace SipEvents {

// One <contact> of a registration.
class CRegistrationContact {
public:
    enum eState : int32_t { STATE_NONE = 0, STATE_ACTIVE = 1, STATE_TERMINATED = 2 };
    enum eEvent : int32_t {
        EVENT_NONE = 0,
        EVENT_REGISTERED = 1,
        EVENT_CREATED = 2,
        EVENT_REFRESHED = 3,
        EVENT_SHORTENED = 4,
        EVENT_EXPIRED = 5,
        EVENT_DEACTIVATED = 6,
        EVENT_PROBATION = 7,
        EVENT_UNREGISTERED = 8,
        EVENT_REJECTED = 9,
    };

    Utils::CStringW uri;
    Utils::CStringW displayName;
    Utils::CStringW id;
    int32_t state = STATE_NONE;
    int32_t event = EVENT_NONE;
    int32_t durationRegistered = -1;
    int32_t expires = -1;
    int32_t retryAfter = -1;
    Utils::CStringW q; // as written; read as a number by its users
    Utils::CStringW callId;
    Utils::CStringW cseq;
    int32_t regId = -1;       // the "reg-id" unknown-param
    Utils::CStringW instance; // the "+sip.instance" unknown-param
};

class CRegistrationStateEvent {
public:
    enum eRegistrationState : int32_t {
        REGISTRATION_NONE = 0,
        REGISTRATION_INIT = 1,
        REGISTRATION_ACTIVE = 2,
        REGISTRATION_TERMINATED = 3,
    };

    // Fills the record from the document text. False when the text is not a
    // well-formed document with the root "reginfo", or when a probation
    // contact has no retry-after; what was read before a failing contact
    // stays, and the caller discards the record.
    bool Parse(const Utils::CStringW& text);

    Utils::CStringW version;
    bool partial = false; // false only for the root state "full"
    // Attributes of the last <registration>; the contacts of every
    // registration are appended to the one list, in document order.
    Utils::CStringW aor;
    Utils::CStringW id;
    int32_t registrationState = REGISTRATION_NONE;
    Utils::CArray<CRegistrationContact> contacts;
};

} // namespace SipEvents
