#include "voiceengine/Channel.h"

#include "voiceengine/EngineSupport.h"

#include <algorithm>
#include <cstring>

namespace qvoe {
namespace {

// The monitoring copies' payload type while no send codec is set.
constexpr int kNoPayloadType = 255;

} // namespace

Channel::Channel(int id)
    : m_id(id), m_encryption(id), m_ssrc(RandomUint32()), m_sequence(static_cast<uint16_t>(RandomUint32())),
      m_timestamp(RandomUint32()), m_rtcp(id, m_ssrc, m_sockets, m_encryption), m_receiver(m_encryption, m_rtcp),
      m_playout(m_receiver)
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
    m_receiver.SetNegotiatedType(codec.pltype);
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
    m_sockets.CloseAll();
}

void Channel::ProcessRtcp(int64_t nowMs)
{
    int payloadType = kNoPayloadType;
    {
        std::lock_guard<std::mutex> hold(m_sendLock);
        if (m_sendCodec)
            payloadType = m_sendCodec->pltype;
    }
    const bool receiving = m_receiver.Receiving();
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
    for (const std::vector<uint8_t>& packet : ready)
        if (const std::optional<ChannelEncryption::Packet> out =
                m_encryption.Apply(ChannelEncryption::Hook::Encrypt, packet.data(), packet.size(), m_sendBuffers))
            m_sockets.SendRtp(out->data, out->size);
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

void Channel::OnDatagram(bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from)
{
    if (const std::optional<TelephoneEventPayload> event = m_receiver.OnDatagram(rtcp, data, size, from))
        m_playout.PlayEvent(*event);
}

} // namespace qvoe
