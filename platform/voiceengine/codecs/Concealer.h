#pragma once
// Concealment of lost packets for the codecs that have none of their own
// (G.711, G.722), on engine-rate samples: a loss repeats the last pitch
// period of what was decoded, fading to silence over 60 ms of successive
// losses; the next decoded block is blended into the repetition, so neither
// join clicks.
#include <array>
#include <cstddef>
#include <cstdint>

namespace qvoe {

class Concealer {
public:
    // Takes a block the decoder produced: when it ends a concealment, its
    // start is blended into the concealed signal; it then becomes history.
    void Accept(int16_t* pcm, size_t samples);
    // Fills `samples` samples for a loss.
    void Fill(int16_t* pcm, size_t samples);

private:
    static constexpr size_t kHistory = 480; // 30 ms
    size_t FindPeriod() const;
    // The next sample of the concealed signal (advances the position).
    float Next();

    std::array<int16_t, kHistory> history_{};
    size_t period_ = 0;
    size_t concealed_ = 0; // samples filled since the last decoded block
};

} // namespace qvoe
