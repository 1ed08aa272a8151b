#pragma once
// Element names are matched after lower-casing ASCII letters only, the way
// every reader of records and messages compares a child's tag with its names.

namespace Data {

inline wchar_t LowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// True when both names are equal once A-Z are lower-cased.
inline bool SameTag(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
        if (*a == L'\0')
            return true;
    }
}

} // namespace Data
