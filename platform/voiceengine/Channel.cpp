#include "voiceengine/Channel.h"

#include "voiceengine/EngineSupport.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace qvoe {
namespace {

// Received events kept for callers that ask which came.
constexpr size_t kKeptEvents = 64;
// A decoded backlog beyond this is dropped (a sender far ahead of us).
constexpr size_t kMaxDecodedBacklog = kEngineRate / 5;
// The RTP clock of telephone events, and of every codec of the table.
constexpr int kDefaultRtpClock = 8000;
// The monitoring copies' payload type while no send codec is set.
constexpr int kNoPayloadType = 255;

size_t ClockToEngine(int clockUnits, int clockRate)
{
    return static_cast<size_t>(static_cast<int64_t>(clockUnits) * kEngineRate / clockRate);
}

} // namespace

Channel::Channel(int id)
    : m_id(id), m_encryption(id), m_ssrc(RandomUint32()), m_sequence(static_cast<uint16_t>(RandomUint32())),
      m_timestamp(RandomUint32()), m_rtcp(id, m_ssrc, m_sockets, m_encryption)
{
}

Channel::~Channel() = default;

int Channel::SetSendCodec(const CodecInst& codec)
{
    const CodecInst* row = FindCodec(codec);
    if (!row)
        return VE_INVALID_PLNAME;
    if (codec.pltype < 0 || codec.pltype > 127)
        return VE_INVALID_PLTYPE;
    std::unique_ptr<AudioEncoder> encoder = CreateEncoder(codec);
    if (!encoder)
        return VE_INVALID_PACSIZE;
    std::lock_guard<std::mutex> hold(m_sendLock);
    m_sendCodec = codec;
    m_encoder = std::move(encoder);
    m_sendClock = RtpClockRate(codec);
    m_packetSamples = ClockToEngine(codec.pacsize, codec.plfreq);
    m_pending.clear();
    m_negotiatedType.store(codec.pltype);
    return 0;
}

std::optional<CodecInst> Channel::SendCodec() const
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    return m_sendCodec;
}

int Channel::StartSend()
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    if (!m_encoder)
        return VE_CANNOT_SET_SEND_CODEC;
    if (!m_sockets.HasDestination())
        return VE_DESTINATION_NOT_INITED;
    // The stream goes on where it stopped: same SSRC, the next sequence
    // number, a timestamp that moved on by the pause, and a marker on the
    // first packet of the new talk spurt.
    m_markNext = true;
    m_pending.clear();
    m_sending.store(true);
    return 0;
}

void Channel::StopSend()
{
    int payloadType = kNoPayloadType;
    {
        std::lock_guard<std::mutex> hold(m_sendLock);
        if (!m_sending.exchange(false))
            return;
        m_eventSender.reset();
        m_inbandTone.reset();
        if (m_sendCodec)
            payloadType = m_sendCodec->pltype;
    }
    // The stream ends with a BYE (sent outside the send lock, as every
    // report is).
    m_rtcp.SendBye(payloadType);
}

void Channel::Close()
{
    StopSend();
    m_rtcp.Close();
}

void Channel::ProcessRtcp(int64_t nowMs)
{
    int payloadType = kNoPayloadType;
    {
        std::lock_guard<std::mutex> hold(m_sendLock);
        if (m_sendCodec)
            payloadType = m_sendCodec->pltype;
    }
    const bool receiving = Receiving();
    const bool active = (Sending() || receiving) && m_sockets.HasDestination();
    m_rtcp.Process(nowMs, active, receiving, payloadType);
}

void Channel::SetInputMute(bool mute)
{
    m_inputMute.store(mute);
}

void Channel::SetSendEventPayloadType(uint8_t type)
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    m_sendEventType = type;
}

uint8_t Channel::SendEventPayloadType() const
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    return m_sendEventType;
}

int Channel::SendTelephoneEvent(int event, bool outOfBand, int lengthMs, int attenuationDb)
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    if (!m_sending.load())
        return VE_NOT_SENDING;
    if ((m_eventSender && m_eventSender->Active()) || m_inbandSamplesLeft > 0)
        return VE_STILL_PLAYING_PREV_DTMF;
    if (outOfBand) {
        const int interval = static_cast<int>(m_packetSamples * 1000 / kEngineRate);
        m_eventSender.emplace(8000, interval > 0 ? interval : 20);
        // Events run on an 8 kHz clock, which is the audio codecs' RTP clock.
        m_eventSender->Start(static_cast<uint8_t>(event), lengthMs, attenuationDb, m_timestamp);
        return 0;
    }
    float low = 0, high = 0;
    DtmfFrequencies(event, low, high);
    m_inbandTone.emplace(kEngineRate, low, high, attenuationDb);
    m_inbandSamplesLeft = static_cast<size_t>(lengthMs) * kEngineRate / 1000;
    return 0;
}

