#pragma once
// What the greetings page and its recorder ask of the audio layer: the
// microphone's name, playing a recording file, its length and recording
// the microphone into a file. The program's is the local audio adaptor,
// taken for each call; the end-to-end tests give one over an adaptor on the
// voice engine's WAV-file devices, the other tests their own.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace WEQMedia {
class CWRTCAudioAdaptor;
}

class GreetingAudio {
public:
    virtual ~GreetingAudio() = default;

    // Empty when no microphone is set.
    virtual QString microphoneDeviceName() = 0;
    // Plays the file once on the output device: the player's handle, 0
    // when nothing plays.
    virtual uint32_t playFile(const QString& absolutePath) = 0;
    virtual bool isPlaying(uint32_t handle) = 0;
    virtual void stopPlay(uint32_t handle) = 0;
    // The file's length in milliseconds; throws std::exception when the
    // file cannot be read as a recording.
    virtual int fileDuration(const QString& path) = 0;
    // Both throw std::exception when the audio layer refuses.
    virtual void startRecordingMic(const QString& path) = 0;
    virtual void stopRecordingMic() = 0;

    // Over the adaptor `take` gives for each call (the program's:
    // CWRTCAudioAdaptor::GetInstance).
    static std::shared_ptr<GreetingAudio>
    OverAdaptor(std::function<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>()> take);
    static std::shared_ptr<GreetingAudio> Application();
};
