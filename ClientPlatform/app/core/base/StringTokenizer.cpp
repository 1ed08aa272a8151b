#include "core/base/StringTokenizer.h"

namespace Utils {

CStringTokenizer::CStringTokenizer(const CStringW& text, const CStringW& separator)
{
    Set(text, separator);
}

void CStringTokenizer::Set(const CStringW& text, const CStringW& separator)
{
    m_separator = separator;
    m_tokens.DeleteAll();
    if (separator.IsEmpty()) {
        if (!text.IsEmpty())
            m_tokens.Add(text);
        return;
    }
    int start = 0;
    while (start < text.GetLength()) {
        int found = text.Find(separator, start);
        int end = found < 0 ? text.GetLength() : found;
        if (end > start)
            m_tokens.Add(text.Mid(start, end - start));
        if (found < 0)
            break;
        start = found + separator.GetLength();
    }
}

CStringW CStringTokenizer::GetToken(int index) const
{
    const CStringW* token = m_tokens.GetAt(index);
    return token ? *token : CStringW();
}

CStringW CStringTokenizer::GetJoined() const
{
    CStringW joined;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0)
            joined += m_separator;
        joined += *m_tokens.GetAt(i);
    }
    return joined;
}

} // namespace Utils
