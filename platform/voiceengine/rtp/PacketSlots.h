#pragma once
// The packets a jitter buffer holds, in sequence order, in a fixed set of
// slots made with the buffer: storing, taking and dropping a packet never
// allocates. Not thread-safe (the jitter buffer locks).
#include <array>
#include <cstddef>
#include <cstdint>

namespace qvoe {

// Room of one slot: the payload of any packet in an Ethernet frame.
constexpr size_t kMaxJitterPayloadBytes = 1500;
using JitterPayload = std::array<uint8_t, kMaxJitterPayloadBytes>;

class PacketSlots {
public:
    static constexpr size_t kCapacity = 64;

    // A buffered packet; sequence and timestamp are extended past their wraps.
    struct Slot {
        int64_t sequence = 0;
        int64_t timestamp = 0;
        size_t size = 0;
        JitterPayload payload;
    };

    PacketSlots();

    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    bool Full() const { return m_count == kCapacity; }
    // The i-th packet in sequence order.
    const Slot& operator[](size_t i) const { return m_slots[m_order[(m_head + i) % kCapacity]]; }
    const Slot& Front() const { return (*this)[0]; }
    const Slot& Back() const { return (*this)[m_count - 1]; }

    // Stores a packet after every one with a sequence number not above its
    // own. Needs a free slot and size <= kMaxJitterPayloadBytes.
    void Insert(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size);
    void PopFront();
    void Clear();

private:
    std::array<Slot, kCapacity> m_slots;
    // Slot numbers in sequence order from m_head (a ring), and the free ones.
    std::array<uint8_t, kCapacity> m_order{};
    std::array<uint8_t, kCapacity> m_free{};
    size_t m_head = 0;
    size_t m_count = 0;
    size_t m_freeCount = 0;
};

} // namespace qvoe
