/*
 * Builds OpenLogicalChannel structures for fast start and reads received ones. A builder fills a
 * value tree, encodes it through Append and collects the bytes in m_output, whose size also
 * supplies the audio channel numbers. A reader decodes one element and keeps its tree until the
 * next decode or its destruction; the address and payload queries walk that tree. The station's
 * own addresses come from two file-wide templates, audio and video, which have to be set before
 * the structures that name them are built.
 */
#include "manager/h323/h245/LogicalChannel.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/AudioCallInfo.h"
#include "manager/h323/H323MediaHelper.h"
#include "manager/h323/h245/SrtpCoding.h"

#include <arpa/inet.h>
#include <string>

namespace H245 {

namespace {

constexpr const char* kLcH245Module = "MULTIMEDIA-SYSTEM-CONTROL";
constexpr int kLcVideoSessionCount = 10;

// Shared by all callers in the process and kept between 0 and 9.
int s_lcVideoSessionCounter = 0;

struct SLcTemplates {
    uint8_t network[4] = {};
    uint16_t rtpPort = 0;
};
SLcTemplates s_lcTemplates;
SLcTemplates s_lcVideoTemplates;

// The port is a separate argument because RTP and RTCP share the template's address but not its
// port. Without a fourth argument the audio template is used, so video callers must pass theirs.
void LcSetTransport(asn1per::Value& address, uint16_t port, const SLcTemplates& templates = s_lcTemplates)
{
    asn1per::Value& ip = address.Select("unicastAddress").Select("iPAddress");
    ip.Set("network").octets.assign(templates.network, templates.network + 4);
    ip.Set("tsapIdentifier").number = port;
}

void LcFillTemplates(SLcTemplates& templates, uint32_t address, uint16_t rtpPort)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    for (int i = 0; i < 4; ++i)
        templates.network[i] = bytes[i];
    templates.rtpPort = rtpPort;
}

uint32_t LcNetworkOrder(const std::vector<uint8_t>& octets)
{
    uint32_t address = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&address);
    // Fewer than four octets leave the remaining bytes at zero, and octets beyond the fourth are
    // ignored.
    for (size_t i = 0; i < 4 && i < octets.size(); ++i)
        bytes[i] = octets[i];
    return address;
}

} // namespace

void SetMediaTemplates(uint32_t address, uint16_t rtpPort)
{
    // The template is read while a structure is being built, so structures already encoded keep
    // the earlier address.
    LcFillTemplates(s_lcTemplates, address, rtpPort);
}

void SetVideoMediaTemplates(uint32_t address, uint16_t rtpPort)
{
    LcFillTemplates(s_lcVideoTemplates, address, rtpPort);
}

CLogicalChannel::CLogicalChannel(QxASN1Context& coding) : m_coding(coding) {}

// The session id alone decides the type: 12 makes a video session, 1 an audio one. The capacity is
// a reservation and does not limit how many structures can be appended.
CLogicalChannel::CLogicalChannel(QxASN1Context& coding, uint16_t sessionId, int capacity)
    : m_coding(coding), m_capacity(capacity), m_sessionId(sessionId),
      m_sessionType(IsVideoSessionId(sessionId) ? kVideoSession : kAudioSession)
{
    // A negative capacity is taken as 0, since the cast to size_t would turn it into an enormous
    // reservation.
    m_output.reserve(static_cast<size_t>(capacity > 0 ? capacity : 0));
}

CLogicalChannel::~CLogicalChannel()
{
    // The decoder allocated the tree through the coding context, so it is released through the
    // same context, which must still exist at this point.
    if (m_decoded)
        QxASN1FreePDU(&m_coding, m_decoded);
}

void CLogicalChannel::Reserve(int n)
{
    if (m_capacity >= n)
        return;
    // Clearing also restarts the audio numbering at 1, because those numbers are derived from the
    // output's size.
    m_output.clear();
    m_output.reserve(static_cast<size_t>(n));
    m_capacity = n;
}

