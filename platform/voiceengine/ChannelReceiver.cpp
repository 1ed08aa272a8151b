#include "voiceengine/ChannelReceiver.h"

#include "voiceengine/EngineSupport.h"
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/rtp/RtpPacket.h"
#include "voiceengine/rtp/RtpSockets.h"

#include <arpa/inet.h>

namespace qvoe {
namespace {

// Received events kept for callers that ask which came.
constexpr size_t kKeptEvents = 64;
// The RTP clock of telephone events, and of every codec of the table.
constexpr int kDefaultRtpClock = 8000;

} // namespace

ChannelReceiver::ChannelReceiver(ChannelEncryption& encryption, ChannelRtcp& rtcp)
    : m_encryption(encryption), m_rtcp(rtcp)
{
    m_receivedEvents.reserve(kKeptEvents);
}

void ChannelReceiver::Stop()
{
    m_receiving.store(false);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_jitterBuffer)
        m_jitterBuffer->Reset();
}

void ChannelReceiver::SetEventPayloadType(uint8_t type)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_eventType = type;
}

void ChannelReceiver::SetSourceFilter(int rtpPort, int rtcpPort, const std::string& ip)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_filterRtpPort = rtpPort;
    m_filterRtcpPort = rtcpPort;
    m_filterIp = ip;
}

bool ChannelReceiver::FromAllowedSource(bool rtcp, const sockaddr_storage& from) const
{
    const int port = rtcp ? m_filterRtcpPort : m_filterRtpPort;
    if (port != 0 && SourcePort(from) != port)
        return false;
    if (m_filterIp.empty())
        return true;
    char text[INET6_ADDRSTRLEN] = {};
    if (from.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
    else if (from.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text);
    return m_filterIp == text;
}

std::optional<TelephoneEventPayload> ChannelReceiver::OnDatagram(bool rtcp, const uint8_t* data, size_t size,
                                                                 const sockaddr_storage& from)
{
    if (!m_receiving.load())
        return std::nullopt;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!FromAllowedSource(rtcp, from))
            return std::nullopt;
    }
    const ChannelEncryption::Hook hook = rtcp ? ChannelEncryption::Hook::DecryptRtcp : ChannelEncryption::Hook::Decrypt;
    const std::optional<ChannelEncryption::Packet> clear = m_encryption.Apply(hook, data, size, m_hookBuffers);
    if (!clear)
        return std::nullopt;
    if (!rtcp)
        return ReceiveRtp(clear->data, clear->size);
    m_rtcp.OnRtcpReceived(clear->data, clear->size);
    return std::nullopt;
}

std::optional<TelephoneEventPayload> ChannelReceiver::ReceiveRtp(const uint8_t* data, size_t size)
{
    RtpView view;
    if (!ParseRtp(data, size, view))
        return std::nullopt;
    const int64_t now = NowMs();
    std::lock_guard<std::mutex> hold(m_lock);
    // The call negotiated its send codec's payload type and its telephone
    // events: a packet of any other type is dropped and counted as
    // discarded before it can touch the stream's statistics or jitter buffer.
    const bool isEvent = view.header.payloadType == m_eventType;
    if (!isEvent && view.header.payloadType != m_negotiatedType.load()) {
        m_rtcp.OnDiscarded(1);
        return std::nullopt;
    }
    // Every accepted packet counts for the reports, events and packets the
    // jitter buffer will drop included: they all take a sequence number.
    m_rtcp.OnRtpReceived(view.header.ssrc, view.header.sequence, view.header.timestamp, view.payloadBytes,
                         m_codec ? RtpClockRate(*m_codec) : kDefaultRtpClock, now);
    if (isEvent) {
        std::optional<TelephoneEventPayload> event =
            m_eventReceiver.Receive(view.header.timestamp, view.payload, view.payloadBytes);
        if (!event)
            return std::nullopt;
        if (m_receivedEvents.size() == kKeptEvents)
            m_receivedEvents.erase(m_receivedEvents.begin());
        m_receivedEvents.push_back(*event);
        return event;
    }
    if (!m_codec || m_codec->pltype != view.header.payloadType) {
        const CodecInst* codec = FindCodecByPayloadType(view.header.payloadType);
        if (!codec) {
            m_rtcp.OnDiscarded(1);
            return std::nullopt;
        }
        if (m_jitterBuffer)
            m_earlierStats = m_jitterBuffer->Stats();
        m_codec = *codec;
        m_jitterBuffer = std::make_shared<JitterBuffer>(RtpClockRate(*codec));
    }
    const uint64_t discarded =
        m_jitterBuffer->Insert(view.header.sequence, view.header.timestamp, view.payload, view.payloadBytes, now);
    if (discarded > 0)
        m_rtcp.OnDiscarded(static_cast<uint32_t>(discarded));
    return std::nullopt;
}

std::optional<CodecInst> ChannelReceiver::Codec() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_codec;
}

std::vector<TelephoneEventPayload> ChannelReceiver::ReceivedEvents() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_receivedEvents;
}

JitterBufferStats ChannelReceiver::Stats() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_jitterBuffer ? m_jitterBuffer->Stats() : m_earlierStats;
}

ChannelReceiver::Stream ChannelReceiver::CurrentStream() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    Stream stream;
    if (m_codec) {
        stream.buffer = m_jitterBuffer;
        stream.codec = *m_codec;
    }
    return stream;
}

} // namespace qvoe
