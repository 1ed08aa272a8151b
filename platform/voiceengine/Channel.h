#pragma once
// One channel of the engine: a call's audio. Its send side runs on the
// capture thread (one 10 ms block at a time: mute, in-band tones, the file
// sent as microphone, encoding, RTP or RFC 4733 packets, encryption, the
// socket); its receive side runs on the receive thread (filter, decryption,
// telephone events, the jitter buffer); its playout side on the playout
// thread (decoding or concealment, scaling, the local file, received
// events as tones). Each side has a lock of its own; the engine's calls from
// any thread take the lock of the side they change. Its RTCP (ChannelRtcp)
// is fed by the send and receive sides and sends its reports from the
// engine's module process thread.
#include "voiceengine/ChannelEncryption.h"
#include "voiceengine/ChannelRtcp.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/rtp/JitterBuffer.h"
#include "voiceengine/rtp/RtpPacket.h"
#include "voiceengine/rtp/RtpSockets.h"
#include "voiceengine/rtp/TelephoneEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qvoe {

class Channel {
public:
    explicit Channel(int id);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int Id() const { return m_id; }
    RtpSockets& Sockets() { return m_sockets; }
    ChannelEncryption& Encryption() { return m_encryption; }
    ChannelRtcp& Rtcp() { return m_rtcp; }
    // Sets up what the channel needs beyond its members; false when that
    // fails (the channel is unusable then).
    bool Init() { return m_rtcp.Init(); }
    // Before the channel goes: it stops sending (with its BYE) and sends
    // nothing after.
    void Close();
    // The module process thread: RTCP reports and sampling when due.
    void ProcessRtcp(int64_t nowMs);

    // Send side. Each returns 0 or an engine error code.
    int SetSendCodec(const CodecInst& codec);
    std::optional<CodecInst> SendCodec() const;
    int StartSend();
    void StopSend();
    bool Sending() const { return m_sending.load(); }
    void SetInputMute(bool mute);
    bool InputMute() const { return m_inputMute.load(); }
    void SetVad(bool enable) { m_vad.store(enable); }
    void SetSendEventPayloadType(uint8_t type);
    uint8_t SendEventPayloadType() const;
    int SendTelephoneEvent(int event, bool outOfBand, int lengthMs, int attenuationDb);
    int StartFileAsMicrophone(const std::string& path, bool loop, bool mix, FileFormats format, float scale);
    void StopFileAsMicrophone();
    bool PlayingFileAsMicrophone() const;
    // One captured block (after the engine's gain, mute and file as
    // microphone).
    void SendBlock(const int16_t* block, size_t count);
    // The RTP stream's identity, for tests of its continuity.
    uint32_t Ssrc() const { return m_ssrc; }

    // Receive side.
    void StartReceive() { m_receiving.store(true); }
    void StopReceive();
    bool Receiving() const { return m_receiving.load(); }
    void SetReceiveEventPayloadType(uint8_t type);
    void SetSourceFilter(int rtpPort, int rtcpPort, const std::string& ip);
    void OnDatagram(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from);
    std::optional<CodecInst> ReceiveCodec() const;
    // The events received so far, oldest first (kept up to a bound).
    std::vector<TelephoneEventPayload> ReceivedEvents() const;
    JitterBufferStats ReceiveStats() const;

    // Playout side.
    void StartPlayout() { m_playing.store(true); }
    void StopPlayout() { m_playing.store(false); }
    bool Playing() const { return m_playing.load(); }
    void SetOutputScaling(float scale);
    float OutputScaling() const;
    void SetEventPlayout(bool enable) { m_eventPlayout.store(enable); }
    int StartFileLocally(const std::string& path, bool loop, FileFormats format, float scale, int startMs, int stopMs);
    void StopFileLocally();
    bool PlayingFileLocally() const;
    bool ScaleFileLocally(float scale);
    // Fills one 10 ms block of what the channel plays now.
    void PlayoutBlock(int16_t* block, size_t count, int64_t nowMs);
    unsigned OutputLevel() const { return m_outputLevel.load(); }

private:
    // Under the send lock: takes the block and queues the packets it
    // completes in m_outgoing.
    void PackBlock(const int16_t* block, size_t count);
    void QueuePacket(uint8_t payloadType, bool marker, uint32_t timestamp, const uint8_t* payload, size_t size);
    void QueueAudioPacket();
    void ReceiveRtp(const uint8_t* data, size_t size);
    bool FromAllowedSource(bool rtcp, const sockaddr_storage& from) const;
    void FillFromJitterBuffer(int64_t nowMs);

    const int m_id;
    RtpSockets m_sockets;
    ChannelEncryption m_encryption;

    // Send side, under m_sendLock.
    mutable std::mutex m_sendLock;
    std::atomic<bool> m_sending{false};
    std::atomic<bool> m_inputMute{false};
    std::atomic<bool> m_vad{false};
    std::optional<CodecInst> m_sendCodec;
    std::atomic<int> m_negotiatedType{-1}; // the send codec's, the one audio type received
    std::unique_ptr<AudioEncoder> m_encoder;
    int m_sendClock = 8000;                       // RTP clock of the send codec
    size_t m_packetSamples = 0;                   // engine samples per packet
    std::vector<int16_t> m_pending;               // captured samples not yet packed
    std::vector<std::vector<uint8_t>> m_outgoing; // packed, to send once unlocked
    const uint32_t m_ssrc;
    uint16_t m_sequence;
    uint32_t m_timestamp;
    bool m_markNext = true;
    uint8_t m_sendEventType = 106;
    std::optional<TelephoneEventSender> m_eventSender;
    std::optional<ToneGenerator> m_inbandTone;
    size_t m_inbandSamplesLeft = 0;
    std::optional<FilePlayer> m_fileAsMic;
    bool m_fileAsMicMix = false;

    // Receive side, under m_receiveLock.
    mutable std::mutex m_receiveLock;
    std::atomic<bool> m_receiving{false};
    int m_filterRtpPort = 0;
    int m_filterRtcpPort = 0;
    std::string m_filterIp;
    uint8_t m_receiveEventType = 106;
    TelephoneEventReceiver m_eventReceiver;
    std::vector<TelephoneEventPayload> m_receivedEvents;
    std::optional<CodecInst> m_receiveCodec;
    std::shared_ptr<JitterBuffer> m_jitterBuffer; // replaced for a new codec
    JitterBufferStats m_earlierStats;             // of streams before the current one

    // Playout side, under m_playoutLock.
    mutable std::mutex m_playoutLock;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_eventPlayout{false};
    std::unique_ptr<AudioDecoder> m_decoder;
    int m_decoderType = -1;
    std::vector<int16_t> m_decoded; // decoded samples not yet played
    float m_outputScale = 1.0f;
    std::optional<FilePlayer> m_localFile;
    std::optional<ToneGenerator> m_eventTone;
    size_t m_eventToneSamplesLeft = 0;
    std::atomic<unsigned> m_outputLevel{0};

    ChannelRtcp m_rtcp; // after m_ssrc, m_sockets and m_encryption, which it uses
};

} // namespace qvoe