uint16_t CLogicalChannel::GetNextVideoSessionId()
{
    // The id is computed before the counter moves: counter 0 gives 2 and 9 gives 92, after which
    // the counter wraps and the next call gives 2 again.
    const int id = 10 * s_lcVideoSessionCounter + 2;
    if (++s_lcVideoSessionCounter >= kLcVideoSessionCount)
        s_lcVideoSessionCounter = 0;
    return static_cast<uint16_t>(id);
}

int CLogicalChannel::IsVideoSessionId(uint32_t sessionId)
{
    // The range is wider than what GetNextVideoSessionId hands out: 102 to 192 also count as video
    // when they end in 2. 202 is past the limit and 11 has the wrong last digit.
    return sessionId >= 2 && sessionId <= 192 && sessionId % 10 == 2 ? 1 : 0;
}

int CLogicalChannel::BuildOLC(ICallInfo& info)
{
    // Video call information passes without an error but builds nothing here; video structures
    // come from BuildVideoOLCs. The result does not report failures, so the outcome has to be read
    // from Output().
    if (info.mediaKind == ICallInfo::kAudio)
        BuildAudioOLCs(info);
    else if (info.mediaKind != ICallInfo::kVideo)
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CLogicalChannel: BuildOLC: Unknown media type");
    return 0;
}

void CLogicalChannel::BuildAudioOLCs(ICallInfo& info)
{
    auto* audio = dynamic_cast<CAudioCallInfo*>(&info);
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CLogicalChannel:BuildAudioOLCs audio call null");
        return;
    }
    const Utils::CBaseMediaConnection* connection = audio->mediaSession.GetAudioConnection();
    if (!connection) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CLogicalChannel:BuildAudioOLCs audio connection null");
        return;
    }
    // The count is tested before index 0 is used, and an empty list ends the method with no
    // structures.
    const Utils::CCapabilityCfg* configuration = connection->rxCapabilities.GetCapabilityCfgCount() > 0
                                                     ? connection->rxCapabilities.GetCapabilityCfgAt(0)
                                                     : nullptr;
    if (!configuration)
        return;
    // The crypto parameters form the outer loop, so all rows for the first one precede those for
    // the second. Two parameters and three permitted rows give six pairs, numbered 1 to 12 if the
    // output starts empty and no encoding fails. An empty parameter list gives no structures at
    // all; plain audio needs an entry with suite none.
    for (unsigned c = 0; c < configuration->cryptoParams.GetCount(); ++c) {
        const Utils::CCryptoParam crypto = *configuration->cryptoParams.GetAt(static_cast<int>(c));
        // The result of each pair is not tested: a pair that fails is left out and the loop goes
        // on with the next row.
        for (const SAudioCapabilityRow& row : AudioCapabilityTable().Rows())
            if (row.minBandwidthLevel <= audio->bandwidthLevel)
                BuildAudioOLC(info, row, crypto);
    }
}

