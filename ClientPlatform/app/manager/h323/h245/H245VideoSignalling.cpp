/*
 * Turns the video control's requests into encoded H.245 structures and hands them to one of two
 * callbacks. Flow control, channel state and picture update start from a common message tree, are
 * encoded into the member buffer and leave through the tunnel sender. Closing and accepting a
 * channel use a short-lived CLogicalChannel builder, whose output leaves through the fast-start
 * sender. A failed build or encoding returns false before its callback runs. The three coding
 * contexts are held by reference and must outlive this object.
 */
#include "manager/h323/h245/H245VideoSignalling.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/LogicalChannel.h"

namespace H245 {

CH245VideoSignalling::CH245VideoSignalling(QxH245Context& context, QxASN1Context& h245Coding, QxASN1Context& olcCoding,
                                           CH245EncodeBuffer::Sender tunnel, FastStartSender fastStart)
    : m_context(context), m_h245Coding(h245Coding), m_olcCoding(olcCoding), m_tunnel(std::move(tunnel)),
      m_fastStart(std::move(fastStart))
{
}

// body is set to the chosen alternative inside the message tree, so callers fill in the fields
// through it and then pass the whole message to Tunnel.
asn1per::Value CH245VideoSignalling::Message(const char* kind, const char* alternative, asn1per::Value*& body) const
{
    asn1per::Value message =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    body = &message.Select(kind).Select(alternative);
    return message;
}

bool CH245VideoSignalling::Tunnel(const asn1per::Value& message)
{
    // A non-zero status returns before Send, so a failed encoding never reaches the tunnel.
    if (QxStatus status = m_buffer.Encode(m_context, m_h245Coding, message); status != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245: video message not encoded: %x", status);
        return false;
    }
    m_buffer.Send(m_tunnel);
    return true;
}

bool CH245VideoSignalling::SendNullOLC(uint32_t sessionId, uint16_t channel, bool proposal)
{
    CLogicalChannel builder(m_olcCoding, static_cast<uint16_t>(sessionId), 1);
    if (!builder.BuildVideoNullOLC(channel))
        return false;
    m_fastStart(builder.Output(), proposal);
    return true;
}

bool CH245VideoSignalling::SendAcceptance(const Utils::CMediaFormat& profile, uint32_t sessionId, uint16_t channel)
{
    // A profile that is not a video format casts to null and gives false with nothing sent.
    const auto* video = dynamic_cast<const Utils::CVideoFormat*>(&profile);
    CLogicalChannel builder(m_olcCoding, static_cast<uint16_t>(sessionId), 2);
    if (!video || !builder.BuildVideoOLCs(*video, channel, false))
        return false;
    m_fastStart(builder.Output(), false);
    return true;
}

bool CH245VideoSignalling::SendFlowControl(const char* kind, const char* alternative, uint16_t channel, uint32_t rate)
{
    asn1per::Value* body = nullptr;
    asn1per::Value message = Message(kind, alternative, body);
    // The limit applies to this one channel. The rate is written unconverted, so callers must pass
    // it in the unit of maximumBitRate, 100 bit/s: 3840 means 384 kbit/s.
    body->Set("scope").Select("logicalChannelNumber").number = channel;
    body->Set("restriction").Select("maximumBitRate").number = rate;
    return Tunnel(message);
}

bool CH245VideoSignalling::SendFlowControlIndication(uint32_t, uint16_t channel, uint32_t rate)
{
    // The session id goes unused because the scope names the channel by number.
    return SendFlowControl("indication", "flowControlIndication", channel, rate);
}

bool CH245VideoSignalling::SendFlowControlCommand(uint32_t, uint16_t channel, uint32_t rate)
{
    return SendFlowControl("command", "flowControlCommand", channel, rate);
}

bool CH245VideoSignalling::SendLCIndication(uint32_t, uint16_t channel, bool active)
{
    asn1per::Value* body = nullptr;
    asn1per::Value message = Message("indication", "miscellaneousIndication", body);
    body->Set("logicalChannelNumber").number = channel;
    body->Set("type").Select(active ? "logicalChannelActive" : "logicalChannelInactive");
    return Tunnel(message);
}

bool CH245VideoSignalling::SendFastUpdateRequest(uint32_t, uint16_t channel)
{
    asn1per::Value* body = nullptr;
    asn1per::Value message = Message("command", "miscellaneousCommand", body);
    body->Set("logicalChannelNumber").number = channel;
    body->Set("type").Select("videoFastUpdatePicture");
    return Tunnel(message);
}

} // namespace H245
