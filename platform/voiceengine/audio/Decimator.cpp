/*
 * Filters 16 kHz samples through a seven-tap window and emits one output for every second input,
 * starting with the first; window and parity carry over between calls.
 */
#include "voiceengine/audio/Decimator.h"

#include <algorithm>

namespace qvoe {
namespace {

// Half-band taps (-1, 0, 9, 16, 9, 0, -1) / 32: unity gain at 0 Hz, half at
// 4 kHz, nothing at 8 kHz.
constexpr int kCoefficients[] = {-1, 0, 9, 16, 9, 0, -1};
constexpr int kShift = 5;

} // namespace

void HalfRateDecimator::Process(const int16_t* in, size_t count, std::vector<int16_t>& out)
{
    for (size_t i = 0; i < count; ++i) {
        std::copy(m_history + 1, m_history + kTaps, m_history);
        m_history[kTaps - 1] = in[i];
        m_odd = !m_odd;
        if (!m_odd)
            continue;
        int sum = 0;
        for (size_t t = 0; t < kTaps; ++t)
            sum += kCoefficients[t] * m_history[t];
        // Adding 16 rounds to nearest: a steady 1000 gives 32016 >> 5 = 1000.
        sum = (sum + (1 << (kShift - 1))) >> kShift;
        out.push_back(static_cast<int16_t>(std::clamp(sum, -32768, 32767)));
    }
}

} // namespace qvoe
