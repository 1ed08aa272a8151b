#include "adaptor/http/httpcurl/HTTPDataBuffer.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

using Utils::CLogger;
using Utils::LOG_CAT_HTTP;

int32_t CHTTPDataBuffer::Append(const void* bytes, int32_t count)
{
    if (count == 0)
        return 0;
    if (count < 0 || !bytes) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Append: invalid arguments (%ld bytes)", count);
        return 0;
    }
    if (count > std::numeric_limits<int32_t>::max() - 1 - m_length) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Append: %ld more bytes exceed the buffer limit", count);
        return 0;
    }
    const int32_t needed = m_length + count + 1;
    if (!m_data || m_capacity < needed) {
        // Doubling keeps the copies of a long run of appends linear.
        const int32_t room = m_data ? static_cast<int32_t>(std::min<int64_t>(
                                          std::max<int64_t>(needed, 2 * int64_t {m_capacity}),
                                          std::numeric_limits<int32_t>::max()))
                                    : needed;
        if (!Reallocate(room, "CHTTPDataBuffer::Append"))
            return 0;
    }
    std::memcpy(m_data + m_length, bytes, static_cast<size_t>(count));
    m_length += count;
    m_data[m_length] = '\0';
    return count;
}

bool CHTTPDataBuffer::Reserve(int32_t count)
{
    Free();
    if (count < 0 || count == std::numeric_limits<int32_t>::max()) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Reserve: invalid size %ld", count);
        return false;
    }
    m_data = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
    if (!m_data) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Reserve: no memory for %ld bytes", count);
        return false;
    }
    m_data[0] = '\0';
    m_capacity = count + 1;
    return true;
}

bool CHTTPDataBuffer::Grow(int32_t count)
{
    if (count < 0 || count == std::numeric_limits<int32_t>::max()) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Grow: invalid size %ld", count);
        return false;
    }
    if (m_data && m_capacity > count)
        return true;
    return Reallocate(count + 1, "CHTTPDataBuffer::Grow");
}

bool CHTTPDataBuffer::Reallocate(int32_t capacity, const char* caller)
{
    // realloc keeps the held bytes, and leaves them where they are when it
    // fails; large blocks are often extended in place.
    char* grown = static_cast<char*>(std::realloc(m_data, static_cast<size_t>(capacity)));
    if (!grown) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "%s: no memory for %ld bytes", caller, capacity);
        return false;
    }
    grown[m_length] = '\0';
    m_data = grown;
    m_capacity = capacity;
    return true;
}

void CHTTPDataBuffer::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}
