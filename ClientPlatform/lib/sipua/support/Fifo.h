#pragma once
// ZHSIP::CFifo: a ring of item pointers, optionally growing when full.
//
// The read index is the oldest item's slot and the write index the newest
// one's; both are -1 when the FIFO is empty, which restarts it at slot 0.
// The FIFO frees its array, never the items. Not thread-safe.
#include <cstdint>
#include <memory>

namespace ZHSIP {

class CFifo {
public:
    // A capacity of 0 or less becomes 128. A growable FIFO that is full
    // grows by its initial capacity.
    CFifo(int32_t capacity, bool growable);
    virtual ~CFifo() = default;
    CFifo(const CFifo&) = delete;
    CFifo& operator=(const CFifo&) = delete;

    // Clears every slot; the FIFO is empty.
    virtual void Clear();
    // Queues the item and returns its slot; -1 when the FIFO is full and
    // does not grow.
    virtual int32_t Put(void* item);
    // Takes the oldest item, or null when empty.
    virtual void* Get();
    // The oldest item without taking it, or null when empty.
    virtual void* Peek();
    // The item in that slot, null outside 0..capacity - 1.
    virtual void* GetAt(int32_t slot);
    virtual int32_t GetCapacity() const { return m_capacity; }
    virtual int32_t GetCount() const;

private:
    // Moves the items, oldest first, into an array of capacity + step slots.
    void Grow();

    std::unique_ptr<void*[]> m_items;
    int32_t m_capacity;
    int32_t m_step;
    int32_t m_read = -1;
    int32_t m_write = -1;
    bool m_growable;
};

} // namespace ZHSIP