int Channel::StartFileAsMicrophone(const std::string& path, bool loop, bool mix, FileFormats format, float scale)
{
    FilePlayer player;
    std::string error;
    if (!player.Open(path, format, loop, scale, 0, 0, error))
        return VE_BAD_FILE;
    std::lock_guard<std::mutex> hold(m_sendLock);
    m_fileAsMic = std::move(player);
    m_fileAsMicMix = mix;
    return 0;
}

void Channel::StopFileAsMicrophone()
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    m_fileAsMic.reset();
}

bool Channel::PlayingFileAsMicrophone() const
{
    std::lock_guard<std::mutex> hold(m_sendLock);
    return m_fileAsMic && m_fileAsMic->Playing();
}

void Channel::SendBlock(const int16_t* block, size_t count)
{
    std::vector<std::vector<uint8_t>> ready;
    {
        std::lock_guard<std::mutex> hold(m_sendLock);
        PackBlock(block, count);
        ready.swap(m_outgoing);
    }
    // The encryption hook and the socket run outside the send lock, so a
    // hook that takes its own locks cannot deadlock with a caller stopping
    // the stream. Only this (the capture) thread sends RTP.
    for (const std::vector<uint8_t>& packet : ready) {
        std::vector<uint8_t> out;
        if (m_encryption.Apply(ChannelEncryption::Hook::Encrypt, packet.data(), packet.size(), out))
            m_sockets.SendRtp(out.data(), out.size());
    }
}

void Channel::PackBlock(const int16_t* block, size_t count)
{
    if (!m_sending.load() || !m_encoder)
        return;
    std::vector<int16_t> samples(block, block + count);
    if (m_fileAsMic && m_fileAsMic->Playing())
        m_fileAsMic->Read(samples.data(), count, m_fileAsMicMix);
    if (m_inputMute.load())
        std::fill(samples.begin(), samples.end(), 0);
    if (m_inbandSamplesLeft > 0 && m_inbandTone) {
        // An in-band digit replaces the voice while it lasts.
        m_inbandTone->Generate(samples.data(), count, false);
        m_inbandSamplesLeft -= std::min(m_inbandSamplesLeft, count);
    }
    m_pending.insert(m_pending.end(), samples.begin(), samples.end());
    if (m_pending.size() < m_packetSamples)
        return;
    const uint32_t packetUnits =
        static_cast<uint32_t>(m_packetSamples * static_cast<size_t>(m_sendClock) / kEngineRate);
    if (m_eventSender && m_eventSender->Active()) {
        // While an out-of-band event is sent its packets take the audio's
        // place; the media clock goes on.
        if (std::optional<TelephoneEventSender::Packet> packet = m_eventSender->Next()) {
            uint8_t payload[4];
            const size_t size = WriteTelephoneEvent(packet->payload, payload);
            QueuePacket(m_sendEventType, packet->marker, packet->timestamp, payload, size);
        }
    } else {
        QueueAudioPacket();
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_packetSamples));
    m_timestamp += packetUnits;
}

void Channel::QueueAudioPacket()
{
    uint8_t payload[kMaxPayloadBytes];
    const int size = m_encoder->Encode(m_pending.data(), m_packetSamples, payload, sizeof payload);
    if (size <= 0)
        return;
    QueuePacket(static_cast<uint8_t>(m_sendCodec->pltype), m_markNext, m_timestamp, payload, static_cast<size_t>(size));
    m_markNext = false;
}

void Channel::QueuePacket(uint8_t payloadType, bool marker, uint32_t timestamp, const uint8_t* payload, size_t size)
{
    uint8_t packet[kRtpHeaderBytes + kMaxPayloadBytes];
    RtpHeader header;
    header.marker = marker;
    header.payloadType = payloadType;
    header.sequence = m_sequence++;
    header.timestamp = timestamp;
    header.ssrc = m_ssrc;
    const size_t headerBytes = WriteRtpHeader(header, packet);
    std::memcpy(packet + headerBytes, payload, size);
    m_outgoing.emplace_back(packet, packet + headerBytes + size);
    // Counted as sent also when the hook or the network dropped it: the
    // stream's sequence moved on, as the peer's loss count will show. The
    // SR's RTP time follows the media clock (an event's packets keep the
    // event's start).
    m_rtcp.OnRtpSent(m_timestamp, m_sendClock, size, NowMs());
}

