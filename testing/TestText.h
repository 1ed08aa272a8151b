#pragma once
// Text helpers of the tests: the wide and UTF-8 forms of a text, a wide
// text as a standard string, how often a part occurs in a text, and a list
// of numbers as one text.
#include "core/base/Array.h"
#include "core/base/TextConversion.h"

#include <cstddef>
#include <sstream>
#include <string>

namespace TestText {

inline Utils::CStringW Wide(const std::string& text) { return Utils::MultiByteToWideString(text.c_str()); }

inline std::string Utf8(const Utils::CStringW& text) { return Utils::WideToUtf8(text).GetString(); }

// The whole text, NUL characters included.
inline std::wstring Str(const Utils::CStringW& text)
{
    return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength()));
}
inline std::string Str(const Utils::CStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The numbers, "," between them.
inline std::string Join(const Utils::CArray<int>& numbers)
{
    std::ostringstream out;
    for (unsigned i = 0; i < numbers.GetCount(); ++i)
        out << (i ? "," : "") << *numbers.GetAt(static_cast<int>(i));
    return out.str();
}

} // namespace TestText
