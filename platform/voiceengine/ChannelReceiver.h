#pragma once
// A channel's receive side, on the engine's receive thread: the source
// filter, the `decrypt` hooks, RTCP handed to ChannelRtcp, the payload types
// the call negotiated (others dropped and counted as discarded), received
// telephone events, and the received stream's jitter buffer, which the
// playout side (ChannelPlayout) reads. Its lock guards what the engine's calls
// change; it is never held while the playout side's lock is taken. Once
// the hooks' buffers have grown, a packet allocates nothing.
#include "voiceengine/ChannelEncryption.h"
#include "voiceengine/ChannelRtcp.h"
#include "voiceengine/codecs/CodecInst.h"
#include "voiceengine/rtp/JitterBuffer.h"
#include "voiceengine/rtp/TelephoneEvent.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qvoe {

class ChannelReceiver {
public:
    ChannelReceiver(ChannelEncryption& encryption, ChannelRtcp& rtcp);

    void Start() { m_receiving.store(true); }
    void Stop();
    bool Receiving() const { return m_receiving.load(); }
    // The send codec's payload type: the one audio type taken in.
    void SetNegotiatedType(int type) { m_negotiatedType.store(type); }
    void SetEventPayloadType(uint8_t type);
    void SetSourceFilter(int rtpPort, int rtcpPort, const std::string& ip);
    // One datagram from the channel's sockets; gives the telephone event it
    // began, if any.
    std::optional<TelephoneEventPayload> OnDatagram(bool rtcp, const uint8_t* data, size_t size,
                                                    const sockaddr_storage& from);

    std::optional<CodecInst> Codec() const;
    // The events received so far, oldest first (kept up to a bound).
    std::vector<TelephoneEventPayload> ReceivedEvents() const;
    JitterBufferStats Stats() const;

    // The received stream as the playout side takes it: none before the
    // first audio packet; a new codec brings a new buffer.
    struct Stream {
        std::shared_ptr<JitterBuffer> buffer;
        CodecInst codec{};
    };
    Stream CurrentStream() const;

private:
    bool FromAllowedSource(bool rtcp, const sockaddr_storage& from) const;
    std::optional<TelephoneEventPayload> ReceiveRtp(const uint8_t* data, size_t size);

    ChannelEncryption& m_encryption;
    ChannelRtcp& m_rtcp;
    ChannelEncryption::Buffers m_hookBuffers; // the receive thread's only

    mutable std::mutex m_lock;
    std::atomic<bool> m_receiving{false};
    std::atomic<int> m_negotiatedType{-1};
    int m_filterRtpPort = 0;
    int m_filterRtcpPort = 0;
    std::string m_filterIp;
    uint8_t m_eventType = 106;
    TelephoneEventReceiver m_eventReceiver;
    std::vector<TelephoneEventPayload> m_receivedEvents;
    std::optional<CodecInst> m_codec;
    std::shared_ptr<JitterBuffer> m_jitterBuffer; // replaced for a new codec
    JitterBufferStats m_earlierStats;             // of streams before the current one
};

} // namespace qvoe