void Channel::StopReceive()
{
    m_receiving.store(false);
    std::lock_guard<std::mutex> hold(m_receiveLock);
    if (m_jitterBuffer)
        m_jitterBuffer->Reset();
}

void Channel::SetReceiveEventPayloadType(uint8_t type)
{
    std::lock_guard<std::mutex> hold(m_receiveLock);
    m_receiveEventType = type;
}

void Channel::SetSourceFilter(int rtpPort, int rtcpPort, const std::string& ip)
{
    std::lock_guard<std::mutex> hold(m_receiveLock);
    m_filterRtpPort = rtpPort;
    m_filterRtcpPort = rtcpPort;
    m_filterIp = ip;
}

bool Channel::FromAllowedSource(bool rtcp, const sockaddr_storage& from) const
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

void Channel::OnDatagram(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from)
{
    if (!m_receiving.load())
        return;
    {
        std::lock_guard<std::mutex> hold(m_receiveLock);
        if (!FromAllowedSource(rtcp, from))
            return;
    }
    std::vector<uint8_t> clear;
    const ChannelEncryption::Hook hook = rtcp ? ChannelEncryption::Hook::DecryptRtcp : ChannelEncryption::Hook::Decrypt;
    if (!m_encryption.Apply(hook, data, size, clear))
        return;
    if (rtcp)
        m_rtcp.OnRtcpReceived(clear.data(), clear.size());
    else
        ReceiveRtp(clear.data(), clear.size());
}

void Channel::ReceiveRtp(const uint8_t* data, size_t size)
{
    RtpView view;
    if (!ParseRtp(data, size, view))
        return;
    const int64_t now = NowMs();
    std::unique_lock<std::mutex> hold(m_receiveLock);
    // The call negotiated its send codec's payload type and its telephone
    // events: a packet of any other type is dropped and counted as
    // discarded before it can touch the stream's statistics or jitter buffer.
    const bool isEvent = view.header.payloadType == m_receiveEventType;
    if (!isEvent && view.header.payloadType != m_negotiatedType.load()) {
        m_rtcp.OnDiscarded(1);
        return;
    }
    // Every accepted packet counts for the reports, events and packets the
    // jitter buffer will drop included: they all take a sequence number.
    m_rtcp.OnRtpReceived(view.header.ssrc, view.header.sequence, view.header.timestamp, view.payloadBytes,
                         m_receiveCodec ? RtpClockRate(*m_receiveCodec) : kDefaultRtpClock, now);
    if (isEvent) {
        std::optional<TelephoneEventPayload> event =
            m_eventReceiver.Receive(view.header.timestamp, view.payload, view.payloadBytes);
        if (!event)
            return;
        if (m_receivedEvents.size() == kKeptEvents)
            m_receivedEvents.erase(m_receivedEvents.begin());
        m_receivedEvents.push_back(*event);
        hold.unlock();
        float low = 0, high = 0;
        if (m_eventPlayout.load() && DtmfFrequencies(event->event, low, high)) {
            std::lock_guard<std::mutex> playout(m_playoutLock);
            m_eventTone.emplace(kEngineRate, low, high, event->volume);
            // Played for the usual digit length: the final duration comes
            // only with the end packet.
            m_eventToneSamplesLeft = kEngineRate / 10;
        }
        return;
    }
    if (!m_receiveCodec || m_receiveCodec->pltype != view.header.payloadType) {
        const CodecInst* codec = FindCodecByPayloadType(view.header.payloadType);
        if (!codec) {
            m_rtcp.OnDiscarded(1);
            return;
        }
        if (m_jitterBuffer)
            m_earlierStats = m_jitterBuffer->Stats();
        m_receiveCodec = *codec;
        m_jitterBuffer = std::make_shared<JitterBuffer>(RtpClockRate(*codec));
    }
    const uint64_t discardedBefore = m_jitterBuffer->Stats().discarded;
    m_jitterBuffer->Insert(view.header.sequence, view.header.timestamp, view.payload, view.payloadBytes, now);
    const uint64_t discarded = m_jitterBuffer->Stats().discarded - discardedBefore;
    if (discarded > 0)
        m_rtcp.OnDiscarded(static_cast<uint32_t>(discarded));
}

