// Request bodies and headers of the calendar server's dialect.
#include "adaptor/webdav/DAVRequests.h"

#include "core/xml/MarkupText.h"

#include <initializer_list>
#include <string>

namespace DAV {

namespace {

using Utils::CStringW;

CStringW JoinLines(std::initializer_list<const wchar_t*> lines)
{
    CStringW text;
    for (const wchar_t* line : lines) {
        if (!text.IsEmpty())
            text += L"\r\n";
        text += line;
    }
    return text;
}

const CStringW& FolderNamesBody()
{
    static const CStringW body = JoinLines({
        L"<d:propfind xmlns:d=\"DAV:\">",
        L"<d:prop> <contacts xmlns=\"urn:schemas:httpmail:\" /> </d:prop>",
        L"<d:prop> <calendar xmlns=\"urn:schemas:httpmail:\" /> </d:prop>",
        L"<d:prop> <journal xmlns=\"urn:schemas:httpmail:\" /> </d:prop>",
        L"</d:propfind>",
    });
    return body;
}

const CStringW& ContactsBody()
{
    static const CStringW body = JoinLines({
        L"<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:schemas:contacts:\">",
        L"<d:prop><c:sn/></d:prop>",
        L"<d:prop><c:givenName/></d:prop>",
        L"<d:prop><c:cn/></d:prop>",
        L"<d:prop><c:account/></d:prop>",
        L"<d:prop><c:callbackphone/></d:prop>",
        L"<d:prop><c:homePhone/></d:prop>",
        L"<d:prop><c:homephone2/></d:prop>",
        L"<d:prop><c:mobile/></d:prop>",
        L"<d:prop><c:officetelephonenumber/></d:prop>",
        L"<d:prop><c:office2telephonenumber/></d:prop>",
        L"<d:prop><c:othermobile/></d:prop>",
        L"<d:prop><c:otherTelephone/></d:prop>",
        L"<d:prop><c:secretaryphone/></d:prop>",
        L"<d:prop><c:telephoneNumber/></d:prop>",
        L"<d:prop><c:telephoneNumber2/></d:prop>",
        L"</d:propfind>",
    });
    return body;
}

// The search body with the three "%ls": folder path, window start, window
// end.
const CStringW& SearchBodyFormat()
{
    static const CStringW body = JoinLines({
        L"<d:searchrequest xmlns:d=\"DAV:\">",
        L"<d:sql>",
        // The SELECT clause is one line of the body, split for length.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        L"SELECT  \"urn:schemas:httpmail:subject\", \"urn:schemas:calendar:dtstart\", "
        L"\"urn:schemas:calendar:dtend\", \"urn:schemas:calendar:location\", "
        L"\"urn:schemas:httpmail:textdescription\" ",
        L"FROM Scope('SHALLOW TRAVERSAL OF \"%ls\"')",
        L"WHERE \"urn:schemas:calendar:dtend\" &gt;= CAST(\"%ls\" as 'dateTime')",
        L"AND \"urn:schemas:calendar:dtend\" &lt;= CAST(\"%ls\" as 'dateTime')",
        L"AND \"DAV:contentclass\" = 'urn:content-classes:appointment'",
        L"AND \"urn:schemas:calendar:alldayevent\" = FALSE",
        L"AND NOT \"urn:schemas:calendar:instancetype\" = 1",
        L"ORDER BY \"urn:schemas:calendar:dtstart\" ASC",
        L"</d:sql>",
        L"</d:searchrequest>",
    });
    return body;
}

// The folder path as it stands in the search: inside a quoted name inside
// a quoted scope, so both quote marks are doubled, and then escaped for the
// XML body. The path comes from the server's folder answer, where "&" and
// "'" are legal URL characters that would otherwise break the body or end
// the scope early.
std::wstring QuotedScopePath(const CStringW& path)
{
    std::wstring quoted;
    for (const wchar_t* c = path.GetString(); *c != L'\0'; ++c) {
        quoted += *c;
        if (*c == L'\'' || *c == L'"')
            quoted += *c;
    }
    std::wstring escaped;
    XML::AppendEscaped(escaped, quoted.c_str(), false);
    return escaped;
}

void Begin(CHTTPRequest& request, const wchar_t* method)
{
    request.m_sAction = method;
    request.m_sData.Empty();
}

} // namespace

void MakeFolderNamesRequest(CHTTPRequest& request)
{
    Begin(request, L"PROPFIND");
    CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    headers.SetHeader(L"Brief", L"t");
    headers.SetHeader(L"Depth", L"0");
    headers.SetHeader(L"Translate", L"f");
    headers.SetHeader(L"Content-Type", L"text/xml");
    request.m_sData = FolderNamesBody();
}

void MakeContactsRequest(CHTTPRequest& request, int32_t first, int32_t last)
{
    Begin(request, L"PROPFIND");
    CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    headers.SetHeader(L"Brief", L"t");
    headers.SetHeader(L"Depth", L"1,noroot");
    if (first > 0 && last > 0)
        headers.SetHeader(L"Range", CStringW().Format(L"rows=%d-%d", first, last - 1));
    headers.SetHeader(L"Translate", L"f");
    headers.SetHeader(L"Content-Type", L"text/xml");
    request.m_sData = ContactsBody();
}

void MakeSearchRequest(CHTTPRequest& request, int32_t count, const CStringW& path, const CStringW& windowStart,
                       const CStringW& windowEnd)
{
    Begin(request, L"SEARCH");
    CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    headers.SetHeader(L"Range", CStringW().Format(L"rows=0-%d", count - 1));
    headers.SetHeader(L"Content-Type", L"text/xml");
    request.m_sData.Format(SearchBodyFormat().GetString(), QuotedScopePath(path).c_str(), windowStart.GetString(),
                           windowEnd.GetString());
}

void MakeSubscribeRequest(CHTTPRequest& request, const CStringW& callBack, const CStringW& period)
{
    Begin(request, L"SUBSCRIBE");
    CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    headers.SetHeader(L"Notification-type", L"Update");
    headers.SetHeader(L"Call-Back", callBack);
    headers.SetHeader(L"Subscription-lifetime", period);
    headers.SetHeader(L"Expires", period);
}

void MakeRenewalRequest(CHTTPRequest& request, const CStringW& id, const CStringW& period)
{
    Begin(request, L"SUBSCRIBE");
    request.GetHeaderInfo().SetHeader(L"Subscription-id", id);
    request.GetHeaderInfo().SetHeader(L"Expires", period);
}

void MakeUnsubscribeRequest(CHTTPRequest& request, const CStringW& id)
{
    Begin(request, L"UNSUBSCRIBE");
    request.GetHeaderInfo().SetHeader(L"Subscription-id", id);
}

void MakePollRequest(CHTTPRequest& request, const CStringW& id)
{
    Begin(request, L"POLL");
    request.GetHeaderInfo().SetHeader(L"Subscription-id", id);
}

int HttpStatusToResultCode(int32_t status)
{
    switch (status) {
    case 400:
    case 406:
    case 409:
    case 411:
    case 413:
    case 414:
    case 415:
    case 416:
    case 417:
    case 475:
        return DAV_BAD_REQUEST;
    case 401:
    case 403:
    case 407:
        return DAV_LOGIN_REFUSED;
    case 404:
    case 410:
        return DAV_NOT_FOUND;
    case 405:
    case 505:
        return DAV_NOT_SUPPORTED;
    case 408:
        return DAV_TIMEOUT;
    case 422:
        return 67;
    case 423:
        return 68;
    case 424:
        return 69;
    case 425:
    case 507:
        return 66;
    case 500:
        return DAV_SERVER_ERROR;
    case 501:
        return DAV_NOT_IMPLEMENTED;
    case 502:
    case 504:
        return 65;
    case 503:
        return DAV_SERVICE_UNAVAILABLE;
    default:
        return DAV_REDIRECT_FAILED;
    }
}

int GetStatusCode(const CStringW& statusText)
{
    if (!statusText.StartsWith(L"HTTP"))
        return -1;
    const int first = statusText.Find(L' ');
    if (first < 0)
        return -1;
    const int second = statusText.Find(L' ', first + 1);
    if (second < 0)
        return -1;
    bool ok = false;
    const int32_t code = statusText.Mid(first + 1, second - first - 1).ToInt(&ok);
    return ok ? code : -1;
}

} // namespace DAV
