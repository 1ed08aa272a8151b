/*
 * Keeps the last 30 ms of decoded sound and, when a packet is lost, plays its final pitch period
 * in a loop. Fill picks the period at the start of a loss, and Next reads from the history, which
 * stays unchanged until a decoded block arrives. Accept must draw its blend from Next before it
 * replaces that history.
 */
#include "voiceengine/codecs/Concealer.h"

#include "voiceengine/codecs/AudioCodec.h"

#include <algorithm>
#include <cmath>

namespace qvoe {
namespace {

// Lags searched for the pitch period: 2.5 ms (400 Hz) to 20 ms (50 Hz).
constexpr size_t kMinPeriod = kEngineRate / 400;
constexpr size_t kMaxPeriod = kEngineRate / 50;
// The last 10 ms are matched against the signal one lag earlier.
constexpr size_t kMatch = kSamplesPer10Ms;
// The repetition falls linearly to silence over 60 ms.
constexpr size_t kFade = 6 * kSamplesPer10Ms;
// A decoded block after a loss fades in over 3 ms.
constexpr size_t kBlend = 3 * kEngineRate / 1000;

} // namespace

// Scores each lag by the cross-correlation of the two 10 ms parts over the root of the earlier
// part's energy. The recent part's energy is the same for every lag, so it is left out.
size_t Concealer::FindPeriod() const
{
    static_assert(kMaxPeriod + kMatch <= kHistory, "the history holds the longest lag and the matched part");
    const int16_t* recent = history_.data() + kHistory - kMatch;
    // Returned when no lag scores, as after silence; it must not be zero, since Next takes a
    // remainder by the period.
    size_t best = kSamplesPer10Ms;
    double bestScore = 0.0;
    for (size_t lag = kMinPeriod; lag <= kMaxPeriod; ++lag) {
        const int16_t* earlier = recent - lag;
        double product = 0.0;
        double energy = 0.0;
        for (size_t i = 0; i < kMatch; ++i) {
            product += static_cast<double>(recent[i]) * earlier[i];
            energy += static_cast<double>(earlier[i]) * earlier[i];
        }
        if (energy <= 0.0 || product <= 0.0)
            continue;
        const double score = product / std::sqrt(energy);
        // Strict, so of equal scores the shortest lag wins.
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

float Concealer::Next()
{
    // With 240 of the 960 fade samples done, the gain is 0.75.
    const float gain = concealed_ >= kFade ? 0.0f : static_cast<float>(kFade - concealed_) / kFade;
    const int16_t sample = history_[kHistory - period_ + concealed_ % period_];
    ++concealed_;
    return gain * sample;
}

void Concealer::Fill(int16_t* pcm, size_t samples)
{
    if (concealed_ == 0)
        period_ = FindPeriod();
    for (size_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(std::lround(Next()));
}

void Concealer::Accept(int16_t* pcm, size_t samples)
{
    if (concealed_ > 0) {
        const size_t blend = std::min(samples, kBlend);
        for (size_t i = 0; i < blend; ++i) {
            // Over a full blend the weights run from 1/49 to 48/49.
            const float weight = static_cast<float>(i + 1) / (kBlend + 1);
            pcm[i] = static_cast<int16_t>(std::lround(weight * pcm[i] + (1.0f - weight) * Next()));
        }
        concealed_ = 0;
    }
    if (samples >= kHistory) {
        std::copy(pcm + samples - kHistory, pcm + samples, history_.begin());
    } else {
        std::copy(history_.begin() + samples, history_.end(), history_.begin());
        std::copy(pcm, pcm + samples, history_.end() - samples);
    }
}

} // namespace qvoe
