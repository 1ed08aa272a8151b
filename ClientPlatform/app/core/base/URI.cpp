#include "core/base/URI.h"

#include "core/base/IPv4.h"

namespace Utils {

CURI::CURI(const CStringW& user, const CStringW& host) : m_text(user)
{
    if (!host.IsEmpty()) {
        CStringW lower(host);
        m_text += L'@';
        m_text += lower.MakeLower();
    }
}

int CURI::SchemeLength(const CStringW& text)
{
    static const wchar_t* const known[] = {L"sip", L"sips", L"tel", L"http", L"https"};
    int colon = text.Find(L':');
    CStringW scheme = text.Left(colon);
    scheme.MakeLower();
    for (const wchar_t* name : known)
        if (scheme == name)
            return colon;
    return -1;
}

CStringW CURI::GetScheme() const
{
    return m_text.Left(SchemeLength(m_text));
}

CStringW CURI::GetUser() const
{
    int at = m_text.Find(L'@');
    CStringW user = at < 0 ? m_text : m_text.Left(at);
    int scheme = SchemeLength(user);
    return scheme < 0 ? user : user.Mid(scheme + 1);
}

CStringW CURI::GetHost() const
{
    int at = m_text.Find(L'@');
    if (at < 0)
        return CStringW();
    int slash = m_text.Find(L'/', at + 1);
    return slash < 0 ? m_text.Mid(at + 1) : m_text.Mid(at + 1, slash - at - 1);
}

CStringW CURI::GetHostNoParams() const
{
    CStringW host = GetHost();
    int semicolon = host.Find(L';');
    return semicolon < 0 ? host : host.Left(semicolon);
}

CStringW CURI::GetHostPortParams() const
{
    int at = m_text.Find(L'@');
    return at < 0 ? GetAddressNoScheme() : m_text.Mid(at + 1);
}

CStringW CURI::GetAddressNoScheme() const
{
    int scheme = SchemeLength(m_text);
    return scheme < 0 ? m_text : m_text.Mid(scheme + 1);
}

CStringW CURI::GetUriNoDisplay() const
{
    int open = m_text.Find(L'<');
    int close = open < 0 ? -1 : m_text.Find(L'>', open + 1);
    if (close > open)
        return m_text.Mid(open + 1, close - open - 1);
    CStringW trimmed(m_text);
    return trimmed.Trim();
}

bool CURI::IsHostIPv4() const
{
    CStringW host = GetHostNoParams();
    int colon = host.Find(L':');
    return ParseDottedIPv4(colon < 0 ? host : host.Left(colon));
}

namespace {

template <class Text, class Char>
Text CutAtAgentPassword(const Text& address, const Char* parameter)
{
    const int at = address.Find(parameter);
    return at >= 0 ? address.Left(at) : address;
}

} // namespace

CStringW LoggableUri(const CStringW& address)
{
    return CutAtAgentPassword(address, L"qelto-zq-agent-password");
}

CStringA LoggableUri(const CStringA& address)
{
    return CutAtAgentPassword(address, "qelto-zq-agent-password");
}

} // namespace Utils