bool CLogicalChannel::BuildAudioOLC(ICallInfo& info, const SAudioCapabilityRow& row,
                                    const Utils::CCryptoParam& crypto)
{
    auto* audio = dynamic_cast<CAudioCallInfo*>(&info);
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: BuildAudioOLC: pAudioCallInfo null pointer.");
        return false;
    }
    asn1per::Value forward = m_coding.world.Make(kLcH245Module, "OpenLogicalChannel");
    // Numbering follows the output: an empty one gives this structure 1 and its reverse partner 2,
    // and the next pair gets 3 and 4.
    forward.Set("forwardLogicalChannelNumber").number = static_cast<int64_t>(m_output.size()) + 1;
    asn1per::Value& forwardParameters = forward.Set("forwardLogicalChannelParameters");
    // The forward structure describes what the station would send, hence receive is false. It
    // names no media address, because the receiving side is the one to supply it.
    buildChannelCapability(forwardParameters.Set("dataType"), row, false, crypto);
    forwardParameters.Set("multiplexParameters")
        .Select("h2250LogicalChannelParameters")
        .Set("sessionID")
        .number = m_sessionId;
    if (!Append(forward, "ERROR: H245: buildOLC: QxASN1EncodePDU failed for forward OLC."))
        return false;

    asn1per::Value reverse = m_coding.world.Make(kLcH245Module, "OpenLogicalChannel");
    reverse.Set("forwardLogicalChannelNumber").number = static_cast<int64_t>(m_output.size()) + 1;
    asn1per::Value& nullForward = reverse.Set("forwardLogicalChannelParameters");
    // nullData with no multiplex parameters marks the forward direction as unused, so this
    // structure offers the reverse channel alone.
    nullForward.Set("dataType").Select("nullData");
    nullForward.Set("multiplexParameters").Select("none");
    asn1per::Value& reverseParameters = reverse.Set("reverseLogicalChannelParameters");
    buildChannelCapability(reverseParameters.Set("dataType"), row, true, crypto);
    asn1per::Value& h2250 = reverseParameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = m_sessionId;
    // This is where the station wants to receive: with a template port of 5004, RTP goes to 5004
    // and RTCP to 5005.
    LcSetTransport(h2250.Set("mediaChannel"), s_lcTemplates.rtpPort);
    h2250.Set("mediaGuaranteedDelivery").number = 0;
    LcSetTransport(h2250.Set("mediaControlChannel"), static_cast<uint16_t>(s_lcTemplates.rtpPort + 1));
    h2250.Set("mediaControlGuaranteedDelivery").number = 0;
    h2250.Set("silenceSuppression").number = audio->silenceSuppression ? 1 : 0;
    if (!Append(reverse, "ERROR: H245: buildOLC: QxASN1EncodePDU failed for reverse OLC.")) {
        // Taking the forward structure out keeps the output in whole pairs and gives its number
        // back: if the pair 5 and 6 fails here, the next pair starts at 5 again.
        m_output.pop_back();
        return false;
    }
    return true;
}

void CLogicalChannel::buildChannelCapability(asn1per::Value& dataType, const SAudioCapabilityRow& row, bool receive,
                                             const Utils::CCryptoParam& crypto)
{
    // Without encryption the audio capability sits directly in dataType. The SRTP branch below
    // places the same capability one level deeper, under mediaType, beside the encryption
    // capability.
    if (crypto.suite == Utils::SRTP_SUITE_NONE) {
        CAudioCapabilityTable::Fill(row, receive, dataType.Select("audioData"));
        return;
    }
    if (crypto.suite != Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 &&
        crypto.suite != Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGNAL,
            L"CH245AnnexLAudio::buildChannelCapability: Unrecognized encryption algorithm (%d) specified.",
            crypto.suite);
        return;
    }
    asn1per::Value& media = dataType.Select("h235Media");
    asn1per::Value& generic =
        media.Set("encryptionAuthenticationAndIntegrity").Set("genericH235SecurityCapability");
    generic.Set("capabilityIdentifier").Select("standard").arcs = kSrtpCapabilityOid;
    std::vector<uint8_t> raw;
    std::string error;
    if (EncodeSrtpCryptoCapability(crypto, raw, error) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "buildCryptoCapability: ossEncode error: '%s'", error.c_str());
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CLogicalChannel: buildCryptoCapability failed: Failed to Encode "
                               L"CryptoCapability");
        raw.clear();
    }
    generic.Set("nonCollapsingRaw").octets = std::move(raw);
    CAudioCapabilityTable::Fill(row, receive, media.Set("mediaType").Select("audioData"));
}

