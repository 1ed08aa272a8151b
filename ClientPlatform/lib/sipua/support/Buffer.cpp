#include "sipua/support/Buffer.h"

#include <cstring>

namespace ZHSIP {

CBuffer::CBuffer(const CBuffer& other)
{
    Set(other.m_bytes.get(), other.m_size);
}

CBuffer& CBuffer::operator=(const CBuffer& other)
{
    if (this != &other)
        Set(other.m_bytes.get(), other.m_size);
    return *this;
}

void CBuffer::Set(const void* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0) {
        m_bytes.reset();
        m_size = 0;
        return;
    }
    if (length == m_size) {
        std::memmove(m_bytes.get(), bytes, length);
        return;
    }
    // The bytes may lie in the old array: copy before it goes.
    std::unique_ptr<uint8_t[]> array(new uint8_t[length]);
    std::memcpy(array.get(), bytes, length);
    m_bytes = std::move(array);
    m_size = length;
}

} // namespace ZHSIP
