// Reading the SIP stack's parsed session description into the session
// record: the session fields, then one media record per acceptable media
// description; a media description that breaks a rule is left out alone.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpPacketTime.h"
#include "sipua/sdp/SdpVideoParams.h"
#include "sipua/support/Text.h"

#include "sip/sdp/SdpSession.h"

#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::AttributeField;
using com::qelto::sip::Codec;
using com::qelto::sip::ConnectionField;
using com::qelto::sip::MediaDescription;
using com::qelto::sip::SessionDescription;
using com::qelto::sip::string8;

namespace {

const char* Text(const string8& text)
{
    return text.isNull() ? "" : text.getText();
}

int32_t AddressType(const ConnectionField& connection)
{
    const uint16_t type = connection.getAddressType();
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

bool IsSecureTransport(const CSdpMedia& media)
{
    return strcmp(media.m_transport.GetText(), "RTP/SAVP") == 0;
}

// A secure audio stream needs keys, and so does a secure video stream that
// is not disabled. Without capability negotiation the stream's crypto
// attributes become its implicit configuration (id 0, attribute positions
// 0, 1, ...), which is never written back; in a negotiated answer the crypto
// attribute read last takes the configuration's attribute number.
bool CheckSecureMedia(CSdpMedia& media, int32_t mode)
{
    const int32_t cryptoCount = media.m_cryptoAttributes.GetCount();
    if (cryptoCount == 0 && (media.IsAudio() || (media.IsVideo() && media.m_port != 0)))
        return false;
    if (media.m_negotiation != 0) {
        sLMCryptoAttribute* crypto = media.m_cryptoAttributes.At(0);
        sLMCapConfig* config = media.m_capConfigs.At(0);
        if (mode == kSdpModeAnswer && crypto != nullptr && config != nullptr) {
            const int32_t* first = config->attributeIds.At(0);
            crypto->nCapabilityId = first != nullptr ? *first : 0;
        }
        return true;
    }
    auto* transport = new sLMTransportCap;
    transport->transport = media.m_transport;
    media.m_transportCaps.Append(transport);
    auto* config = new sLMCapConfig;
    for (int32_t i = 0; i < cryptoCount; ++i)
        config->attributeIds.Append(new int32_t(i));
    media.m_capConfigs.Append(config);
    return true;
}

} // namespace

int CSdp::ParseSessionDescription(SessionDescription* description)
{
    if (description == nullptr) {
        SdpLog().LogError(Utils::LOG_CAT_ZHSIP, "CSdp::ParseSessionDescription: no description\n");
        return 0;
    }
    m_version = static_cast<int32_t>(static_cast<uint32_t>(description->getOrigin().getSessionVersion()));
    m_connectionAddress.Assign(Text(description->getConnection().getAddress()));
    m_addressType = AddressType(description->getConnection());
    ReadBandwidths(*description, m_bandwidths);
    for (int32_t i = 0; i < description->getMediaDescriptionCount(); ++i) {
        auto* media = new CSdpMedia;
        media->m_mode = m_mode;
        if (ParseMediaFromSDP(description->getMediaDescription(i), media) != 0)
            m_media.Append(media);
        else
            delete media;
    }
    return 1;
}

int CSdp::ParseMediaFromSDP(MediaDescription* description, CSdpMedia* media)
{
    if (description == nullptr || media == nullptr)
        return 0;
    media->m_mediaType.Assign(Text(description->getMedia()));
    media->m_packetTime = description->getPtime();
    const ConnectionField& connection = description->getConnection();
    if (!IsBlank(Text(connection.getAddress()))) {
        media->m_connectionAddress.Assign(Text(connection.getAddress()));
        media->m_addressType = AddressType(connection);
    } else {
        media->m_connectionAddress = m_connectionAddress;
        media->m_addressType = m_addressType;
    }
    media->m_port = description->getPort();
    media->m_transport.Assign(Text(description->getProtocolString()));
    media->m_negotiation = 0;
    ReadBandwidths(*description, media->m_bandwidths);
    media->m_direction = DirectionCode(description->getDirection());

    std::string payloadTypes;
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
    if ((media->IsAudio() || media->IsVideo()) && !ParseCodecs(description, media))
        return 0;
    if (IsSecureTransport(*media) && !ParseCryptoList(description, media))
        return 0;
    if (!ParseNegotiation(description, media))
        return 0;
    for (int32_t i = 0; i < description->getAttributeCount(); ++i) {
        const char* name = Text(description->getAttribute(i)->getName());
        if (!IsBlank(name))
            SdpLog().LogError(Utils::LOG_CAT_ZHSIP, "ParseMediaFromSDP: Unknown Attribute received: %s\n", name);
    }
    SetReceivedPacketTimes(*media, description->getPtime());
    if (IsSecureTransport(*media) && !CheckSecureMedia(*media, m_mode))
        return 0;
    return 1;
}

int CSdp::ParseCodecs(MediaDescription* description, CSdpMedia* media)
{
    for (int32_t i = 0; i < description->getCodecCount(); ++i) {
        const Codec& codec = *description->getCodec(i);
        const std::string payloadType = std::to_string(codec.getPayloadType());
        const std::string name = Text(codec.getName());
        // A codec without a name (a dynamic payload type without rtpmap)
        // keeps the defaults of its entry.
        if (!name.empty()) {
            std::string rtpmap = payloadType;
            rtpmap.append(" ").append(name).append("/").append(std::to_string(codec.getClockRate()));
            rtpmap.append("/").append(std::to_string(codec.getChannels()));
            if (ParseFormatSpecs(rtpmap.c_str(), media) == 0)
                return 0;
        }
        if (media->IsAudio()) {
            const std::string fmtp = AudioFmtp(codec);
            if (!fmtp.empty() && ParseAudioFmtpSpecs(payloadType.c_str(), fmtp.c_str(), media) == 0)
                SdpLog().LogError(Utils::LOG_CAT_ZHSIP, "ParseMediaFromSDP: ParseAudioFmtpSpecs() returned error\n");
            continue;
        }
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

// Crypto attributes, and the capability lists of an offer, are read from the
// last attribute to the first.
int CSdp::ParseCryptoList(MediaDescription* description, CSdpMedia* media)
{
    for (int32_t i = description->getCryptoCount() - 1; i >= 0; --i) {
        if (ParseCryptoAttrs(Text(description->getCrypto(i)->getValue()), media, 0) == 1) {
            SdpLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "ParseMediaFromSDP: ParseCryptoAttrs() returned error at index=%d\n", i);
            return 0;
        }
    }
    return 1;
}

int CSdp::ParseNegotiation(MediaDescription* description, CSdpMedia* media)
{
    if (m_mode == kSdpModeOffer) {
        for (int32_t i = description->getTcapCount() - 1; i >= 0; --i) {
            if (ParseTCapAttrs(Text(description->getTcap(i)->getValue()), media) == 0) {
                SdpLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "ParseMediaFromSDP: ParseTCapAttrs() returned error at index=%d\n", i);
                return 0;
            }
        }
        for (int32_t i = description->getAcapCount() - 1; i >= 0; --i) {
            const int result = ParseACapAttrs(Text(description->getAcap(i)->getValue()), media);
            if (result == 9) {
                SdpLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "ParseMediaFromSDP: ParseACapAttrs(): attr at index=%d is not supported\n", i);
            } else if (result == 0) {
                SdpLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "ParseMediaFromSDP: ParseACapAttrs() returned error at index=%d\n", i);
                return 0;
            }
        }
        for (int32_t i = description->getPcfgCount() - 1; i >= 0; --i) {
            if (ParsePCfgAttrs(Text(description->getPcfg(i)->getValue()), media) == 0) {
                SdpLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "ParseMediaFromSDP: ParsePCfgAttrs() returned error at index=%d\n", i);
                return 0;
            }
        }
    } else if (m_mode == kSdpModeAnswer && !IsBlank(Text(description->getAcfg()))) {
        if (ParseACfgAttrs(Text(description->getAcfg()), media) == 0) {
            SdpLog().LogError(Utils::LOG_CAT_ZHSIP, "ParseMediaFromSDP: ParseACfgAttrs() returned error\n");
            return 0;
        }
    }
    return 1;
}

} // namespace ZHSIP
