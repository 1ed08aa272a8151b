#include "adaptor/http/httpcurl/HTTPDataBuffer.h"

#include "core/base/Logger.h"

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
        char* grown = static_cast<char*>(std::malloc(static_cast<size_t>(needed)));
        if (!grown) {
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Append: no memory for %ld bytes", needed);
            return 0;
        }
        if (m_data) {
            std::memcpy(grown, m_data, static_cast<size_t>(m_length));
            std::free(m_data);
        }
        m_data = grown;
        m_capacity = needed;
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
    char* grown = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
    if (!grown) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "CHTTPDataBuffer::Grow: no memory for %ld bytes", count);
        return false;
    }
    if (m_data)
        std::memcpy(grown, m_data, static_cast<size_t>(m_length));
    grown[m_length] = '\0';
    std::free(m_data);
    m_data = grown;
    m_capacity = count + 1;
    return true;
}

void CHTTPDataBuffer::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}
