/*
 * Holds the text of each activity code and compares the age of two tuples, which breaks ties
 * between equal priorities when tuples are selected.
 */
#include "manager/presence/events/PresenceTuple.h"

#include "core/base/DateTime.h"

namespace SipEvents {

// Order matters because the reader takes the first text contained in a name: "unavailable" must
// precede "available", which it contains.
const wchar_t* const kActivityTexts[kActivityCount] = {
    L"unavailable", L"available",     L"appointment",  L"away",        L"breakfast",
    L"busy",        L"dinner",        L"holiday",      L"in-transit",  L"looking-for-work",
    L"meal",        L"meeting",       L"on-the-phone", L"performance", L"permanent-absence",
    L"playing",     L"presentation",  L"shopping",     L"sleeping",    L"spectator",
    L"steering",    L"travel",        L"tv",           L"vacation",    L"working",
    L"worship",     L"out-of-office", L"unknown",      L"none",        L"offline",
    L"other",       L"do-not-disturb"};

bool IsOlderThan(const CPresenceTuple& a, const CPresenceTuple& b)
{
    // Two tuples without timestamps also end here, so a counts as older.
    if (a.timestamp.IsEmpty())
        return true;
    if (b.timestamp.IsEmpty())
        return false;
    Utils::CDateTime first;
    Utils::CDateTime second;
    first.Parse(a.timestamp);
    second.Parse(b.timestamp);
    return second > first;
}

} // namespace SipEvents
