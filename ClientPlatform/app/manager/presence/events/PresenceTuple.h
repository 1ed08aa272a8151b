#pragma once
// SipEvents::CPresenceTuple: one PIDF tuple or the person of a rich presence
// document, and the activity texts that name the activity codes.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"

#include <cstdint>

namespace SipEvents {

// The activity texts; the index is the activity code (0 "unavailable" to
// 31 "do-not-disturb").
constexpr int kActivityCount = 32;
extern const wchar_t* const kActivityTexts[kActivityCount];

// The maker's extension namespaces: availability (disposition, retention and
// three extra activities) and device class ("vClass").
constexpr const wchar_t* kAvailabilityNamespace = L"urn:qelto:params:xml:ns:pidf:availability";
constexpr const wchar_t* kDeviceClassNamespace = L"urn:qelto:params:xml:ns:pidf:device-class";

struct CPresenceTuple {
    Utils::CStringW id;
    int32_t basicStatus = 0; // 1 open, else closed
    Utils::CArray<etPresenceState> activities;
    int32_t disposition = -1; // 0 standard, 1 manual, 2 maximum
    int32_t retention = -1;   // 0 standard, 1 retain, 2 remove
    Utils::CStringW classText;
    Utils::CStringW note;
    Utils::CStringW contact;
    Utils::CStringW timestamp;
    Utils::CStringW deviceClass;
    float priority = 0.0f;
};

// Whether tuple a is older than tuple b: true when a has no timestamp, false
// when only b has none, else whether b's date-time is later than a's.
bool IsOlderThan(const CPresenceTuple& a, const CPresenceTuple& b);

} // namespace SipEvents
