#pragma once
// What a channel of a local conference received, handed from the playout
// thread (which decodes it) to the capture thread (which mixes it into what
// the conference's other channels send). A ring of samples made with the
// channel, under a lock of its own: nothing allocates. The capture side
// starts taking once a little more than its own step is held, and starts
// over after running dry, so that the two device threads' steps, which need
// not fall together, never cut the party's audio into pieces.
#include "voiceengine/codecs/AudioCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qvoe {

class ConferenceFeed {
public:
    // The most it holds (older samples give way) and what it gathers before
    // it is taken from.
    static constexpr size_t kCapacity = kEngineRate / 10;
    static constexpr size_t kPrimed = kEngineRate * 3 / 100;

    void Put(const int16_t* samples, size_t count);
    // The next `count` samples into `out`; silence for what is not there.
    void Take(int16_t* out, size_t count);
    void Clear();

private:
    std::mutex m_lock;
    std::array<int16_t, kCapacity> m_ring{};
    size_t m_start = 0;
    size_t m_size = 0;
    bool m_primed = false;
};

} // namespace qvoe
