#pragma once
// SipEvents::CVocabulary: the texts of an enumeration, the text of code N at
// index N. Texts are compared case-sensitively; a text outside the list reads
// as -1, and a code outside it writes as the empty text.
#include "core/base/StringW.h"

#include <cstdint>

namespace SipEvents {

struct CVocabulary {
    const wchar_t* const* texts;
    int32_t count;

    int32_t Code(const Utils::CStringW& text) const
    {
        for (int32_t code = 0; code < count; ++code)
            if (text == texts[code])
                return code;
        return -1;
    }

    Utils::CStringW Text(int32_t code) const
    {
        return code >= 0 && code < count ? Utils::CStringW(texts[code]) : Utils::CStringW();
    }
};

} // namespace SipEvents
