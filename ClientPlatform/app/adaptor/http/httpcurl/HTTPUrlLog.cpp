#include "adaptor/http/httpcurl/HTTPUrlLog.h"

Utils::CStringW MaskUrlForLog(const Utils::CStringW& url)
{
    const int scheme = url.Find(L"://");
    const int authorityStart = scheme < 0 ? 0 : scheme + 3;
    int authorityEnd = authorityStart;
    while (authorityEnd < url.GetLength()) {
        const wchar_t c = url.GetAt(authorityEnd);
        if (c == L'/' || c == L'?' || c == L'#')
            break;
        ++authorityEnd;
    }
    const Utils::CStringW authority = url.Mid(authorityStart, authorityEnd - authorityStart);
    const int at = authority.ReverseFind(L'@');
    const int colon = at < 0 ? -1 : authority.Find(L':');
    if (colon < 0 || colon > at)
        return url;
    return url.Left(authorityStart + colon + 1) + L"********" + url.Mid(authorityStart + at);
}
