/*
 * Builds the text by appending: AppendLine and AppendBool both go through NewLine, which puts the
 * break before a line rather than after it, while Append adds text without a break.
 */
#include "manager/h323/station/OutputFormatter.h"

#include "core/base/Format.h"

#include <cstdarg>

namespace Utils {

void COutputFormatter::IncreaseIndent()
{
    m_indent += m_unit;
}

void COutputFormatter::DecreaseIndent()
{
    if (m_indent.GetLength() >= m_unit.GetLength())
        m_indent = m_indent.Left(m_indent.GetLength() - m_unit.GetLength());
}

void COutputFormatter::Append(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const CStringW text = VFormatW(format, args);
    va_end(args);
    if (m_text.IsEmpty() || !text.IsEmpty())
        m_text += m_indent + text;
}

void COutputFormatter::AppendLine(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const CStringW text = VFormatW(format, args);
    va_end(args);
    NewLine(text);
}

void COutputFormatter::AppendBool(const wchar_t* label, bool flag)
{
    NewLine(CStringW(label) + (flag ? L"true" : L"false"));
}

void COutputFormatter::NewLine(const CStringW& text)
{
    // The first line gets no break, so the text does not open with an empty line.
    if (m_text.IsEmpty()) {
        m_text += m_indent + text;
        return;
    }
    m_text += L"\r\n";
    if (text.IsEmpty())
        return;
    m_text += m_indent;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Copied character by character, so that the later lines of a nested dump also receive the
        // current indent.
        m_text += text.GetAt(i);
        if (text.GetAt(i) == L'\n')
            m_text += m_indent;
    }
}

} // namespace Utils
