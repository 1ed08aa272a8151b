#include "adaptor/http/httpcurl/HTTPTransferContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using Utils::CLogger;
using Utils::LOG_CAT_HTTP;

namespace {

// size × count as a byte count the buffer can take; false when it overflows.
bool ByteCount(size_t size, size_t count, int32_t& bytes)
{
    if (size != 0 && count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / size)
        return false;
    bytes = static_cast<int32_t>(size * count);
    return true;
}

// Appends and returns the count libcurl expects; 0 (abort) when the bytes
// could not all be stored.
size_t AppendAll(CHTTPDataBuffer& buffer, const char* data, size_t size, size_t count)
{
    int32_t bytes = 0;
    if (!ByteCount(size, count, bytes)) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPTransferContext: a data block too large to store");
        return 0;
    }
    return buffer.Append(data, bytes) == bytes ? static_cast<size_t>(bytes) : 0;
}

} // namespace

size_t CHTTPTransferContext::HeaderCallback(char* data, size_t size, size_t count, void* context)
{
    if (size * count == 0)
        CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "HeaderCallback(): Data length = 0.");
    auto* self = static_cast<CHTTPTransferContext*>(context);
    if (self->m_cancel.load()) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "HeaderCallback(): Cancelling an active CURL session.");
        return CallbackAbort;
    }
    const size_t taken = AppendAll(self->m_headerBytes, data, size, count);
    const bool blankLine = taken == size * count &&
                           ((taken == 2 && data[0] == '\r' && data[1] == '\n') || (taken == 1 && data[0] == '\n'));
    if (blankLine && !self->HeadersComplete())
        return CallbackAbort;
    return taken;
}

bool CHTTPTransferContext::HeadersComplete()
{
    if (!m_hooks || !m_hooks->headers)
        return true;
    m_response.GetHeaderInfo().Parse(Utils::MultiByteToWideString(m_headerBytes.GetData()));
    if (m_hooks->headers(m_response))
        return true;
    m_stoppedByHook = true;
    return false;
}

size_t CHTTPTransferContext::WriteCallback(char* data, size_t size, size_t count, void* context)
{
    if (size * count == 0)
        CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "WriteCallback(): Data length = 0.");
    auto* self = static_cast<CHTTPTransferContext*>(context);
    if (self->m_cancel.load()) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "WriteCallback(): Cancelling an active CURL session.");
        return CallbackAbort;
    }
    if (self->m_hooks && self->m_hooks->body) {
        if (self->m_hooks->body(data, size * count))
            return size * count;
        self->m_stoppedByHook = true;
        return CallbackAbort;
    }
    // Preparing waits for real data: an empty call is not the first data.
    if (size * count > 0 && !self->m_response.m_rawBody.GetData() && !self->PrepareBody())
        return CallbackAbort;
    int32_t incoming = 0;
    if (ByteCount(size, count, incoming)) {
        // A body without a declared length is held to the maximum as it
        // arrives, so a server cannot make it grow without bound.
        const int32_t limit = self->m_response.m_nMaxDownloadSize;
        if (limit > 0 && int64_t {self->m_response.m_rawBody.GetLength()} + incoming > limit) {
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "WriteCallback(): Data is crossing maximum download size.");
            self->m_response.m_bBeyondMaxDownloadSize = true;
            return CallbackAbort;
        }
        self->MakeRoom(incoming);
    }
    return AppendAll(self->m_response.m_rawBody, data, size, count);
}

void CHTTPTransferContext::ParseCollectedHeaders()
{
    CHTTPHeaderInfo& info = m_response.GetHeaderInfo();
    if (info.GetCount() == 0 && m_headerBytes.GetLength() > 0)
        info.Parse(Utils::MultiByteToWideString(m_headerBytes.GetData()));
}

bool CHTTPTransferContext::PrepareBody()
{
    ParseCollectedHeaders();
    int32_t contentLength = -1;
    if (!m_response.GetHeaderInfo().GetHeaderInt(L"Content-Length", contentLength) || contentLength <= 0)
        return true;
    const int32_t limit = m_response.m_nMaxDownloadSize;
    if (limit > 0 && limit < contentLength) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "WriteCallback(): Content Length is crossing maximum download size.");
        m_response.m_bBeyondMaxDownloadSize = true;
        return false;
    }
    // Room for the whole body and its NUL in one allocation, up to a first
    // share: a declared length is only the server's word, so a larger body
    // gets its room as its bytes arrive (MakeRoom). When that fails (logged),
    // the buffer grows with the data instead.
    m_declaredLength = contentLength;
    m_response.m_rawBody.Reserve(std::min(contentLength, kFirstBodyRoom));
    return true;
}

void CHTTPTransferContext::MakeRoom(int32_t incoming)
{
    CHTTPDataBuffer& body = m_response.m_rawBody;
    const int64_t needed = static_cast<int64_t>(body.GetLength()) + incoming;
    if (incoming == 0 || needed < body.GetCapacity())
        return;
    // Doubling keeps the copies of a long body linear, whether or not its
    // length was declared. The room stays within the declared length unless
    // the body outgrows it, and within the maximum download size, which the
    // body has been checked against.
    int64_t room = 2 * int64_t {body.GetCapacity()};
    if (needed <= m_declaredLength)
        room = std::min<int64_t>(room, m_declaredLength);
    if (m_response.m_nMaxDownloadSize > 0)
        room = std::min<int64_t>(room, m_response.m_nMaxDownloadSize);
    room = std::max(room, needed);
    if (room < std::numeric_limits<int32_t>::max())
        body.Grow(static_cast<int32_t>(room));
}
