/*
 * Keeps the held samples in one unbroken run from m_begin to m_end, so that Tail and Take can work
 * on plain pointers.
 */
#include "voiceengine/DecodedSamples.h"

#include <algorithm>
#include <cstring>

namespace qvoe {

int16_t* DecodedSamples::Tail(size_t samples)
{
    if (kCapacity - m_end < samples) {
        const size_t held = Size();
        // The old and new places may overlap, which memmove allows and memcpy does not.
        std::memmove(m_samples.data(), m_samples.data() + m_begin, held * sizeof(int16_t));
        m_begin = 0;
        m_end = held;
    }
    return m_samples.data() + m_end;
}

size_t DecodedSamples::Take(int16_t* out, size_t count)
{
    const size_t take = std::min(count, Size());
    std::memcpy(out, m_samples.data() + m_begin, take * sizeof(int16_t));
    m_begin += take;
    if (m_begin == m_end)
        Clear();
    return take;
}

void DecodedSamples::KeepNewest(size_t samples)
{
    if (Size() > samples)
        m_begin = m_end - samples;
}

} // namespace qvoe
