#include "core/base/StringW.h"

#include "core/base/Format.h"

namespace Utils {

CStringW::CStringW(int value, bool hex)
    : CStringW(hex ? FormatW(L"0x%x", static_cast<unsigned>(value)) : FormatW(L"%d", value))
{
}

CStringW& CStringW::operator=(const char* text)
{
    m_text.clear();
    if (text)
        for (; *text; ++text)
            m_text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return *this;
}

CStringW& CStringW::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    *this = VFormatW(format, args);
    va_end(args);
    return *this;
}

} // namespace Utils
