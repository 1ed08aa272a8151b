/*
 * Keeps packets sorted by moving one-byte slot numbers around a ring while the payloads stay where
 * they were copied. Each slot number is either in the ring or on the free stack, so m_count +
 * m_freeCount stays kCapacity.
 */
#include "voiceengine/rtp/PacketSlots.h"

#include <cstring>

namespace qvoe {

PacketSlots::PacketSlots()
{
    Clear();
}

void PacketSlots::Insert(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size)
{
    const uint8_t index = m_free[--m_freeCount];
    Slot& slot = m_slots[index];
    slot.sequence = sequence;
    slot.timestamp = timestamp;
    slot.size = size;
    if (size > 0)
        std::memcpy(slot.payload.data(), payload, size);
    // Packets mostly come in order: look for the place from the back.
    size_t at = m_count;
    // Strictly greater, so a packet with an equal number goes behind the one already held.
    while (at > 0 && (*this)[at - 1].sequence > sequence) {
        m_order[(m_head + at) % kCapacity] = m_order[(m_head + at - 1) % kCapacity];
        --at;
    }
    m_order[(m_head + at) % kCapacity] = index;
    ++m_count;
}

void PacketSlots::PopFront()
{
    m_free[m_freeCount++] = m_order[m_head];
    m_head = (m_head + 1) % kCapacity;
    --m_count;
}

void PacketSlots::Clear()
{
    m_head = 0;
    m_count = 0;
    m_freeCount = kCapacity;
    for (size_t i = 0; i < kCapacity; ++i)
        m_free[i] = static_cast<uint8_t>(i);
}

} // namespace qvoe
