#pragma once
// The microphone's voice processing: echo cancellation (against what the
// playout plays), automatic gain control and noise suppression, in the
// engine's 10 ms blocks of kSamplesPer10Ms mono samples at kEngineRate.
// The system's audio-processing library does the work, behind
// VoiceProcessing.cpp alone.
//
// How the callers' modes map onto that library:
// - AGC: kAgcDefault and kAgcAdaptiveAnalog give the library's analog gain
//   control, which steers a microphone level that this class applies to the
//   samples (-32 dB to +32 dB, starting at 0 dB: the engine's microphone
//   volume is itself a software gain, and no device level is touched), then
//   compresses; kAgcAdaptiveDigital gives the library's digital gain, which
//   only compresses (a quiet talker gains about 5 dB); kAgcFixedDigital its
//   fixed compression gain (about 9 dB).
// - EC: kEcDefault and kEcAec give the echo canceller with moderate
//   suppression, kEcConference with high suppression; kEcAecm (mobile echo
//   control) is refused.
// - NS: kNsLowSuppression, kNsModerateSuppression, kNsHighSuppression and
//   kNsVeryHighSuppression give the library's four levels; kNsDefault is
//   moderate and kNsConference high.
// Unchanged keeps the mode set before (at first, the default); turning a
// feature off keeps its mode for the next time it is on.
//
// Thread-safe: the capture and playout threads process while the API thread
// changes the settings.
#include "voiceengine/audio/ProcessingModes.h"

#include <cstdint>
#include <memory>

namespace qvoe {

class VoiceProcessing {
public:
    // The time assumed between a block passing AnalyzeRender and its echo
    // reaching ProcessCapture (playout and capture buffering plus the
    // room); the echo canceller also tracks the actual delay on its own.
    static constexpr int kStreamDelayMs = 40;

    VoiceProcessing();
    ~VoiceProcessing();
    VoiceProcessing(const VoiceProcessing&) = delete;
    VoiceProcessing& operator=(const VoiceProcessing&) = delete;

    // False when the library could not be set up: every setting then fails
    // and the audio passes unchanged.
    bool Valid() const;

    // False for a mode out of range or refused (the setting is then left as
    // it was) or when the library fails.
    bool SetAgcStatus(bool enable, AgcModes mode = kAgcUnchanged);
    bool SetEcStatus(bool enable, EcModes mode = kEcUnchanged);
    bool SetNsStatus(bool enable, NsModes mode = kNsUnchanged);

    // Processes one captured block in place; with every feature off it is
    // left as it is. False when the library refused the block (it is then
    // unchanged).
    bool ProcessCapture(int16_t* block10ms);
    // Shows the echo canceller one block as it goes to the playout device.
    bool AnalyzeRender(const int16_t* block10ms);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qvoe
