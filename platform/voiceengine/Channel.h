#pragma once
// One channel of the engine: a call's audio. Its send side, here, runs on
// the capture thread (one 10 ms block at a time: mute, in-band tones, the
// file sent as microphone, encoding, RTP or RFC 4733 packets, encryption, the
// socket); its receive side (ChannelReceiver) runs on the receive thread,
// its playout side (ChannelPlayout) on the playout thread. Each side has a
// lock of its own; the engine's calls from any thread take the lock of the
// side they change. Its RTCP (ChannelRtcp) is fed by the send and receive
// sides and sends its reports from the engine's module process thread.
#include "voiceengine/ChannelEncryption.h"
#include "voiceengine/ChannelPlayout.h"
#include "voiceengine/ChannelReceiver.h"
#include "voiceengine/ChannelRtcp.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/codecs/AudioCodec.h"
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
    // Before the channel goes: it stops sending (with its BYE), sends
    // nothing after and closes its sockets, so that its ports are free
    // while another thread may still hold the channel.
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
    // The local conference the channel is in (-1: none); while in one, its
    // playout feeds what it receives to the conference's other channels.
    void SetConference(int conference)
    {
        m_conference.store(conference);
        m_playout.SetConferenceFeed(conference >= 0);
    }
    int Conference() const { return m_conference.load(); }

    // The receive side (receive thread) and the playout side (playout
    // thread).
    ChannelReceiver& Receiver() { return m_receiver; }
    const ChannelReceiver& Receiver() const { return m_receiver; }
    ChannelPlayout& Playout() { return m_playout; }
    // The receive thread's datagram: an event it begins goes on to playout.
    void OnDatagram(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from);

private:
    // Under the send lock: takes the block and queues the packets it
    // completes in m_outgoing.
    void PackBlock(const int16_t* block, size_t count);
    void QueuePacket(uint8_t payloadType, bool marker, uint32_t timestamp, const uint8_t* payload, size_t size);
    void QueueAudioPacket();

    const int m_id;
    RtpSockets m_sockets;
    ChannelEncryption m_encryption;

    // Send side, under m_sendLock.
    mutable std::mutex m_sendLock;
    std::atomic<bool> m_sending{false};
    std::atomic<bool> m_inputMute{false};
    std::atomic<bool> m_vad{false};
    std::atomic<int> m_conference{-1};
    std::optional<CodecInst> m_sendCodec;
    std::unique_ptr<AudioEncoder> m_encoder;
    int m_sendClock = 8000;                       // RTP clock of the send codec
    size_t m_packetSamples = 0;                   // engine samples per packet
    std::vector<int16_t> m_pending;               // captured samples not yet packed
    std::vector<std::vector<uint8_t>> m_outgoing; // packed, to send once unlocked
    ChannelEncryption::Buffers m_sendBuffers;     // the capture thread's only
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

    ChannelRtcp m_rtcp; // after m_ssrc, m_sockets and m_encryption, which it uses
    ChannelReceiver m_receiver;
    ChannelPlayout m_playout;
};

} // namespace qvoe
