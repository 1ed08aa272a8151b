#pragma once
// Halves the engine's rate (16 kHz to 8 kHz) for recordings: a short
// half-band low-pass, then every other sample. Keeps its state across
// blocks of any length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvoe {

class HalfRateDecimator {
public:
    // Appends the output for `count` more input samples to `out`.
    void Process(const int16_t* in, size_t count, std::vector<int16_t>& out);

private:
    static constexpr size_t kTaps = 7;
    int16_t m_history[kTaps] = {}; // the newest sample last
    bool m_odd = false;            // whether the next input is an odd one
};

} // namespace qvoe