bool CLogicalChannel::BuildAudioNullOLCs()
{
    asn1per::Value forward = m_coding.world.Make(kLcH245Module, "OpenLogicalChannel");
    forward.Set("forwardLogicalChannelNumber").number = static_cast<int64_t>(m_output.size()) + 1;
    asn1per::Value& forwardParameters = forward.Set("forwardLogicalChannelParameters");
    forwardParameters.Set("dataType").Select("nullData");
    forwardParameters.Set("multiplexParameters").Select("none");
    if (!Append(forward, "ERROR: H245: buildOLC: QxASN1EncodePDU failed for forward OLC."))
        return false;

    // The copy already has nullData and no multiplex parameters in its forward part, so just the
    // number and the reverse part are set. It is numbered after the first Append, when the output
    // has grown by one.
    asn1per::Value reverse = forward;
    reverse.Set("forwardLogicalChannelNumber").number = static_cast<int64_t>(m_output.size()) + 1;
    reverse.Set("reverseLogicalChannelParameters").Set("dataType").Select("nullData");
    if (!Append(reverse, "ERROR: H245: buildOLC: QxASN1EncodePDU failed for reverse OLC.")) {
        m_output.pop_back();
        return false;
    }
    return true;
}

bool CLogicalChannel::BuildVideoNullOLC(uint16_t channel)
{
    asn1per::Value olc = m_coding.world.Make(kLcH245Module, "OpenLogicalChannel");
    // The number comes from the caller and not from the output's size, since it has to name the
    // channel being closed or refused.
    olc.Set("forwardLogicalChannelNumber").number = channel;
    asn1per::Value& parameters = olc.Set("forwardLogicalChannelParameters");
    parameters.Set("dataType").Select("nullData");
    // The H.225.0 parameters are kept even for nullData because they carry the session id.
    // DecodeFastStartElement, for one, finds the id nowhere else and would fall back to 0.
    parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters").Set("sessionID").number = m_sessionId;
    return Append(olc, "ERROR: H245: buildVideoNullOLC: QxASN1EncodePDU failed for forward OLC.");
}

// Exactly one structure is added on success. Both failure paths, a format without a capability and
// a failed encoding, return false with the output unchanged, though m_channelNumber has been set
// by then.
bool CLogicalChannel::BuildVideoOLCs(const Utils::CVideoFormat& format, uint16_t channel, bool withoutMediaChannel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CLogicalChannel: BuildVideoOLCs().");
    m_channelNumber = channel;
    asn1per::Value olc = m_coding.world.Make(kLcH245Module, "OpenLogicalChannel");
    olc.Set("forwardLogicalChannelNumber").number = channel;
    asn1per::Value& parameters = olc.Set("forwardLogicalChannelParameters");
    if (!BuildVideoCapability(format, parameters.Set("dataType").Select("videoData"))) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: BuildVideoOLCs: no video capability for codec %d",
                               format.codecId);
        return false;
    }
    asn1per::Value& h2250 = parameters.Set("multiplexParameters").Select("h2250LogicalChannelParameters");
    h2250.Set("sessionID").number = m_sessionId;
    // The RTCP address is written in every case, while the RTP address further down depends on
    // withoutMediaChannel. The video template is passed explicitly to avoid the audio default.
    LcSetTransport(h2250.Set("mediaControlChannel"), static_cast<uint16_t>(s_lcVideoTemplates.rtpPort + 1),
                   s_lcVideoTemplates);
    const int32_t codec = format.codecId;
    // H.264 announces its payload type as a dynamic one, and the H.263 codecs describe their
    // packetization as well. Other codecs skip both branches and go out with no payload type.
    if (codec == Utils::ENGINE_CODEC_H264) {
        h2250.Set("dynamicRTPPayloadType").number = format.payloadType;
    } else if (codec == Utils::ENGINE_CODEC_H263 || codec == Utils::ENGINE_CODEC_H263_1998 ||
               codec == Utils::ENGINE_CODEC_H263_2000) {
        if (const auto* h263 = dynamic_cast<const Utils::CH263Format*>(&format)) {
            asn1per::Value& payload = h2250.Set("mediaPacketization").Select("rtpPayloadType");
            // The RFC 2429 bit wins: a format with both packing bits set is announced as 2429, and
            // one with neither as 2190.
            payload.Set("payloadDescriptor").Select("rfc-number").number =
                (h263->rtpPacking & Utils::CH263Format::PACKING_RFC_2429) != 0 ? 2429 : 2190;
            payload.Set("payloadType").number = format.payloadType;
            // H.263-1998 repeats its payload type as the dynamic one; the other two H.263 codecs
            // carry it in the packetization alone.
            if (codec == Utils::ENGINE_CODEC_H263_1998)
                h2250.Set("dynamicRTPPayloadType").number = format.payloadType;
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: BuildVideoOLCs: h263Format = NULL");
        }
    }
    if (!withoutMediaChannel)
        LcSetTransport(h2250.Set("mediaChannel"), s_lcVideoTemplates.rtpPort, s_lcVideoTemplates);
    return Append(olc, "ERROR: H245: BuildVideoOLCs: QxASN1EncodePDU failed for forward OLC.");
}

