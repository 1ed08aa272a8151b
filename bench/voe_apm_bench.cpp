// The cost of the microphone's voice processing per 10 ms block at the
// engine's 16 kHz: echo cancellation, gain control and noise suppression
// each alone, all three together, and none (the pass-through). Each
// iteration is the whole job of one 10 ms step: the playout block shown to
// the echo canceller, then the captured block processed in place. The
// captured signal is an echo of the playout (60 ms later, at half level)
// with a quiet talker and background noise; the first two seconds are
// processed before timing, so the filters have settled.
// "x_realtime" is how many times faster than real time the step runs.
#include "voiceengine/audio/VoiceProcessing.h"
#include "voiceengine/codecs/AudioCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using qvoe::kEngineRate;
using qvoe::kSamplesPer10Ms;

constexpr size_t kSignalSamples = 10 * kEngineRate;

struct Signals {
    std::vector<int16_t> far;
    std::vector<int16_t> mic;
};

const Signals& TestSignals()
{
    static const Signals signals = [] {
        Signals s{std::vector<int16_t>(kSignalSamples), std::vector<int16_t>(kSignalSamples)};
        std::mt19937 random(7);
        std::normal_distribution<double> white(0.0, 1.0);
        double farLow = 0.0;
        double nearLow = 0.0;
        const size_t delay = 60 * kEngineRate / 1000;
        for (size_t i = 0; i < kSignalSamples; ++i) {
            const double syllable = std::max(0.0, std::sin(2.0 * M_PI * 4.0 * i / kEngineRate));
            farLow = 0.8 * farLow + 0.2 * white(random);
            nearLow = 0.8 * nearLow + 0.2 * white(random);
            s.far[i] = static_cast<int16_t>(std::clamp(9000.0 * syllable * farLow, -32767.0, 32767.0));
            const double echo = i >= delay ? 0.5 * s.far[i - delay] : 0.0;
            const double talker = 1500.0 * (1.0 - syllable) * nearLow;
            s.mic[i] = static_cast<int16_t>(std::clamp(echo + talker + 100.0 * white(random), -32767.0, 32767.0));
        }
        return s;
    }();
    return signals;
}

enum Features { kNone = 0, kEc = 1, kAgc = 2, kNs = 4, kAll = kEc | kAgc | kNs };

void VoiceProcessingStep(benchmark::State& state, int features)
{
    qvoe::VoiceProcessing processing;
    if (!processing.Valid() || !processing.SetEcStatus(features & kEc, qvoe::kEcConference) ||
        !processing.SetAgcStatus(features & kAgc, qvoe::kAgcAdaptiveAnalog) ||
        !processing.SetNsStatus(features & kNs, qvoe::kNsHighSuppression)) {
        state.SkipWithError("voice processing could not be set up");
        return;
    }
    const Signals& signals = TestSignals();
    std::vector<int16_t> block(kSamplesPer10Ms);
    size_t at = 0;
    const auto step = [&] {
        processing.AnalyzeRender(signals.far.data() + at);
        std::copy_n(signals.mic.begin() + static_cast<long>(at), kSamplesPer10Ms, block.begin());
        processing.ProcessCapture(block.data());
        benchmark::DoNotOptimize(block.data());
        at = (at + kSamplesPer10Ms) % kSignalSamples;
    };
    for (int i = 0; i < 200; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.01, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(VoiceProcessingStep, none, kNone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(VoiceProcessingStep, echo_cancellation, kEc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(VoiceProcessingStep, gain_control, kAgc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(VoiceProcessingStep, noise_suppression, kNs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(VoiceProcessingStep, all_three, kAll)->Unit(benchmark::kMicrosecond);

} // namespace
