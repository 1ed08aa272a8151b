#pragma once
// Texts in the conference tests: a list of wide texts from literals, and a
// wide text as UTF-8 for expectations and messages.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"

#include <initializer_list>
#include <string>

namespace ConferenceTest {

inline Utils::CArray<Utils::CStringW> TextList(std::initializer_list<const wchar_t*> texts)
{
    Utils::CArray<Utils::CStringW> list;
    for (const wchar_t* text : texts)
        list.Add(text);
    return list;
}

inline std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

} // namespace ConferenceTest