// The decoded structure overrides what the format held before. With nothing decoded, or without
// H.225.0 parameters, the format stays untouched, codec name included, and the result is still
// true.
bool CLogicalChannel::SetRTPPayloadInfo(Utils::CVideoFormat& format) const
{
    if (!m_decoded)
        return true;
    const asn1per::Value& h2250 = m_decoded->At("forwardLogicalChannelParameters").At("multiplexParameters");
    if (h2250.Chosen() != "h2250LogicalChannelParameters")
        return true;
    const asn1per::Value& parameters = h2250.Alternative();
    if (parameters.Has("dynamicRTPPayloadType"))
        format.payloadType = static_cast<int32_t>(parameters.At("dynamicRTPPayloadType").number);
    // This is read after the dynamic payload type and so takes precedence: a dynamic 96 followed
    // by a packetization payload type of 34 leaves 34.
    if (parameters.Has("mediaPacketization") && parameters.At("mediaPacketization").Chosen() == "rtpPayloadType") {
        const asn1per::Value& payload = parameters.At("mediaPacketization").Alternative();
        if (payload.Has("payloadType"))
            format.payloadType = static_cast<int32_t>(payload.At("payloadType").number);
        auto* h263 = dynamic_cast<Utils::CH263Format*>(&format);
        const asn1per::Value& descriptor = payload.At("payloadDescriptor");
        // The packing is taken over for H.263 formats alone; for other formats the payload type
        // read above is the one thing used from here.
        if (h263 && descriptor.Chosen() == "rfc-number") {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CLogicalChannel: SetRTPPayloadInfo: ");
            if (descriptor.Alternative().number == 2429) {
                h263->codecId = Utils::ENGINE_CODEC_H263_1998;
                h263->rtpPacking = Utils::CH263Format::PACKING_RFC_2429;
            } else if (descriptor.Alternative().number == 2190) {
                h263->codecId = Utils::ENGINE_CODEC_H263;
                h263->rtpPacking = Utils::CH263Format::PACKING_RFC_2190;
            } else {
                Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CLogicalChannel::SetRTPPayloadInfo "
                                                              L"unrecognised payload type - trying RFC 2190");
                // An unknown RFC number falls back to RFC 2190 packing but leaves codecId as the
                // format had it, unlike the two known cases.
                h263->rtpPacking = Utils::CH263Format::PACKING_RFC_2190;
            }
        }
    }
    // This has to come last, since the branches above may have changed codecId and the name would
    // otherwise belong to the previous codec.
    format.UpdateCodecName();
    return true;
}

