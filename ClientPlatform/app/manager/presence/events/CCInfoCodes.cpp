/*
 * Each converter turns a whole text into its code by handing a name table to one shared linear
 * search, so the order of a table is the code assignment.
 */
#include "manager/presence/events/CCInfoCodes.h"

#include "manager/presence/events/CCErrorCodeTable.h"

namespace SipEvents {
namespace {

int32_t IndexOf(const Utils::CStringW& text, const wchar_t* const* names, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (text == names[i])
            return i;
    return -1;
}

} // namespace

int32_t WorkModeFromText(const Utils::CStringW& text)
{
    // The count passed below must equal the number of names, since a larger one reads past the
    // array.
    static const wchar_t* const kNames[] = {L"none", L"auto-in", L"manual-in", L"acw", L"aux"};
    return IndexOf(text, kNames, 5);
}

int32_t OverrideFromText(const Utils::CStringW& text)
{
    static const wchar_t* const kNames[] = {L"none", L"requested", L"forced"};
    return IndexOf(text, kNames, 3);
}

int32_t ErrorResponseCodeFromText(const Utils::CStringW& text)
{
    return IndexOf(text, kCCErrorCodeNames, kCCErrorCodeCount);
}

} // namespace SipEvents
