#pragma once
// WEQMedia::CWRTCSound: plays sound files on a channel of its own of a voice
// engine (the call engine, or the ringer engine for ring sounds), plays a
// recorded greeting in place of the microphone, and records the microphone
// into a file. Each sound has a tone id, unique in the process, that the
// play operations return. Failures throw wrtc_error after an ERR line.
//
// Threads: used from the adaptor's thread; the tone-id counter is atomic.
#include "media/wrtc/VoiceEngineHolder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace WEQMedia {

class CWRTCSound {
public:
    // Throws audio_error when no sound results or its channel cannot be made.
    static std::shared_ptr<CWRTCSound> Create(const VoiceEnginePtr& engine);

    explicit CWRTCSound(const VoiceEnginePtr& engine);
    ~CWRTCSound();
    CWRTCSound(const CWRTCSound&) = delete;
    CWRTCSound& operator=(const CWRTCSound&) = delete;

    // Plays <installation root>/share/<name> (a WAV file; the root is
    // agent/settings/byid/InstallationRoot.h's) from startMs to stopMs (0: the
    // end). No (or an empty) name: returns 0 and plays nothing; a name that is not a bare
    // file name throws audio_error. Else returns the tone id.
    uint32_t Play(const char* fileName, bool loop, float volumeScaling, int startMs, int stopMs);
    // Plays a file of the engine's compressed format, whole.
    uint32_t PlayFromPath(const char* pathUTF8, bool loop, float volumeScaling);
    // Stops the file (when one plays) and the channel's playout.
    void Stop(bool retainAudioDevice);
    bool IsPlaying();
    // Nothing when not playing.
    void ScalePlayoutVolume(float scale);
    int GetFileDuration(const char* fileNameUTF8, int& durationMs);
    // The greeting replaces the microphone on every sending channel.
    int StartPlayingGreetingAsMicrophone(const char* fileNameUTF8);
    int StopPlayingGreetingAsMicrophone();
    bool IsPlayingGreetingAsMicrophone();
    int StartRecordingMic(const char* fileNameUTF8);
    int StopRecordingMic();

    int32_t GetChannelId() const { return m_channelId; }
    uint32_t GetToneId() const { return m_toneId; }
    const VoiceEnginePtr& GetEngine() const { return m_engine; }

private:
    uint32_t StartPlaying(const char* name, const std::string& path, bool loop, qvoe::FileFormats format,
                          float volumeScaling, int startMs, int stopMs);
    [[noreturn]] void Fail(const char* method, const std::string& text);

    VoiceEnginePtr m_engine;
    std::shared_ptr<qvoe::VoEBase> m_base;
    std::shared_ptr<qvoe::VoEFile> m_file;
    int32_t m_channelId = -1;
    uint32_t m_toneId = 0;
};

} // namespace WEQMedia