// The output grows only when encoding succeeds. The audio numbering and the pop_back after a
// failed reverse structure both rely on this.
bool CLogicalChannel::Append(const asn1per::Value& olc, const char* failure)
{
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    const QxStatus status = QxASN1EncodePDU(&m_coding, &olc, &buffer, &length);
    if (status != 0 || !buffer) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "%s", failure);
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "H245: encoding status 0x%x: %s", static_cast<unsigned>(status),
                               m_coding.world.ErrorText().c_str());
        return false;
    }
    // The bytes are copied first because the encoder's buffer belongs to the coding context and is
    // given back on the next line.
    m_output.emplace_back(buffer, buffer + length);
    QxASN1FreeBuf(&m_coding, buffer);
    return true;
}

int CLogicalChannel::DecodeFastStartElement(const uint8_t* data, uint32_t length)
{
    // The session id is reset before decoding, so a failed decode leaves 0. The channel number and
    // session type are written on success alone and should be read only after a result of 0.
    m_sessionId = 0;
    if (m_decoded) {
        // The previous tree is freed before the decoder overwrites the pointer, which would leak
        // it. References obtained through Decoded() end here.
        QxASN1FreePDU(&m_coding, m_decoded);
        m_decoded = nullptr;
    }
    const uint8_t* cursor = data;
    uint32_t left = length;
    if (QxASN1DecodePDU(&m_coding, &m_decoded, &cursor, &left) != 0 || !m_decoded) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245: processFastStart: Failed to decode fastStart PDU");
        m_decoded = nullptr;
        return 6;
    }
    const asn1per::Value& multiplex = m_decoded->At("forwardLogicalChannelParameters").At("multiplexParameters");
    // An element with other multiplex parameters keeps session id 0, which the next step classes
    // as audio.
    if (multiplex.Chosen() == "h2250LogicalChannelParameters")
        m_sessionId = static_cast<uint16_t>(multiplex.Alternative().At("sessionID").number);
    m_sessionType = IsVideoSessionId(m_sessionId) ? kVideoSession : kAudioSession;
    m_channelNumber = static_cast<uint16_t>(m_decoded->At("forwardLogicalChannelNumber").number);
    return 0;
}

// Both outputs are zeroed before the first check, so a caller that ignores the result sees address
// 0 and port 0, not leftovers from an earlier call.
bool CLogicalChannel::GetForwardTransport(const char* channel, uint32_t& address, uint16_t& port) const
{
    address = 0;
    port = 0;
    if (!m_decoded)
        return false;
    const asn1per::Value& multiplex = m_decoded->At("forwardLogicalChannelParameters").At("multiplexParameters");
    // The address fields are optional, so presence is checked with Has before At is used.
    if (multiplex.Chosen() != "h2250LogicalChannelParameters" || !multiplex.Alternative().Has(channel))
        return false;
    const asn1per::Value& transport = multiplex.Alternative().At(channel);
    // Only a unicast IPv4 address is accepted; multicast and IPv6 addresses give false with the
    // outputs still zero.
    if (transport.Chosen() != "unicastAddress" || transport.Alternative().Chosen() != "iPAddress")
        return false;
    const asn1per::Value& ip = transport.Alternative().Alternative();
    address = LcNetworkOrder(ip.At("network").octets);
    port = static_cast<uint16_t>(ip.At("tsapIdentifier").number);
    return true;
}

bool CLogicalChannel::GetRTCPInfo(uint32_t& address, uint16_t& port) const
{
    if (!GetForwardTransport("mediaControlChannel", address, port))
        return false;
    char text[INET_ADDRSTRLEN] = {};
    // inet_ntop expects network order, which LcNetworkOrder has preserved, so the address is not
    // converted here.
    inet_ntop(AF_INET, &address, text, sizeof text);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "RTCP Info %s:%d", text, port);
    return true;
}

bool CLogicalChannel::GetRTPInfo(uint32_t& address, uint16_t& port) const
{
    return GetForwardTransport("mediaChannel", address, port);
}

} // namespace H245
