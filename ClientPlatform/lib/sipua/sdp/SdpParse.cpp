// Reading the SIP stack's parsed session description into the session
// record: the session fields, then one media record per acceptable media
// description; a media description that breaks a rule is left out alone.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpPacketTime.h"
#include "sipua/sdp/SdpSecurity.h"
#include "sipua/sdp/SdpVideoParams.h"
#include "sipua/support/Text.h"

#include "sip/sdp/SdpSession.h"

#include <string>

namespace ZHSIP {

using com::qelto::sip::Codec;
using com::qelto::sip::ConnectionField;
using com::qelto::sip::MediaDescription;
using com::qelto::sip::SessionDescription;
using com::qelto::sip::string8;

namespace {

// Turns a null string into "", so that results can go straight into std::string and Assign without
// a test at each call.
const char* Text(const string8& text)
{
    return text.isNull() ? "" : text.getText();
}

int32_t AddressType(const ConnectionField& connection)
{
    const uint16_t type = connection.getAddressType();
    // Relies on the address type constants being numbered without gaps from IPv4 to host name; a
    // value outside that range becomes kAddressTypeNone.
    return type >= kAddressTypeIPv4 && type <= kAddressTypeHostName ? type : kAddressTypeNone;
}

template <class Owner>
void ReadBandwidths(const Owner& owner, COwnedList<Utils::CStringW>& bandwidths)
{
    for (int32_t i = 0; i < owner.getBandwidthCount(); ++i) {
        const com::qelto::sip::BandwidthField* field = owner.getBandwidth(i);
        bandwidths.Append(NewBandwidthText(Text(field->getBWType()), field->getBandwidth()));
    }
}

int32_t DirectionCode(const com::qelto::sip::Direction& direction)
{
    using Names = com::qelto::sip::DirectionNames;
    switch (direction.getType()) {
    case Names::SENDONLY:
        return kDirectionSendOnly;
    case Names::RECVONLY:
        return kDirectionRecvOnly;
    case Names::INACTIVE:
        return kDirectionInactive;
    default:
        return kDirectionSendRecv; // "sendrecv", or none stated
    }
}

// The audio fmtp as the stack holds it: its annex form, else its bit rate,
// else the text as received.
std::string AudioFmtp(const Codec& codec)
{
    if (codec.getSilence() != com::qelto::sip::Silence::NONE)
        return codec.getSilence().getName();
    if (codec.getBitRate() != com::qelto::sip::BitRate::NONE)
        return std::string("bitrate=") + codec.getBitRate().getName();
    return Text(codec.getFmtp());
}

} // namespace

// The session's connection is stored before the loop because ParseMediaFromSDP falls back on it.
// The result is 1 even when every media description was left out, so callers have to look at
// m_media to see what was accepted.
int CSdp::ParseSessionDescription(SessionDescription* description)
{
    if (description == nullptr) {
        SdpLogError("CSdp::ParseSessionDescription: no description\n");
        return 0;
    }
    // Keeps the low 32 bits of the version: 4294967297 becomes 1, and values from 2147483648 on
    // come out negative. Compare versions for equality rather than by size.
    m_version = static_cast<int32_t>(static_cast<uint32_t>(description->getOrigin().getSessionVersion()));
    m_connectionAddress.Assign(Text(description->getConnection().getAddress()));
    m_addressType = AddressType(description->getConnection());
    ReadBandwidths(*description, m_bandwidths);
    for (int32_t i = 0; i < description->getMediaDescriptionCount(); ++i) {
        // The record belongs either to m_media or, when refused, to this loop, which deletes it.
        // It must not be used after the delete.
        auto* media = new CSdpMedia;
        if (ParseMediaFromSDP(description->getMediaDescription(i), media) != 0)
            m_media.Append(media);
        else
            delete media;
    }
    return 1;
}

// The order of the steps matters. Media type, mode and transport come first because the later
// steps branch on them; the format entries must exist before ParseCodecs fills them; the security
// check comes last, when the crypto records have been read. Each 0 makes the caller drop this
// media and go on with the next.
int CSdp::ParseMediaFromSDP(MediaDescription* description, CSdpMedia* media)
{
    if (description == nullptr || media == nullptr)
        return 0;
    media->m_mode = m_mode;
    media->m_mediaType.Assign(Text(description->getMedia()));
    media->m_packetTime = description->getPtime();
    const ConnectionField& connection = description->getConnection();
    // A connection of the media's own replaces the session's, address and type together, so that
    // the two cannot come from different levels.
    if (!IsBlank(Text(connection.getAddress()))) {
        media->m_connectionAddress.Assign(Text(connection.getAddress()));
        media->m_addressType = AddressType(connection);
    } else {
        media->m_connectionAddress = m_connectionAddress;
        media->m_addressType = m_addressType;
    }
    media->m_port = description->getPort();
    media->m_transport.Assign(Text(description->getProtocolString()));
    // Cleared before the security attributes are read, as a configuration line among them sets the
    // flag.
    media->m_negotiation = 0;
    ReadBandwidths(*description, media->m_bandwidths);
    media->m_direction = DirectionCode(description->getDirection());

    std::string payloadTypes;
    // Rebuilds the format list of the "m=" line from the stack's codecs: payload types 0, 8 and
    // 101 give "0 8 101". The codec order is thereby the order of the media's format entries.
    for (int32_t i = 0; i < description->getCodecCount(); ++i) {
        payloadTypes += i > 0 ? " " : "";
        payloadTypes += std::to_string(description->getCodec(i)->getPayloadType());
    }
    // A format that is no payload number ("*" of BFCP, "t38") is kept for
    // the types whose formats are plain texts.
    if (!media->IsAudio() && !media->IsVideo() && !IsBlank(Text(description->getFmt())))
        payloadTypes += std::string(" ") + Text(description->getFmt());
    if (ParseMediaFormats(payloadTypes.c_str(), media) == 0)
        return 0;
    // Other media types skip the codec step, since their formats are plain texts without an rtpmap
    // or parameters to fill in.
    if ((media->IsAudio() || media->IsVideo()) && !ParseCodecs(description, media))
        return 0;
    if (!SdpSecurity::ParseSecurityAttrs(description, media))
        return 0;
    // Attributes found here are logged by name, without the value, and do not cause the media to
    // be refused.
    for (int32_t i = 0; i < description->getAttributeCount(); ++i) {
        const char* name = Text(description->getAttribute(i)->getName());
        if (!IsBlank(name))
            SdpLogError("ParseMediaFromSDP: Unknown Attribute received: %s\n", name);
    }
    // Replaces the packet times that ParseMediaFormats took from the static table. It comes after
    // the formats are read because it needs their frame durations.
    SetReceivedPacketTimes(*media, description->getPtime());
    return SdpSecurity::CheckSrtpMedia(media);
}

// Completes the entries made by ParseMediaFormats with what the stack decoded. A name or clock
// rate that cannot be stored refuses the media, while unreadable audio parameters are just logged
// and the format stays.
int CSdp::ParseCodecs(MediaDescription* description, CSdpMedia* media)
{
    for (int32_t i = 0; i < description->getCodecCount(); ++i) {
        const Codec& codec = *description->getCodec(i);
        const std::string payloadType = std::to_string(codec.getPayloadType());
        const std::string name = Text(codec.getName());
        // A codec without a name (a dynamic payload type without rtpmap)
        // keeps the defaults of its entry.
        if (!name.empty()) {
            // Puts the stack's fields back into rtpmap form, for instance "18 G729/8000/1", so
            // that ParseFormatSpecs is the one place that stores them. The channel part is always
            // written, so an audio entry takes its channel count from the codec here.
            std::string rtpmap = payloadType;
            rtpmap.append(" ").append(name).append("/").append(std::to_string(codec.getClockRate()));
            rtpmap.append("/").append(std::to_string(codec.getChannels()));
            if (ParseFormatSpecs(rtpmap.c_str(), media) == 0)
                return 0;
        }
        if (media->IsAudio()) {
            const std::string fmtp = AudioFmtp(codec);
            if (!fmtp.empty() && ParseAudioFmtpSpecs(payloadType.c_str(), fmtp.c_str(), media) == 0)
                SdpLogError("ParseMediaFromSDP: ParseAudioFmtpSpecs() returned error\n");
            continue;
        }
        // Video parameters come from the codec's decoded fields, not from its fmtp text. For
        // codecs other than H.263 and H.264 wanted stays null and the loop below changes nothing.
        const char* wanted = nullptr;
        std::vector<sLMFormatParam> params;
        if (codec.getType() == Codec::H263 || codec.getType() == Codec::H263_1998) {
            wanted = codec.getType() == Codec::H263 ? "h263" : "h263-1998";
            params = H263FormatParams(codec);
        } else if (codec.getType() == Codec::H264) {
            wanted = "h264";
            params = H264FormatParams(codec);
        }
        for (sLMVideoFormat& format : media->m_videoFormats) {
            if (wanted != nullptr && FieldText(format.szEncodingName) == wanted) {
                SetFormatParams(format, params);
                break;
            }
        }
    }
    return 1;
}

} // namespace ZHSIP
