/*
 * Walks records in place, without copying, so the attached buffer must outlive the walk and the
 * value pointers handed out. SetWidths and Attach come first; Next decodes the current record
 * again to learn its size before moving.
 */
#include "adaptor/lldp/TlvHandler.h"

bool CTlvHandlerClass::SetWidths(unsigned typeBits, unsigned lengthBits)
{
    const unsigned total = typeBits + lengthBits;
    if (typeBits == 0 || lengthBits == 0 || total > 32 || total % 8 != 0)
        return false;
    m_typeBits = typeBits;
    m_lengthBits = lengthBits;
    m_typeMask = typeBits == 32 ? 0xFFFFFFFFu : ((1u << typeBits) - 1);
    m_lengthMask = lengthBits == 32 ? 0xFFFFFFFFu : ((1u << lengthBits) - 1);
    m_headerSize = total / 8;
    return true;
}

bool CTlvHandlerClass::Attach(const uint8_t* data, size_t size)
{
    if (data == nullptr && size != 0)
        return false;
    m_start = data;
    m_size = size;
    m_current = 0;
    return true;
}

bool CTlvHandlerClass::Read(unsigned& type, unsigned& length, const uint8_t*& value) const
{
    // The position is compared with the size before the subtraction, which would otherwise wrap.
    if (m_headerSize == 0 || m_start == nullptr || m_current > m_size || m_size - m_current < m_headerSize)
        return false;
    uint32_t header = 0;
    for (size_t i = 0; i < m_headerSize; ++i)
        header = (header << 8) | m_start[m_current + i];
    // With widths 7 and 9, bytes FE 09 give 0xFE09: type 127, length 9.
    type = (header >> m_lengthBits) & m_typeMask;
    length = header & m_lengthMask;
    // On this failure type and length are already overwritten, while value is untouched.
    if (m_size - m_current - m_headerSize < length)
        return false;
    value = m_start + m_current + m_headerSize;
    return true;
}

bool CTlvHandlerClass::First(unsigned& type, unsigned& length, const uint8_t*& value)
{
    m_current = 0;
    return Read(type, length, value);
}

bool CTlvHandlerClass::Next(unsigned& type, unsigned& length, const uint8_t*& value)
{
    unsigned currentType = 0;
    unsigned currentLength = 0;
    const uint8_t* currentValue = nullptr;
    if (!Read(currentType, currentLength, currentValue))
        return false;
    m_current += m_headerSize + currentLength;
    return Read(type, length, value);
}
