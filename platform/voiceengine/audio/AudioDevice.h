#pragma once
// The engine's sound devices. The engine sees one AudioDeviceModule with a
// list of playout and recording devices: the system's devices (PortAudio),
// then "null" (silence in, output discarded), then every WAV-file device
// registered in this process. Every device works in 10 ms blocks of
// kSamplesPer10Ms 16-bit mono samples at kEngineRate; null and WAV devices are
// paced by a timer thread, so tests and CI run without a sound card.
#include "voiceengine/codecs/AudioCodec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qvoe {

// The engine's side of a running device, called on the device's thread.
class AudioTransport {
public:
    virtual ~AudioTransport() = default;
    // One 10 ms block captured from the microphone.
    virtual void RecordedData(const int16_t* samples, size_t count) = 0;
    // Fills one 10 ms block to play.
    virtual void NeedPlayoutData(int16_t* samples, size_t count) = 0;
};

class AudioDeviceModule {
public:
    virtual ~AudioDeviceModule() = default;

    virtual int PlayoutDevices() const = 0;
    virtual int RecordingDevices() const = 0;
    // UTF-8 name and a stable identifier of device `index`; false when out of
    // range.
    virtual bool PlayoutDeviceName(int index, std::string& name, std::string& guid) const = 0;
    virtual bool RecordingDeviceName(int index, std::string& name, std::string& guid) const = 0;

    // Selects the device for the next start; -1 is the default communication
    // device, -2 the default device (both: the system's default, or "null"
    // when there is none). 0 on success, -1 for an index out of range.
    virtual int SetPlayoutDevice(int index) = 0;
    virtual int SetRecordingDevice(int index) = 0;

    // Starts the selected device and calls `transport` with each 10 ms block until
    // stopped; starting a running side again is a no-op. 0 on success, -1
    // when the device cannot be opened (the engine then reports
    // VE_CANNOT_START_PLAYOUT or VE_CANNOT_START_RECORDING).
    virtual int StartPlayout(AudioTransport& transport) = 0;
    virtual int StopPlayout() = 0;
    virtual bool Playing() const = 0;
    virtual int StartRecording(AudioTransport& transport) = 0;
    virtual int StopRecording() = 0;
    virtual bool Recording() const = 0;
};

// The device module of a new engine. A PortAudio that cannot start leaves
// the list with "null" and the WAV devices only; it never fails.
std::unique_ptr<AudioDeviceModule> CreateAudioDeviceModule();

// Registers a WAV-file device for every engine created afterwards in this
// process, listed under `name` (for example "wav:call-a") both as a
// recording device that plays `inputPath` in a loop (empty: silence) and as
// a playout device that writes what it plays to `outputPath` (a 16 kHz
// 16-bit mono WAV; empty: discard) as it plays: each playout starts the
// file anew, a reader finds a valid WAV at any time (all but the last
// 100 ms), complete once the playout stops; devices of several modules
// playing into one file at once are mixed in it (WavOutput.h).
void RegisterWavDevice(const std::string& name, const std::string& inputPath, const std::string& outputPath);
void UnregisterWavDevice(const std::string& name);

// Calls `changed` after every registration and removal of a WAV-file
// device, on the thread that made it, until the returned id is given to
// RemoveWavDeviceObserver, which returns once no call of it runs. The
// observer must not add or remove observers itself.
int AddWavDeviceObserver(std::function<void()> changed);
void RemoveWavDeviceObserver(int id);

} // namespace qvoe
