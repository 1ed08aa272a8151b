#pragma once
// Speech for the audio tests: a phrase spoken by espeak-ng into a WAV file
// (a microphone's input), and whether a recording holds it, judged by the
// loudness envelope (20 ms windows) rather than by samples, which codecs,
// resampling and the start of a recording change: the best normalised
// correlation of the recording's envelope with the phrase's, over every
// shift of the recording along the phrase played in a loop.
#include "testing/PeerProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace TestAudio {

// Writes the phrase to path; false with the reason when espeak-ng is
// missing or fails.
inline bool SpeakPhrase(const std::string& phrase, const std::string& path, std::string& error)
{
    TestPeers::CPeerProcess speaker;
    if (!speaker.Spawn({"espeak-ng", "-w", path, phrase}, error))
        return false;
    if (speaker.WaitExit(30000) != 0) {
        error = "espeak-ng could not speak the phrase (is it installed?)";
        return false;
    }
    return true;
}

// The root mean square of each window of `windowMs`.
inline std::vector<double> LoudnessEnvelope(const std::vector<int16_t>& samples, int rate, int windowMs = 20)
{
    const size_t window = static_cast<size_t>(rate) * windowMs / 1000;
    std::vector<double> envelope;
    for (size_t start = 0; window > 0 && start + window <= samples.size(); start += window) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        envelope.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return envelope;
}

// The best correlation (-1 to 1) of `heard`'s envelope (at least as long as
// `minimumMs`) with the phrase's envelope repeated, over every shift.
inline double PhraseCorrelation(const std::vector<int16_t>& phrase, const std::vector<int16_t>& heard, int rate,
                                int minimumMs = 1000)
{
    const std::vector<double> reference = LoudnessEnvelope(phrase, rate);
    std::vector<double> recorded = LoudnessEnvelope(heard, rate);
    // Silence before and after the speech holds nothing to compare.
    while (!recorded.empty() && recorded.back() < 50.0)
        recorded.pop_back();
    const auto first = std::find_if(recorded.begin(), recorded.end(), [](double level) { return level >= 50.0; });
    recorded.erase(recorded.begin(), first);
    if (reference.empty() || recorded.size() < static_cast<size_t>(minimumMs / 20))
        return -1.0;
    std::vector<double> looped;
    while (looped.size() < reference.size() + recorded.size())
        looped.insert(looped.end(), reference.begin(), reference.end());
    double best = -1.0;
    for (size_t shift = 0; shift < reference.size(); ++shift) {
        double meanA = 0.0, meanB = 0.0;
        for (size_t i = 0; i < recorded.size(); ++i) {
            meanA += recorded[i];
            meanB += looped[shift + i];
        }
        meanA /= static_cast<double>(recorded.size());
        meanB /= static_cast<double>(recorded.size());
        double cross = 0.0, powerA = 0.0, powerB = 0.0;
        for (size_t i = 0; i < recorded.size(); ++i) {
            const double a = recorded[i] - meanA;
            const double b = looped[shift + i] - meanB;
            cross += a * b;
            powerA += a * a;
            powerB += b * b;
        }
        if (powerA > 0.0 && powerB > 0.0)
            best = std::max(best, cross / std::sqrt(powerA * powerB));
    }
    return best;
}

} // namespace TestAudio
