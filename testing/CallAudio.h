#pragma once
// Audio for the call tests: tone files to play as a call's microphone, the
// engine's device index of a named device, two channels sending their tones
// once both receive, and how long a tone was heard in what a WAV device
// played.
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "media/wrtc/VoiceEngineHolder.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calltest {

constexpr int kToneSeconds = 2;
// Written at -10 dBFS; a codec and concealment may cost a few dB.
constexpr double kHeardDb = -30.0;

inline int DeviceIndex(qvoe::VoEHardware& hardware, bool playout, const std::string& name)
{
    int count = 0;
    playout ? hardware.GetNumOfPlayoutDevices(count) : hardware.GetNumOfRecordingDevices(count);
    for (int i = 0; i < count; ++i) {
        char found[128] = {}, guid[128] = {};
        playout ? hardware.GetPlayoutDeviceName(i, found, guid) : hardware.GetRecordingDeviceName(i, found, guid);
        if (name == found)
            return i;
    }
    return -3;
}

// A tone of kToneSeconds written as a WAV file at path.
inline void WriteToneFile(const std::string& path, double frequency)
{
    std::vector<int16_t> samples(static_cast<size_t>(qvoe::kEngineRate) * kToneSeconds);
    qvoe::ToneGenerator(qvoe::kEngineRate, static_cast<float>(frequency), 0.0f, 10)
        .Generate(samples.data(), samples.size(), false);
    std::string error;
    EXPECT_TRUE(qvoe::WriteWavFile(path, samples, error)) << error;
}

// Waits until both channels of the call engine know the codec they
// receive (under SRTP: once each decrypted packets); false on time-out.
inline bool WaitUntilReceiving(int32_t channelA, int32_t channelB)
{
    auto codec = WEQMedia::GetInterface<qvoe::VoECodec>();
    const auto receiving = [&](int32_t channel) {
        qvoe::CodecInst inst{};
        return codec->GetRecCodec(channel, inst) == 0;
    };
    return TestThreads::WaitUntil([&] { return receiving(channelA) && receiving(channelB); });
}

// Each channel of the call engine sends its tone file once as its
// microphone; returns when both are sent.
inline void SendTones(int32_t channelA, const std::string& toneA, int32_t channelB, const std::string& toneB)
{
    auto file = WEQMedia::GetInterface<qvoe::VoEFile>();
    EXPECT_EQ(file->StartPlayingFileAsMicrophone(channelA, toneA.c_str(), false, false, qvoe::kFileFormatWavFile), 0);
    EXPECT_EQ(file->StartPlayingFileAsMicrophone(channelB, toneB.c_str(), false, false, qvoe::kFileFormatWavFile), 0);
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return file->IsPlayingFileAsMicrophone(channelA) == 0 && file->IsPlayingFileAsMicrophone(channelB) == 0;
    }));
}

// The 20 ms windows in which the tone was heard, in ms, while another tone
// may share the signal.
inline int HeardMs(const std::vector<int16_t>& played, double frequency)
{
    const double windows = static_cast<double>(played.size()) / (qvoe::kEngineRate / 50);
    TestAudio::SToneDominance mixed;
    mixed.shareLossDb = 9.0;
    return static_cast<int>(TestAudio::ToneFraction(played, qvoe::kEngineRate, frequency, kHeardDb, 0, -1, mixed) *
                            windows * 20);
}

} // namespace calltest
