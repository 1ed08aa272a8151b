// CHTTPCache::RequestURLCached: conditional requests answered from the
// object cache.
#include "adaptor/http/httpcurl/HTTPCache.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "core/base/File.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <cstdint>
#include <limits>

using Utils::CStringW;

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kStatusNotModified = 304;

using Utils::Log;

// Reads the whole file into the body; false when it cannot be opened or is
// too large for the buffer.
bool ReadBodyFile(const CStringW& path, CHTTPDataBuffer& body)
{
    Utils::CFile file;
    if (file.Open(path, Utils::CFile::MODE_READ) != 0)
        return false;
    const int64_t size = file.GetSize();
    if (size < 0 || size >= std::numeric_limits<int32_t>::max() || !body.Reserve(static_cast<int32_t>(size)))
        return false;
    char chunk[16384];
    for (int read = file.Read(chunk, sizeof chunk); read > 0; read = file.Read(chunk, sizeof chunk)) {
        if (body.Append(chunk, read) != read)
            return false;
    }
    return true;
}

} // namespace

int CHTTPCache::RequestURLCached(const CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                                 const Transfer& transfer)
{
    if (!request.IsUseCache())
        return transfer(url, request, response);
    return PerformCached(url, request, response, transfer, true);
}

int CHTTPCache::PerformCached(const CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                              const Transfer& transfer, bool conditional)
{
    const CStringW& path = request.m_sCacheFilePath;
    CachedObject record;
    record.localPath = path;
    record.url = url;
    const bool found = conditional && Lookup(record);
    if (found) {
        request.m_lastModified = record.modifiedTime;
        request.m_sETag = record.entityTag;
    }
    const bool keepRaw = request.IsKeepRaw();
    request.SetKeepRaw(true);
    const int result = transfer(url, request, response);
    const int32_t status = response.GetStatusCode();
    // A failed transfer may hold part of a body: nothing is served or stored.
    if (result == HTTP_ERROR_NONE && found && status == kStatusNotModified && !path.IsEmpty()) {
        if (ReadBodyFile(path, response.m_rawBody)) {
            Log()->LogDebug(Utils::LOG_CAT_HTTP, L"CHTTPCache: %s not modified, body read from %s",
                            url.GetString(), path.GetString());
        } else {
            Log()->LogInfo(Utils::LOG_CAT_HTTP, L"CHTTPCache: %s cannot be read, %s requested again",
                           path.GetString(), url.GetString());
            request.SetKeepRaw(keepRaw);
            request.m_lastModified.Clear();
            request.m_sETag.Empty();
            Remove(record);
            return PerformCached(url, request, response, transfer, false);
        }
    } else if (result == HTTP_ERROR_NONE && status == kStatusOk) {
        StoreAnswer(url, request, response);
    }
    request.SetKeepRaw(keepRaw);
    if (!keepRaw) {
        response.m_sData = Utils::MultiByteToWideString(response.m_rawBody.GetData(), response.m_rawBody.GetLength());
        response.m_rawBody.Free();
    }
    return result;
}

void CHTTPCache::StoreAnswer(const CStringW& url, const CHTTPRequest& request, const CHTTPResponse& response)
{
    // The entry takes the request's own key: one found by URL alone may name
    // a file that this answer is not written to.
    CachedObject record;
    record.localPath = request.m_sCacheFilePath;
    record.url = url;
    const CHTTPHeaderInfo& headers = response.GetHeaderInfo();
    headers.GetHeader(L"ETag", record.entityTag);
    headers.GetHeaderDate(L"Last-Modified", record.modifiedTime);
    if (!record.localPath.IsEmpty()) {
        const CHTTPDataBuffer& body = response.m_rawBody;
        CStringW failure;
        if (!Utils::ReplaceFileContent(record.localPath, body.GetData(), static_cast<size_t>(body.GetLength()), failure)) {
            // The old file and its entry still belong together.
            Log()->LogError(Utils::LOG_CAT_HTTP, L"CHTTPCache: body of %s not written to %s: %s", url.GetString(),
                            record.localPath.GetString(), failure.GetString());
            return;
        }
    }
    if (record.modifiedTime.IsSet())
        Store(record);
    else
        Forget(record);
}
