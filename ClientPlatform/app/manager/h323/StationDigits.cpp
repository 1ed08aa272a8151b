#include "manager/h323/StationDigits.h"

#include <cwchar>

namespace H323 {

namespace {

constexpr const wchar_t* kForbidden = L"!\"$&'/:;<>?@\\^`|~";

wchar_t KeypadDigit(wchar_t upper)
{
    static const wchar_t* const kKeys[] = {L"ABC", L"DEF", L"GHI", L"JKL", L"MNO", L"PQRS", L"TUV", L"WXYZ"};
    for (int i = 0; i < 8; ++i)
        if (std::wcschr(kKeys[i], upper) != nullptr)
            return static_cast<wchar_t>(L'2' + i);
    return 0;
}

} // namespace

Utils::CStringW DialStringToStationDigits(const Utils::CStringW& text)
{
    const wchar_t* p = text.GetString();
    while (*p == L'+' || *p == L' ')
        ++p;
    Utils::CStringW digits;
    for (; *p != 0; ++p) {
        const wchar_t c = *p;
        if ((c >= L'0' && c <= L'9') || c == L'#' || c == L'*') {
            digits += c;
        } else if (c == L'%') {
            digits += L"~m";
        } else if (c == L'+') {
            digits += L"~w";
        } else if (c == L',') {
            digits += L"~p";
        } else if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
            const wchar_t digit = KeypadDigit(c >= L'a' ? static_cast<wchar_t>(c - L'a' + L'A') : c);
            if (digit != 0)
                digits += digit;
        } else if (std::wcschr(kForbidden, c) != nullptr) {
            return Utils::CStringW();
        }
    }
    return digits;
}

} // namespace H323
