// Building the SIP stack's session description from the session record:
// which lines, fields and attributes the stack is given to write.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpG729Filter.h"
#include "sipua/sdp/SdpPacketTime.h"
#include "sipua/support/Text.h"

#include "core/base/TextConversion.h"
#include "sip/sdp/SdpSession.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZHSIP {

using com::qelto::sip::Bandwidth;
using com::qelto::sip::BandwidthField;
using com::qelto::sip::Direction;
using com::qelto::sip::MediaDescription;
using com::qelto::sip::SessionDescription;
using com::qelto::sip::SubStr;
using com::qelto::sip::TimeDescription;

namespace {

constexpr uint16_t kIPv4 = 1;

// Bandwidth lines from "type:value" texts; the value is read from at most
// nine characters. False when the stack cannot create a field.
template <class Owner>
bool AddBandwidths(Owner& owner, const COwnedList<Utils::CStringW>& bandwidths)
{
    bool created = true;
    bandwidths.ForEach([&](const Utils::CStringW& entry) {
        BandwidthField* field = created ? owner.createBandwidth() : nullptr;
        if (field == nullptr) {
            created = false;
            return;
        }
        const std::string text = Utils::WideToNarrow(entry).GetString();
        const size_t colon = text.find(':');
        const std::string type = text.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : text.substr(colon + 1, 9);
        field->setBandwidthType(Bandwidth(type.c_str()));
        if (field->getBandwidthType() == Bandwidth::OTHER)
            field->setBWType(type.c_str());
        field->setBandwidth(TextToInt(value.c_str()));
    });
    if (!created)
        SdpLogError("CSdp::BuildSessionDescription: createBandwidth fails\n");
    return created;
}

void SetDirection(MediaDescription& description, int32_t direction)
{
    using Names = com::qelto::sip::DirectionNames;
    switch (direction) {
    case kDirectionSendOnly:
        description.setDirection(Direction(Names::SENDONLY));
        break;
    case kDirectionRecvOnly:
        description.setDirection(Direction(Names::RECVONLY));
        break;
    case kDirectionInactive:
        description.setDirection(Direction(Names::INACTIVE));
        break;
    case kDirectionSendRecvStated:
        description.setDirection(Direction(Names::SENDRECV));
        break;
    default:
        break; // sendrecv is the default and goes unwritten
    }
}

// The fmtp value: the payload type, a blank and the parameters joined by
// ";", each "name" or "name=value".
std::string FmtpValue(const char* payloadType, const sLMFormatParamSet& params)
{
    std::string value = payloadType;
    value += ' ';
    for (int32_t i = 0; i < params.nParamCount; ++i) {
        const sLMFormatParam& param = params.pParams[i];
        if (i > 0)
            value += ';';
        value += FieldText(param.szFormatName);
        const std::string paramValue = FieldText(param.szFormatValue);
        if (!IsBlank(paramValue.c_str()))
            value += '=' + paramValue;
    }
    return value;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// "pt name", then "/rate" when the rate is above 0.
std::string RtpmapValue(const std::string& payloadType, const std::string& name, int32_t clockRate)
{
    std::string value = payloadType + ' ' + name;
    if (clockRate > 0)
        value += '/' + std::to_string(clockRate);
    return value;
}

} // namespace

int CSdp::BuildSessionDescription(SessionDescription* description)
{
    if (description == nullptr) {
        SdpLogError("CSdp::BuildSessionDescription: no description\n");
        return 0;
    }
    description->setVersion(0);
    com::qelto::sip::OriginField& origin = description->getOrigin();
    origin.setUsername(m_originUser.GetText());
    origin.setSessionId(TextToInt(m_sessionId.GetText()));
    origin.setSessionVersion(m_version);
    origin.setAddressType(kIPv4);
    origin.setAddress(m_originAddress.GetText());
    description->setSessionName(m_sessionName.GetText());
    if (!IsBlank(m_connectionAddress.GetText())) {
        description->getConnection().setAddressType(kIPv4);
        description->getConnection().setAddress(m_connectionAddress.GetText());
    }
    if (!AddBandwidths(*description, m_bandwidths))
        return 0;
    TimeDescription* time = description->createTimeDescription();
    if (time == nullptr) {
        SdpLogError("CSdp::BuildSessionDescription: createTimeDescription fails\n");
        return 0;
    }
    time->setZero();
    for (CSdpMedia* media = m_media.First(); media != nullptr; media = m_media.Next()) {
        if (media->IsAudio())
            BuildAudioMedia(media, description);
        else if (media->IsVideo())
            BuildVideoMedia(media, description);
        else
            BuildOtherMedia(media, description);
    }
    return 1;
}

MediaDescription* CSdp::BuildMediaLine(CSdpMedia* media, SessionDescription* description, const std::string& formats)
{
    MediaDescription* line = description->createMediaDescription();
    if (line == nullptr) {
        SdpLogError("CSdp::BuildSessionDescription: createMediaDescription fails\n");
        return nullptr;
    }
    line->setMedia(media->m_mediaType.GetText());
    line->setPort(static_cast<uint16_t>(media->m_port));
    line->setProtocol(SubStr(media->m_transport.GetText()));
    if (!AddBandwidths(*line, media->m_bandwidths))
        return nullptr;
    line->setFmt(formats.c_str());
    const char* address = media->m_connectionAddress.GetText();
    if (!IsBlank(address) && strcmp(address, m_connectionAddress.GetText()) != 0) {
        line->getConnection().setAddressType(kIPv4);
        line->getConnection().setAddress(address);
    }
    SetDirection(*line, media->m_direction);
    return line;
}

int CSdp::BuildAudioMedia(CSdpMedia* media, SessionDescription* description)
{
    const std::vector<sLMAudioFormat>& formats = media->m_audioFormats;
    const CSdpG729Filter filter(m_mode, m_enableG729, formats);
    // A media line has a handful of formats: lists searched from the front
    // cost less than sets, whose every entry is an allocation.
    std::vector<std::string> taken;
    taken.reserve(formats.size());
    std::string list;
    for (const sLMAudioFormat& format : formats) {
        std::string payloadType = FieldText(format.szPayloadType);
        if (Contains(taken, payloadType) || !filter.Admits(format))
            continue;
        if (!list.empty())
            list += ' ';
        list += payloadType;
        taken.push_back(std::move(payloadType));
    }
    MediaDescription* line = BuildMediaLine(media, description, list);
    if (line == nullptr)
        return 0;

    std::vector<std::string> rtpmaps; // values already added
    std::vector<std::string> fmtps;
    for (const sLMAudioFormat& format : formats) {
        const std::string name = FieldText(format.szEncodingName);
        if (!filter.Admits(format) || IsBlank(name.c_str()))
            continue;
        const std::string payloadType = FieldText(format.szPayloadType);
        std::string rtpmap = RtpmapValue(payloadType, name, format.nClockRate);
        // A channel count goes with a clock rate only: "0 PCMU/8000/1".
        if (format.nClockRate > 0 && format.nChannels > 0)
            rtpmap += '/' + std::to_string(format.nChannels);
        if (!Contains(rtpmaps, rtpmap)) {
            line->addAttribute("rtpmap", rtpmap.c_str());
            rtpmaps.push_back(std::move(rtpmap));
        }
        if (format.nParamCount > 0) {
            std::string fmtp = FmtpValue(payloadType.c_str(), format);
            if (!Contains(fmtps, fmtp)) {
                line->addAttribute("fmtp", fmtp.c_str());
                fmtps.push_back(std::move(fmtp));
            }
        }
    }

    if (m_mode == kSdpModeOffer) {
        line->addAttribute("maxptime", "60");
    } else if (m_mode == kSdpModeAnswer) {
        if (media->m_packetTime == 0)
            media->m_packetTime = kDefaultPacketTime;
        line->setPtime(media->m_packetTime);
    }
    if (m_mode == kSdpModeOffer && media->m_negotiation != 0)
        BuildTCapAttrs(media, line);
    BuildCryptoAttr(media, line);
    BuildCfgAttrs(media, line);
    return 1;
}

int CSdp::BuildVideoMedia(CSdpMedia* media, SessionDescription* description)
{
    const std::vector<sLMVideoFormat>& formats = media->m_videoFormats;
    std::string list;
    for (const sLMVideoFormat& format : formats)
        list += (list.empty() ? "" : " ") + FieldText(format.szPayloadType);
    MediaDescription* line = BuildMediaLine(media, description, list);
    if (line == nullptr)
        return 0;
    for (auto format = formats.rbegin(); format != formats.rend(); ++format) {
        const std::string name = FieldText(format->szEncodingName);
        if (IsBlank(name.c_str()))
            continue;
        const std::string payloadType = FieldText(format->szPayloadType);
        line->addAttribute("rtpmap", RtpmapValue(payloadType, name, format->nClockRate).c_str());
        if (format->nParamCount > 0)
            line->addAttribute("fmtp", FmtpValue(payloadType.c_str(), *format).c_str());
    }
    return 1;
}

int CSdp::BuildOtherMedia(CSdpMedia* media, SessionDescription* description)
{
    std::string list;
    for (const sLMOtherFormat& format : media->m_otherFormats)
        list += (list.empty() ? "" : " ") + FieldText(format.szFormat);
    return BuildMediaLine(media, description, list) != nullptr ? 1 : 0;
}

} // namespace ZHSIP
