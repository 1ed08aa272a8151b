#include "sipua/support/Fifo.h"

namespace ZHSIP {

namespace {

constexpr int32_t kDefaultCapacity = 128;

} // namespace

CFifo::CFifo(int32_t capacity, bool growable)
    : m_capacity(capacity > 0 ? capacity : kDefaultCapacity), m_step(m_capacity), m_growable(growable)
{
    m_items.reset(new void*[m_capacity]());
}

void CFifo::Clear()
{
    for (int32_t slot = 0; slot < m_capacity; ++slot)
        m_items[slot] = nullptr;
    m_read = m_write = -1;
}

int32_t CFifo::Put(void* item)
{
    int32_t next = (m_write + 1) % m_capacity;
    if (next == m_read) {
        if (!m_growable)
            return -1;
        Grow();
        next = (m_write + 1) % m_capacity;
    }
    m_items[next] = item;
    m_write = next;
    if (m_read == -1)
        m_read = next;
    return next;
}

void CFifo::Grow()
{
    std::unique_ptr<void*[]> old = std::move(m_items);
    const int32_t oldCapacity = m_capacity;
    const int32_t count = GetCount();
    const int32_t oldRead = m_read;
    m_capacity += m_step;
    m_items.reset(new void*[m_capacity]());
    m_read = m_write = -1;
    for (int32_t i = 0; i < count; ++i)
        Put(old[(oldRead + i) % oldCapacity]);
}

void* CFifo::Get()
{
    if (m_read == -1)
        return nullptr;
    void* item = m_items[m_read];
    m_items[m_read] = nullptr;
    if (m_read == m_write)
        m_read = m_write = -1;
    else
        m_read = (m_read + 1) % m_capacity;
    return item;
}

void* CFifo::Peek()
{
    return m_read != -1 ? m_items[m_read] : nullptr;
}

void* CFifo::GetAt(int32_t slot)
{
    return (slot >= 0 && slot < m_capacity) ? m_items[slot] : nullptr;
}

int32_t CFifo::GetCount() const
{
    if (m_read == -1 || m_write == -1)
        return 0;
    int32_t count = m_write - m_read + 1;
    if (m_write < m_read)
        count += m_capacity;
    return count;
}

} // namespace ZHSIP
