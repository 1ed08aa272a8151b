#pragma once
// Decoded samples waiting for playout, in a buffer made with the channel: the
// decoder writes straight into its free end and playout copies from its
// front; the few samples left move to the front only when the free end is too
// short for another packet. Nothing allocates. Used by one thread at a time
// (the playout side locks).
#include "voiceengine/codecs/AudioCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvoe {

class DecodedSamples {
public:
    // A decoded backlog beyond this is dropped (a sender far ahead of us).
    static constexpr size_t kMaxBacklog = kEngineRate / 5;

    size_t Size() const { return m_end - m_begin; }
    // Room for `samples` (at most kMaxDecodedSamples) after what is held,
    // while no more than kMaxBacklog is held; Commit keeps what was written.
    int16_t* Tail(size_t samples);
    void Commit(size_t samples) { m_end += samples; }
    // Moves up to `count` samples from the front to `out`; returns how many.
    size_t Take(int16_t* out, size_t count);
    // Keeps the newest `samples` only.
    void KeepNewest(size_t samples);
    void Clear() { m_begin = m_end = 0; }

private:
    static constexpr size_t kCapacity = kMaxBacklog + kMaxDecodedSamples;
    std::array<int16_t, kCapacity> m_samples;
    size_t m_begin = 0;
    size_t m_end = 0;
};

} // namespace qvoe
