// The only file that sees the audio-processing library's own types.
#include "voiceengine/audio/VoiceProcessing.h"

#include "voiceengine/codecs/AudioCodec.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qvoe {

namespace {

using webrtc::AudioProcessing;
using webrtc::EchoCancellation;
using webrtc::GainControl;
using webrtc::NoiseSuppression;

// False for a number outside the enum, which a cast can produce. kAgcUnchanged succeeds without
// writing `out`, so the caller must not apply `out` in that case.
bool GainModeOf(AgcModes mode, GainControl::Mode& out)
{
    switch (mode) {
    case kAgcUnchanged:
        return true;
    case kAgcDefault:
    case kAgcAdaptiveAnalog:
        out = GainControl::kAdaptiveAnalog;
        return true;
    case kAgcAdaptiveDigital:
        out = GainControl::kAdaptiveDigital;
        return true;
    case kAgcFixedDigital:
        out = GainControl::kFixedDigital;
        return true;
    }
    return false;
}

bool EchoLevelOf(EcModes mode, EchoCancellation::SuppressionLevel& out)
{
    switch (mode) {
    case kEcUnchanged:
        return true;
    case kEcDefault:
    case kEcAec:
        out = EchoCancellation::kModerateSuppression;
        return true;
    case kEcConference:
        out = EchoCancellation::kHighSuppression;
        return true;
    // Refused because only levels of the full echo canceller are given here; SetEcStatus then
    // returns false and changes nothing.
    case kEcAecm:
        return false;
    }
    return false;
}

bool NoiseLevelOf(NsModes mode, NoiseSuppression::Level& out)
{
    switch (mode) {
    case kNsUnchanged:
        return true;
    case kNsLowSuppression:
        out = NoiseSuppression::kLow;
        return true;
    // The default is the level the constructor sets, so choosing it returns to the initial state.
    case kNsDefault:
    case kNsModerateSuppression:
        out = NoiseSuppression::kModerate;
        return true;
    case kNsConference:
    case kNsHighSuppression:
        out = NoiseSuppression::kHigh;
        return true;
    case kNsVeryHighSuppression:
        out = NoiseSuppression::kVeryHigh;
        return true;
    }
    return false;
}

// The analog gain control steers a microphone level of 0-255; the engine's
// microphone gain is applied to the samples, so the level is applied here:
// a quarter of a dB per step, 0 dB at the middle (-32 dB to +32 dB).
constexpr int kUnityMicLevel = 128;
constexpr double kMicLevelStepDb = 0.25;

void ApplyMicLevel(webrtc::AudioFrame& frame, int level)
{
    // Level 128 gives a gain of 1. Level 168 is 40 steps up, +10 dB or a gain of about 3.16, so a
    // sample of 1000 becomes 3162.
    const double gain = std::pow(10.0, (level - kUnityMicLevel) * kMicLevelStepDb / 20.0);
    // Clamped before the conversion so that loud samples saturate instead of wrapping: 20000 at
    // +10 dB would be about 63246 and becomes 32767.
    for (size_t i = 0; i < frame.samples_per_channel_; ++i)
        frame.data_[i] = static_cast<int16_t>(std::lround(std::clamp(frame.data_[i] * gain, -32768.0, 32767.0)));
}

// The library's 10 ms frame holding one engine block.
void FillFrame(webrtc::AudioFrame& frame, const int16_t* block)
{
    // The same rate and channel count as given to Initialize. With one channel, the samples per
    // channel are the whole block.
    frame.sample_rate_hz_ = kEngineRate;
    frame.num_channels_ = 1;
    frame.samples_per_channel_ = kSamplesPer10Ms;
    std::copy(block, block + kSamplesPer10Ms, frame.data_);
}

} // namespace

// State shared by the setters and the two audio paths. The frames are kept here and refilled for
// each block rather than built anew each time.
struct VoiceProcessing::Impl {
    // Held by the setters, ProcessCapture and AnalyzeRender for their whole length, so a mode
    // cannot change in the middle of a block. Valid reads `apm` without it, which works because
    // `apm` is only assigned in the constructor.
    std::mutex lock;
    std::unique_ptr<AudioProcessing> apm;
    // The microphone level the analog gain control steers (0-255).
    int micLevel = kUnityMicLevel;
    webrtc::AudioFrame capture;
    webrtc::AudioFrame render;
};