std::optional<CodecInst> Channel::ReceiveCodec() const
{
    std::lock_guard<std::mutex> hold(m_receiveLock);
    return m_receiveCodec;
}

std::vector<TelephoneEventPayload> Channel::ReceivedEvents() const
{
    std::lock_guard<std::mutex> hold(m_receiveLock);
    return m_receivedEvents;
}

JitterBufferStats Channel::ReceiveStats() const
{
    std::lock_guard<std::mutex> hold(m_receiveLock);
    return m_jitterBuffer ? m_jitterBuffer->Stats() : m_earlierStats;
}

void Channel::SetOutputScaling(float scale)
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    m_outputScale = scale;
}

float Channel::OutputScaling() const
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    return m_outputScale;
}

int Channel::StartFileLocally(const std::string& path, bool loop, FileFormats format, float scale, int startMs,
                              int stopMs)
{
    FilePlayer player;
    std::string error;
    if (!player.Open(path, format, loop, scale, startMs, stopMs, error))
        return VE_BAD_FILE;
    std::lock_guard<std::mutex> hold(m_playoutLock);
    if (m_localFile && m_localFile->Playing())
        return VE_ALREADY_PLAYING;
    m_localFile = std::move(player);
    return 0;
}

void Channel::StopFileLocally()
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    m_localFile.reset();
}

bool Channel::PlayingFileLocally() const
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    return m_localFile && m_localFile->Playing();
}

bool Channel::ScaleFileLocally(float scale)
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    if (!m_localFile || !m_localFile->Playing())
        return false;
    m_localFile->SetScale(scale);
    return true;
}

void Channel::FillFromJitterBuffer(int64_t nowMs)
{
    std::shared_ptr<JitterBuffer> buffer;
    std::optional<CodecInst> codec;
    {
        std::lock_guard<std::mutex> hold(m_receiveLock);
        buffer = m_jitterBuffer;
        codec = m_receiveCodec;
    }
    if (!buffer || !codec)
        return;
    if (!m_decoder || m_decoderType != codec->pltype) {
        m_decoder = CreateDecoder(*codec);
        m_decoderType = codec->pltype;
        m_decoded.clear();
    }
    if (!m_decoder)
        return;
    const int clock = RtpClockRate(*codec);
    while (m_decoded.size() < kSamplesPer10Ms) {
        JitterBuffer::Frame frame = buffer->Next(nowMs);
        if (frame.kind == JitterBuffer::Frame::Empty)
            return;
        int16_t pcm[kMaxDecodedSamples];
        int samples = -1;
        if (frame.kind == JitterBuffer::Frame::Packet)
            samples = m_decoder->Decode(frame.payload.data(), frame.payload.size(), pcm, kMaxDecodedSamples);
        if (samples < 0) {
            samples = static_cast<int>(std::min(ClockToEngine(frame.samples, clock), kMaxDecodedSamples));
            m_decoder->Conceal(pcm, static_cast<size_t>(samples));
        }
        if (samples == 0)
            return;
        m_decoded.insert(m_decoded.end(), pcm, pcm + samples);
    }
    if (m_decoded.size() > kMaxDecodedBacklog)
        m_decoded.erase(m_decoded.begin(), m_decoded.end() - static_cast<std::ptrdiff_t>(kSamplesPer10Ms));
}

void Channel::PlayoutBlock(int16_t* block, size_t count, int64_t nowMs)
{
    std::lock_guard<std::mutex> hold(m_playoutLock);
    std::fill(block, block + count, 0);
    if (m_receiving.load())
        FillFromJitterBuffer(nowMs);
    const size_t take = std::min(count, m_decoded.size());
    std::copy(m_decoded.begin(), m_decoded.begin() + static_cast<std::ptrdiff_t>(take), block);
    m_decoded.erase(m_decoded.begin(), m_decoded.begin() + static_cast<std::ptrdiff_t>(take));
    if (m_eventToneSamplesLeft > 0 && m_eventTone) {
        m_eventTone->Generate(block, count, true);
        m_eventToneSamplesLeft -= std::min(m_eventToneSamplesLeft, count);
    }
    if (m_localFile && m_localFile->Playing())
        m_localFile->Read(block, count, true);
    if (m_outputScale != 1.0f)
        Scale(block, count, m_outputScale);
    m_outputLevel.store(SpeechLevel(block, count));
}

} // namespace qvoe
