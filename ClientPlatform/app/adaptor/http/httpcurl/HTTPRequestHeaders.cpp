/*
 * Builds a request's header lines from its header list, its ETag and three no-cache defaults.
 * Every line goes through AddLine, which drops a header that holds a CR or LF.
 */
#include "adaptor/http/httpcurl/HTTPRequestHeaders.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

using Utils::CStringW;

namespace {

bool HasLineBreak(const CStringW& text)
{
    return text.Find(L'\r') >= 0 || text.Find(L'\n') >= 0;
}

void AddLine(Utils::CArray<CStringW>& lines, const CStringW& name, const CStringW& value)
{
    if (HasLineBreak(name) || HasLineBreak(value)) {
        // The name is masked only when it holds the break itself, since it would then split the
        // log line.
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_HTTP,
            L"BuildRequestHeaderLines: header |%s| left out, its name or value holds a line break",
            HasLineBreak(name) ? L"********" : name.GetString());
        return;
    }
    CStringW line = name;
    line += L": ";
    line += value;
    lines.Add(line);
}

} // namespace

Utils::CArray<CStringW> BuildRequestHeaderLines(const CHTTPRequest& request)
{
    const CHTTPHeaderInfo& headers = request.GetHeaderInfo();
    Utils::CArray<CStringW> lines;
    CHTTPHeader header;
    for (int i = 0; headers.GetHeaderAt(i, header); ++i)
        AddLine(lines, header.m_sName, header.m_sValue);
    if (!request.m_sETag.IsEmpty())
        AddLine(lines, L"If-None-Match", request.m_sETag);
    if (!headers.HasHeader(L"Pragma"))
        AddLine(lines, L"Pragma", L"no-cache");
    if (!headers.HasHeader(L"Cache-Control"))
        AddLine(lines, L"Cache-Control", L"no-cache");
    if (!headers.HasHeader(L"Expires"))
        AddLine(lines, L"Expires", L"0");
    return lines;
}
