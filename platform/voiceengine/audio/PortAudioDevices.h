#pragma once
// The system's sound devices through PortAudio: the list taken when the
// device module is created, and sides that run 16 kHz mono streams of
// 10 ms blocks on PortAudio's callback thread.
#include "voiceengine/audio/DeviceSide.h"

#include <portaudio.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qvoe {

struct PortAudioDevice {
    PaDeviceIndex index;
    std::string name; // UTF-8, as the host API gives it
    std::string guid; // "portaudio:<host API>:<name>", "#n" added to repeats
    bool input;
    bool output;
};

// PortAudio initialised for the lifetime of this object, with its devices.
// When PortAudio cannot start (no sound system) it lists nothing.
class PortAudioSystem {
public:
    PortAudioSystem();
    ~PortAudioSystem();
    PortAudioSystem(const PortAudioSystem&) = delete;
    PortAudioSystem& operator=(const PortAudioSystem&) = delete;

    const std::vector<PortAudioDevice>& Devices() const { return m_devices; }
    // PortAudio's default input and output device, or paNoDevice.
    PaDeviceIndex DefaultInput() const { return m_defaultInput; }
    PaDeviceIndex DefaultOutput() const { return m_defaultOutput; }

private:
    bool m_initialized = false;
    std::vector<PortAudioDevice> m_devices;
    PaDeviceIndex m_defaultInput = paNoDevice;
    PaDeviceIndex m_defaultOutput = paNoDevice;
};

class PortAudioSide : public DeviceSide {
public:
    // `system` stays initialised while the side exists.
    PortAudioSide(std::shared_ptr<PortAudioSystem> system, PaDeviceIndex device, bool input);
    ~PortAudioSide() override;
    int Start(AudioTransport& transport) override;
    bool Stop() override;
    bool OnOwnThread() const override { return m_callbackThread.load() == std::this_thread::get_id(); }

private:
    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags flags, void* self);
    void Close();

    std::shared_ptr<PortAudioSystem> m_system;
    PaDeviceIndex m_device;
    bool m_input;
    AudioTransport* m_transport = nullptr;
    PaStream* m_stream = nullptr;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::thread::id> m_callbackThread{};
};

} // namespace qvoe
