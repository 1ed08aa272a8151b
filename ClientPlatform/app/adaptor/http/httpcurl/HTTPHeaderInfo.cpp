#include "adaptor/http/httpcurl/HTTPHeaderInfo.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"

#include <algorithm>
#include <string>

using Utils::CLogger;
using Utils::CStringW;
using Utils::LOG_CAT_HTTP;

namespace {

CStringW UpperCase(const CStringW& text)
{
    CStringW upper = text;
    upper.MakeUpper();
    return upper;
}

bool IsCredentialHeader(const CStringW& upperName)
{
    return upperName == L"AUTHORIZATION" || upperName == L"PROXY-AUTHORIZATION";
}

// Where the last line that begins with "HTTP" starts (a line begins at the
// start of the text or right after "\r\n"); 0 when no later line does.
int LastStatusLineStart(const CStringW& text)
{
    const std::wstring whole(text.GetString(), static_cast<size_t>(text.GetLength()));
    const size_t found = whole.rfind(L"\r\nHTTP");
    return found == std::wstring::npos ? 0 : static_cast<int>(found) + 2;
}

} // namespace

int CHTTPHeaderInfo::FindHeader(const CStringW& name) const
{
    const CStringW wanted = UpperCase(name);
    for (int i = 0; i < GetCount(); ++i) {
        if (UpperCase(m_headers.GetAt(i)->m_sName) == wanted)
            return i;
    }
    return -1;
}

bool CHTTPHeaderInfo::GetHeader(const CStringW& name, CStringW& value) const
{
    value.Empty();
    const int index = FindHeader(name);
    if (index < 0)
        return false;
    value = m_headers.GetAt(index)->m_sValue;
    return true;
}

bool CHTTPHeaderInfo::GetHeaderInt(const CStringW& name, int32_t& value) const
{
    CStringW text;
    const bool present = GetHeader(name, text);
    value = present ? text.ToInt() : -1;
    return present;
}

bool CHTTPHeaderInfo::GetHeaderDate(const CStringW& name, Utils::CDateTime& time) const
{
    CStringW text;
    if (!GetHeader(name, text))
        return false;
    if (!time.Parse(text))
        CLogger::GetInstance()->LogDebug(LOG_CAT_HTTP, L"CHTTPHeaderInfo: header %s holds no date",
                                         name.GetString());
    return true;
}

bool CHTTPHeaderInfo::GetHeaderAt(int index, CHTTPHeader& header) const
{
    const CHTTPHeader* found = m_headers.GetAt(index);
    if (!found)
        return false;
    header = *found;
    return true;
}

void CHTTPHeaderInfo::SetHeader(const CStringW& name, const CStringW& value)
{
    const int index = FindHeader(name);
    if (index >= 0)
        m_headers.GetAt(index)->m_sValue = value;
    else
        m_headers.Add(CHTTPHeader{name, value});
}

void CHTTPHeaderInfo::Clear()
{
    m_headers.DeleteAll();
    m_nStatusCode = 0;
    m_nRetryAfter = -1;
    m_sReason.Empty();
}

void CHTTPHeaderInfo::Parse(const CStringW& text)
{
    Clear();
    const Utils::CStringTokenizer lines(text.Mid(LastStatusLineStart(text)), L"\r\n");
    if (lines.GetCount() == 0)
        return;

    const CStringW statusLine = lines.GetToken(0);
    const int firstHeaderLine = statusLine.StartsWith(L"HTTP") && ReadStatusLine(statusLine) ? 1 : 0;
    for (int i = firstHeaderLine; i < lines.GetCount(); ++i)
        ParseHeaderLine(lines.GetToken(i));

    GetHeaderInt(L"Retry-After", m_nRetryAfter);
}

bool CHTTPHeaderInfo::ReadStatusLine(const CStringW& line)
{
    // As libcurl reads it: the version, blanks (spaces or tabs, one or
    // more), the code's digits, then the reason after any blanks; the
    // reason may be missing ("HTTP/1.1 404") or follow the code at once
    // ("HTTP/1.1 500Internal Server Error").
    const std::wstring text(line.GetString(), static_cast<size_t>(line.GetLength()));
    const wchar_t* const blanks = L" \t";
    const size_t versionEnd = text.find_first_of(blanks);
    if (versionEnd == std::wstring::npos)
        return false;
    const size_t codeStart = std::min(text.find_first_not_of(blanks, versionEnd), text.size());
    size_t codeEnd = codeStart;
    while (codeEnd < text.size() && text[codeEnd] >= L'0' && text[codeEnd] <= L'9')
        ++codeEnd;
    // A code that is no number (-1) ends at the next blank.
    if (codeEnd == codeStart)
        codeEnd = std::min(text.find_first_of(blanks, codeStart), text.size());
    m_nStatusCode = CStringW(text.substr(codeStart, codeEnd - codeStart).c_str()).ToInt();
    const size_t reasonStart = std::min(text.find_first_not_of(blanks, codeEnd), text.size());
    m_sReason = CStringW(text.substr(reasonStart).c_str());
    return true;
}

void CHTTPHeaderInfo::ParseHeaderLine(const CStringW& line)
{
    const int colon = line.Find(L':');
    CHTTPHeader header;
    if (colon >= 0) {
        header.m_sName = line.Left(colon);
        header.m_sName.Trim();
        header.m_sValue = line.Mid(colon + 1);
        header.m_sValue.Trim();
    }
    if (header.m_sName.IsEmpty()) {
        CLogger::GetInstance()->LogWarning(LOG_CAT_HTTP, L"CHTTPHeaderInfo::Parse: skipped a malformed header line (%ld characters)",
                                           line.GetLength());
        return;
    }
    m_headers.Add(header);
}

void CHTTPHeaderInfo::AddAcceptLanguage(const CStringW& languageInUse)
{
    if (HasHeader(L"Accept-Language"))
        return;
    const CStringW tag = AcceptLanguageTag(languageInUse);
    if (!tag.IsEmpty())
        m_headers.Add(CHTTPHeader{L"Accept-Language", tag});
}

CStringW CHTTPHeaderInfo::GetLogText() const
{
    CStringW text;
    for (int i = 0; i < GetCount(); ++i) {
        const CHTTPHeader* header = m_headers.GetAt(i);
        if (i > 0)
            text += L"\r\n";
        text += header->m_sName;
        text += L": ";
        text += IsCredentialHeader(UpperCase(header->m_sName)) ? CStringW(L"********") : header->m_sValue;
    }
    return text;
}

CStringW AcceptLanguageTag(const CStringW& languageInUse)
{
    const int length = languageInUse.GetLength();
    const wchar_t* name = languageInUse.GetString();
    if (length == 0)
        return CStringW();
    switch (name[0]) {
    case L'A': return L"ar";
    case L'B': return L"pt-BR";
    case L'C':
        if (length > 1 && name[1] == L'h')
            return L"zh-Hans";
        if (length > 2 && name[2] == L's')
            return L"es-ES";
        return L"fr-CA";
    case L'D': return L"nl";
    case L'E': return L"en";
    case L'G': return L"de";
    case L'H': return L"he";
    case L'I': return L"it";
    case L'J': return L"ja";
    case L'K': return L"ko";
    case L'L': return L"es";
    case L'P': return L"fr";
    case L'R': return L"ru";
    default: return CStringW();
    }
}
