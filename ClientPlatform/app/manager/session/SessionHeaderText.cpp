// The session's readings of header texts of incoming calls: extension,
// collected digits, quoted names, redirection and group-page causes. All
// searches are case-sensitive.
#include "manager/session/BaseSession.h"

#include "core/base/StringTokenizer.h"

#include <algorithm>
#include <cwchar>

namespace Control {

namespace {

// Both cause markers end right before the value, so marker position plus marker length is where
// the cause starts.
const wchar_t kRedirectionMarker[] = L"Reason=Redirection;cause=";
const wchar_t kGroupPageMarker[] = L"Reason=Group Page Termination;cause=";
// Ends at the equals sign. The redirect parser adds an opening quote before searching, the
// group-page parser searches for it as it stands.
const wchar_t kReasonParameter[] = L"qelto-zq-reason=";

struct SReasonCode {
    const wchar_t* text;
    int32_t code;
};

// Looked up only when the redirection cause is NORMAL, with the text of the quoted reason
// parameter.
const SReasonCode kNormalRedirectReasons[] = {
    {L"pickup", 3},    {L"send-all-calls", 4},       {L"cover-busy", 5},        {L"cover-no-reply", 6},
    {L"bridge-on", 7}, {L"kxz-directory-number", 8}, {L"skill-hunt-group", 10},
};

// Causes that name the reason themselves. CFI maps to 0, so 0 is a real result and callers must
// test for -1, not for zero.
const SReasonCode kForwardingCauses[] = {
    {L"CFI", 0},
    {L"CFB", 1},
    {L"CFNR", 2},
};

// Takes the table by reference so that its length is deduced. The whole text must equal an entry;
// anything else gives -1.
template <size_t N>
int32_t CodeOf(const SReasonCode (&table)[N], const Utils::CStringW& text)
{
    for (const SReasonCode& entry : table) {
        if (text == entry.text)
            return entry.code;
    }
    return -1;
}

// Where the cause starting at `start` ends: the first ";" or ">" after it,
// -1 when neither follows.
int CauseEnd(const Utils::CStringW& text, int start)
{
    const int semicolon = text.Find(L';', start);
    const int bracket = text.Find(L'>', start);
    // A missing delimiter is -1 and would win the minimum below, so each one is ruled out first.
    if (semicolon < 0)
        return bracket;
    if (bracket < 0)
        return semicolon;
    return std::min(semicolon, bracket);
}

} // namespace

// Writes the extension only when the text splits into exactly two parts at "=": "qoext=4711" gives
// 4711. Otherwise the caller's value stays as it was.
void CBaseSession::ExtractQoextValue(const Utils::CStringW& text, Utils::CStringW& extension)
{
    if (!text.Contains(L"qoext"))
        return;
    Utils::CStringTokenizer parts(text, L"=");
    if (parts.GetCount() == 2)
        extension = parts.GetToken(1);
}

// Answers what stands before the marker: "1234;purpose=collected-digits" gives "1234". Without the
// marker the result is empty.
Utils::CStringW CBaseSession::ExtractCollectedDigits(const Utils::CStringW& text)
{
    const int at = text.Find(L";purpose=collected-digits");
    return at >= 0 ? text.Left(at) : Utils::CStringW();
}

Utils::CStringW CBaseSession::ExtractQuotedName(const Utils::CStringW& text)
{
    const int first = text.Find(L'"');
    const int second = first >= 0 ? text.Find(L'"', first + 1) : -1;
    if (second < 0)
        return Utils::CStringW();
    // With "Ann" in quotes at the start of the text, first is 0 and second is 4, so Mid(1, 3) cuts
    // out Ann without its quotes.
    return text.Mid(first + 1, second - first - 1);
}

Utils::CStringW CBaseSession::ExtractQuotedNameUser(const Utils::CStringW& text)
{
    const int first = text.Find(L'"');
    const int second = first >= 0 ? text.Find(L'"', first + 1) : -1;
    if (second < 0)
        return Utils::CStringW();
    // Starting behind the closing quote keeps a "<sip:" inside the quoted name from being taken
    // for the address.
    const int sip = text.Find(L"<sip:", second + 1);
    if (sip < 0)
        return Utils::CStringW();
    const int start = sip + 5;
    const int at = text.Find(L'@', start);
    if (at < 0)
        return Utils::CStringW();
    return text.Mid(start, at - start);
}

// Empty text keeps the stored name although the answer is empty; text without a quoted pair
// overwrites the stored name with an empty one.
Utils::CStringW CBaseSession::SetRedirectName(const Utils::CStringW& text)
{
    if (text.IsEmpty())
        return Utils::CStringW();
    m_redirectName = ExtractQuotedName(text);
    return m_redirectName;
}

Utils::CStringW CBaseSession::SetRedirectNumber(const Utils::CStringW& text)
{
    if (text.IsEmpty())
        return Utils::CStringW();
    m_redirectNumber = ExtractQuotedNameUser(text);
    return m_redirectNumber;
}

// Cause CFB gives 1 directly. Cause NORMAL followed by qelto-zq-reason="cover-busy" needs the
// second lookup and gives 5.
int32_t CBaseSession::ParseRedirectReason(const Utils::CStringW& text)
{
    const int marker = text.Find(kRedirectionMarker);
    if (marker < 0)
        return -1;
    const int start = marker + static_cast<int>(wcslen(kRedirectionMarker));
    // A cause that runs to the end of the text is accepted here, whereas ParseGroupPageCause
    // answers empty for it.
    int end = CauseEnd(text, start);
    if (end < 0)
        end = text.GetLength();
    const Utils::CStringW cause = text.Mid(start, end - start);

    int32_t reason = -1;
    if (cause == L"NORMAL") {
        const Utils::CStringW quotedParameter = Utils::CStringW(kReasonParameter) + L"\"";
        const int parameter = text.Find(quotedParameter, end);
        if (parameter < 0)
            return -1;
        const int valueStart = parameter + quotedParameter.GetLength();
        const int valueEnd = text.Find(L'"', valueStart);
        if (valueEnd < 0)
            return -1;
        reason = CodeOf(kNormalRedirectReasons, text.Mid(valueStart, valueEnd - valueStart));
    } else {
        reason = CodeOf(kForwardingCauses, cause);
    }
    // Reached with an unknown reason too, which stores -1. The early returns above leave the
    // previously stored reason in place.
    m_redirectReason = reason;
    return reason;
}

// Unlike the redirect reason, the cause is answered as text and nothing is stored in the session.
Utils::CStringW CBaseSession::ParseGroupPageCause(const Utils::CStringW& text)
{
    const int marker = text.Find(kGroupPageMarker);
    if (marker < 0)
        return Utils::CStringW();
    const int start = marker + static_cast<int>(wcslen(kGroupPageMarker));
    const int end = CauseEnd(text, start);
    if (end < 0)
        return Utils::CStringW();
    Utils::CStringW cause = text.Mid(start, end - start);
    // Any other cause is the answer itself; only "Page" sends the search on to the reason
    // parameter, and "-1" reports that it is absent.
    if (cause != L"Page")
        return cause;

    const int parameter = text.Find(kReasonParameter, end);
    if (parameter < 0)
        return L"-1";
    const int valueStart = parameter + static_cast<int>(wcslen(kReasonParameter));
    const int valueEnd = text.Find(L'=', valueStart);
    if (valueEnd < 0)
        return Utils::CStringW();
    return text.Mid(valueStart, valueEnd - valueStart);
}

bool CBaseSession::IsCcRedirect(const Utils::CStringW& text)
{
    return !text.IsEmpty() && text.Contains(L"cc-redirect");
}

} // namespace Control