VoiceProcessing::VoiceProcessing() : m_impl(std::make_unique<Impl>())
{
    webrtc::Config config;
    // The newer gain control needs the analog volume of a capture device;
    // the engine's gain is digital.
    config.Set<webrtc::ExperimentalAgc>(new webrtc::ExperimentalAgc(false));
    // A longer echo filter and the canceller's own delay tracking, since
    // the delay given is only an estimate.
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    // Kept in a local until each step below has succeeded. After a failure m_impl->apm stays null:
    // Valid returns false, the setters refuse, and audio blocks pass through unchanged.
    std::unique_ptr<AudioProcessing> apm(AudioProcessing::Create(config));
    if (apm &&
        apm->Initialize(kEngineRate, kEngineRate, kEngineRate, AudioProcessing::kMono, AudioProcessing::kMono,
                        AudioProcessing::kMono) == AudioProcessing::kNoError &&
        apm->gain_control()->set_mode(GainControl::kAdaptiveAnalog) == AudioProcessing::kNoError &&
        apm->gain_control()->set_analog_level_limits(0, 255) == AudioProcessing::kNoError &&
        apm->echo_cancellation()->set_suppression_level(EchoCancellation::kModerateSuppression) ==
            AudioProcessing::kNoError &&
        apm->noise_suppression()->set_level(NoiseSuppression::kModerate) == AudioProcessing::kNoError)
        m_impl->apm = std::move(apm);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
VoiceProcessing::~VoiceProcessing() = default;

bool VoiceProcessing::Valid() const
{
    return m_impl->apm != nullptr;
}

// The mode is set before the switch is touched, so a refused mode leaves the gain control on or
// off as it was. A mode given together with `enable` false is still stored and applies when the
// control is next enabled with kAgcUnchanged.
bool VoiceProcessing::SetAgcStatus(bool enable, AgcModes mode)
{
    std::lock_guard<std::mutex> hold(m_impl->lock);
    GainControl::Mode gainMode{};
    if (!m_impl->apm || !GainModeOf(mode, gainMode))
        return false;
    GainControl* agc = m_impl->apm->gain_control();
    if (mode != kAgcUnchanged && agc->set_mode(gainMode) != AudioProcessing::kNoError)
        return false;
    return agc->Enable(enable) == AudioProcessing::kNoError;
}

bool VoiceProcessing::SetEcStatus(bool enable, EcModes mode)
{
    std::lock_guard<std::mutex> hold(m_impl->lock);
    // Only a starting value: with kEcUnchanged it is neither filled in nor passed to the library,
    // so the earlier level stays in force.
    EchoCancellation::SuppressionLevel level{};
    if (!m_impl->apm || !EchoLevelOf(mode, level))
        return false;
    EchoCancellation* aec = m_impl->apm->echo_cancellation();
    if (mode != kEcUnchanged && aec->set_suppression_level(level) != AudioProcessing::kNoError)
        return false;
    return aec->Enable(enable) == AudioProcessing::kNoError;
}

bool VoiceProcessing::SetNsStatus(bool enable, NsModes mode)
{
    std::lock_guard<std::mutex> hold(m_impl->lock);
    NoiseSuppression::Level level{};
    // An unknown mode is turned down before the library is called, so both the level and the
    // on/off state stay as they were.
    if (!m_impl->apm || !NoiseLevelOf(mode, level))
        return false;
    NoiseSuppression* ns = m_impl->apm->noise_suppression();
    if (mode != kNsUnchanged && ns->set_level(level) != AudioProcessing::kNoError)
        return false;
    return ns->Enable(enable) == AudioProcessing::kNoError;
}

// Works in place, and the block is overwritten only at the very end: whenever this returns false,
// the caller still has the samples as captured.
bool VoiceProcessing::ProcessCapture(int16_t* block10ms)
{
    std::lock_guard<std::mutex> hold(m_impl->lock);
    AudioProcessing* apm = m_impl->apm.get();
    if (!block10ms)
        return false;
    const bool echo = apm && apm->echo_cancellation()->is_enabled();
    // With no library object or with all three functions off, the block passes through untouched
    // and counts as a success, so capture goes on without voice processing.
    if (!apm || (!echo && !apm->gain_control()->is_enabled() && !apm->noise_suppression()->is_enabled()))
        return true;
    FillFrame(m_impl->capture, block10ms);
    // The library wants the delay set anew before each ProcessStream call while echo cancellation
    // is on; without it the call returns an error.
    if (echo)
        apm->set_stream_delay_ms(kStreamDelayMs);
    GainControl* agc = apm->gain_control();
    // The mode is asked of the library, since SetAgcStatus can change it between blocks. In the
    // digital modes micLevel is left alone, and analog mode later resumes from it.
    const bool analog = agc->is_enabled() && agc->mode() == GainControl::kAdaptiveAnalog;
    if (analog) {
        // The library takes the samples as recorded at the level it is told, so the gain comes
        // first and the same level is then reported. If it answers 132 to a level of 128, the next
        // block is raised by 1 dB.
        ApplyMicLevel(m_impl->capture, m_impl->micLevel);
        agc->set_stream_analog_level(m_impl->micLevel);
    }
    // A delay out of the library's range comes back as a warning; the block
    // is processed all the same.
    const int result = apm->ProcessStream(&m_impl->capture);
    // Leaving here also keeps micLevel at its last good value.
    if (result != AudioProcessing::kNoError && result != AudioProcessing::kBadStreamParameterWarning)
        return false;
    // The level it asks for applies from the next block on.
    if (analog)
        m_impl->micLevel = agc->stream_analog_level();
    std::copy(m_impl->capture.data_, m_impl->capture.data_ + kSamplesPer10Ms, block10ms);
    return true;
}

// Shows the echo canceller what is about to be played, so that it can recognise it in the captured
// signal. The block is only read, and playout does not change.
bool VoiceProcessing::AnalyzeRender(const int16_t* block10ms)
{
    std::lock_guard<std::mutex> hold(m_impl->lock);
    AudioProcessing* apm = m_impl->apm.get();
    if (!block10ms)
        return false;
    // Only the echo canceller needs the played signal, so with it off there is nothing to do and
    // that counts as a success.
    if (!apm || !apm->echo_cancellation()->is_enabled())
        return true;
    // Uses a frame of its own, so the capture frame's contents are left alone.
    FillFrame(m_impl->render, block10ms);
    return apm->AnalyzeReverseStream(&m_impl->render) == AudioProcessing::kNoError;
}

} // namespace qvoe
