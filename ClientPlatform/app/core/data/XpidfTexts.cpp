/*
 * Supplies the substatus words and SIP addresses for presence documents, without keeping any
 * state.
 */
#include "core/data/XpidfTexts.h"

namespace Data {

const wchar_t* XpidfSubstatus(int32_t presenceState)
{
    switch (presenceState) {
    case 0:
        return L"online";
    case 2:
        return L"away";
    case 4:
        return L"onthephone";
    case 5:
        return L"onaconference";
    case 6:
        return L"busy";
    case 9:
        return L"onaconferencecall";
    case 10:
        return L"donotdisturb";
    default:
        return L"offline";
    }
}

Utils::CStringW XpidfUri(const Utils::CStringW& uri)
{
    // Both schemes are tested because "sips:" does not contain "sip:"; "bob@host" matches neither
    // and becomes "sip:bob@host".
    return uri.Contains(L"sip:") || uri.Contains(L"sips:") ? uri : L"sip:" + uri;
}

} // namespace Data
