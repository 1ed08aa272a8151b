/*
 * Assembles one data unit in the caller's buffer by running the callback table in type order.
 * Create sizes the table, so it has to come before SetCallback, which refuses any index in an
 * empty one.
 */
#include "adaptor/lldp/TlvBuilder.h"

int TlvBuilderClass::Create(size_t count)
{
    m_callbacks.assign(count, nullptr);
    return 0;
}

int TlvBuilderClass::SetCallback(size_t index, Callback callback)
{
    if (index >= m_callbacks.size())
        return -1;
    m_callbacks[index] = callback;
    return 0;
}

TlvBuilderClass::Callback TlvBuilderClass::GetCallback(size_t index) const
{
    return index < m_callbacks.size() ? m_callbacks[index] : nullptr;
}

int TlvBuilderClass::Build(void* context, uint8_t* buffer, size_t room, size_t& length, const CLLDPItems& items,
                           size_t lastIndex) const
{
    length = 0;
    // Slot 0 is passed over because type 0 is the End TLV, written below.
    for (size_t index = 1; index <= lastIndex && index < m_callbacks.size(); ++index) {
        if (m_callbacks[index] == nullptr)
            continue;
        size_t written = 0;
        // Checking written before length grows keeps room - length from wrapping.
        if (m_callbacks[index](context, buffer + length, written, room - length, items) != 0 || written > room - length)
            return -1;
        length += written;
    }
    if (room - length < 2)
        return -1;
    buffer[length++] = 0;
    buffer[length++] = 0;
    return 0;
}
