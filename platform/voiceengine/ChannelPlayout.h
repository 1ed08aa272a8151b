#pragma once
// A channel's playout side, on the playout device's thread: every 10 ms it
// takes frames from the receive side's jitter buffer, decodes or conceals
// them into its decoded samples, and plays them with the received events
// as tones, the local file and the output scaling. Its lock guards what the
// engine's calls change. In steady state a block allocates nothing: the
// payload and the decoded samples live in buffers made with the channel.
#include "voiceengine/ChannelReceiver.h"
#include "voiceengine/ConferenceFeed.h"
#include "voiceengine/DecodedSamples.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/codecs/AudioCodec.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qvoe {

class ChannelPlayout {
public:
    explicit ChannelPlayout(const ChannelReceiver& receiver) : m_receiver(receiver) {}

    void Start() { m_playing.store(true); }
    void Stop() { m_playing.store(false); }
    bool Playing() const { return m_playing.load(); }
    void SetOutputScaling(float scale);
    float OutputScaling() const;
    void SetEventPlayout(bool enable) { m_eventPlayout.store(enable); }
    // A received event begun: played as its tone pair when event playout is on.
    void PlayEvent(const TelephoneEventPayload& event);
    int StartFile(const std::string& path, bool loop, FileFormats format, float scale, int startMs, int stopMs);
    void StopFile();
    bool PlayingFile() const;
    bool ScaleFile(float scale);
    // Fills one 10 ms block of what the channel plays now.
    void PlayoutBlock(int16_t* block, size_t count, int64_t nowMs);
    unsigned OutputLevel() const { return m_outputLevel.load(); }
    // While on, what the channel receives (decoded, before the local file,
    // tones and scaling) also goes to its conference feed, which the capture
    // side takes from.
    void SetConferenceFeed(bool on);
    void TakeConferenceFeed(int16_t* out, size_t count) { m_conferenceFeed.Take(out, count); }

private:
    void FillFromJitterBuffer(int64_t nowMs);

    const ChannelReceiver& m_receiver;
    mutable std::mutex m_lock;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_eventPlayout{false};
    std::unique_ptr<AudioDecoder> m_decoder;
    int m_decoderType = -1;
    JitterPayload m_payload;  // the frame being decoded
    DecodedSamples m_decoded; // decoded samples not yet played
    float m_outputScale = 1.0f;
    std::optional<FilePlayer> m_localFile;
    std::optional<ToneGenerator> m_eventTone;
    size_t m_eventToneSamplesLeft = 0;
    std::atomic<unsigned> m_outputLevel{0};
    std::atomic<bool> m_feeding{false};
    ConferenceFeed m_conferenceFeed;
};

} // namespace qvoe
