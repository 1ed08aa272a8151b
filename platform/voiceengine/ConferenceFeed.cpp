/*
 * Moves samples through a ring whose held part is the m_size samples from m_start on, wrapping at
 * kCapacity; Put appends behind them and Take copies from their front.
 */
#include "voiceengine/ConferenceFeed.h"

#include <algorithm>

namespace qvoe {

void ConferenceFeed::Put(const int16_t* samples, size_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < count; ++i) {
        if (m_size == kCapacity) {
            m_start = (m_start + 1) % kCapacity;
            --m_size;
        }
        m_ring[(m_start + m_size) % kCapacity] = samples[i];
        ++m_size;
    }
}

void ConferenceFeed::Take(int16_t* out, size_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_primed)
        m_primed = m_size >= kPrimed;
    // Primed with 200 held and 480 asked for, it copies 200, fills 280 with zeros and must gather
    // kPrimed again.
    const size_t taken = m_primed ? std::min(count, m_size) : 0;
    for (size_t i = 0; i < taken; ++i)
        out[i] = m_ring[(m_start + i) % kCapacity];
    m_start = (m_start + taken) % kCapacity;
    m_size -= taken;
    std::fill(out + taken, out + count, 0);
    if (taken < count)
        m_primed = false;
}

void ConferenceFeed::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_start = m_size = 0;
    m_primed = false;
}

} // namespace qvoe
