#pragma once
// The user agent's SDP model.
//
// A session description is kept as a CSdp: the session fields and a list of
// media descriptions (CSdpMedia). The layers above fill and read media
// descriptions through the interface record sLMMediaConnection; CSdp turns
// them into the SIP stack's SessionDescription when a message is built, and
// the stack's parsed description back into media records when one arrives.
// The stack renders and reads the text itself.
//
// The records below are the interface's: their text fields have fixed
// widths (zero-terminated, so one character less of text) and a copy of a
// record never shares anything with its source. Format arrays and key lists
// belong to the record that holds them.
#include "core/base/StringW.h"
#include "sipua/sdp/OwnedList.h"
#include "sipua/support/Str.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com {
namespace qelto {
namespace sip {
class MediaDescription;
class SessionDescription;
} // namespace sip
} // namespace qelto
} // namespace com

namespace ZHSIP {

// Direction codes, in media records and interface records alike.
constexpr int32_t kDirectionUnset = 0;
constexpr int32_t kDirectionSendOnly = 401;
constexpr int32_t kDirectionRecvOnly = 402;
constexpr int32_t kDirectionSendRecv = 403; // the default: written as no attribute
constexpr int32_t kDirectionInactive = 404;
constexpr int32_t kDirectionSendRecvStated = 405; // written as "sendrecv"; never parsed

// Offer/answer mode of a build or parse.
constexpr int32_t kSdpModeNone = 0;
constexpr int32_t kSdpModeOffer = 1;
constexpr int32_t kSdpModeAnswer = 2;

// Connection address types.
constexpr int32_t kAddressTypeNone = 0;
constexpr int32_t kAddressTypeIPv4 = 1;
constexpr int32_t kAddressTypeIPv6 = 2;
constexpr int32_t kAddressTypeHostName = 3;

// Session parameter flags of a crypto attribute.
constexpr uint32_t kCryptoUnencryptedSrtp = 1;
constexpr uint32_t kCryptoUnencryptedSrtcp = 2;
constexpr uint32_t kCryptoUnauthenticatedSrtp = 4;

// FEC order of a crypto attribute.
constexpr int32_t kFecOrderNone = 0;
constexpr int32_t kFecOrderFecSrtp = 1;
constexpr int32_t kFecOrderSrtpFec = 2;

// Widths of the records' text fields, terminator included.
constexpr int kPayloadTypeSize = 16;
constexpr int kNameSize = 32;
constexpr int kMediaTypeSize = 16;
constexpr int kTransportSize = 16;
constexpr int kConnectionAddressSize = 64;
constexpr int kKeySaltSize = 30; // 16-byte master key, then 14-byte salt

// One "a=fmtp:" parameter; the value is empty for a flag parameter.
struct sLMFormatParam {
    char szFormatName[kNameSize] = {};
    char szFormatValue[kNameSize] = {};
};

// The parameter array that audio and video formats own.
struct sLMFormatParamSet {
    sLMFormatParamSet() = default;
    sLMFormatParamSet(const sLMFormatParamSet& other);
    sLMFormatParamSet& operator=(const sLMFormatParamSet& other);
    ~sLMFormatParamSet();

    // Replaces the parameters with `count` cleared ones (none for 0 or less).
    void ResetParams(int32_t count);

    int32_t nParamCount = 0;
    sLMFormatParam* pParams = nullptr;
};

// One audio format of an "m=audio" line.
struct sLMAudioFormat : sLMFormatParamSet {
    char szPayloadType[kPayloadTypeSize] = {};
    char szEncodingName[kNameSize] = {};
    int32_t nClockRate = 0;     // Hz; 0 = none
    int32_t nFrameDuration = 0; // milliseconds of one codec frame
    int32_t nPacketTime = 0;    // milliseconds of audio in one packet
    int32_t nChannels = 0;      // 0 = not stated
};

// One video format of an "m=video" line.
struct sLMVideoFormat : sLMFormatParamSet {
    char szPayloadType[kPayloadTypeSize] = {};
    char szEncodingName[kNameSize] = {};
    int32_t nClockRate = 0;
};

// One format of any other media type: the "m=" line's token.
struct sLMOtherFormat {
    char szFormat[kNameSize] = {};
};

// One key parameter of a crypto attribute.
struct sLMKeyParam {
    char szMethod[kNameSize] = {}; // "inline", or empty for another method
    uint8_t keySalt[kKeySaltSize] = {};
    char szLifetime[kNameSize] = {}; // as received or given ("2^31"); empty = none
    int32_t nMkiLength = 0;          // bytes
    char szMkiValue[kNameSize] = {}; // decimal; empty = no MKI
};

// One SDP security description ("a=crypto:", or the crypto attribute an
// "a=acap:" carries).
struct sLMCryptoAttribute {
    sLMCryptoAttribute() = default;
    sLMCryptoAttribute(const sLMCryptoAttribute& other);
    sLMCryptoAttribute& operator=(const sLMCryptoAttribute& other);
    ~sLMCryptoAttribute();

    int32_t nTag = 0; // 1 or more in a valid record
    char szSuite[kNameSize] = {};
    int32_t nKdr = -1;          // -1 = not stated
    uint32_t nSessionFlags = 0; // kCrypto* bits
    int32_t nFecOrder = kFecOrderNone;
    int32_t nWsh = 0;                  // 0 = not stated
    sLMKeyParam* pFecKey = nullptr;    // owned; null = none
    COwnedList<sLMKeyParam> keyParams; // master keys, in order
    int32_t nCapabilityId = 0;         // the carrying "acap" number; 0 = plain crypto
};

// One transport capability ("a=tcap:"); id 0 is the implicit one.
struct sLMTransportCap {
    int32_t nId = 0;
    CStr transport;
};

// One capability configuration ("a=pcfg:" or "a=acfg:"); id 0 is the
// implicit one, whose attribute ids are crypto attribute positions.
struct sLMCapConfig {
    int32_t nId = 0;
    int32_t nTransportCapId = 0; // 0 = none given
    COwnedList<int32_t> attributeIds;
};

// The line manager's record of one media description. The format array is
// the caller's: the one pointer that matches the media type is used
// ("audio", "video", any other type). On reading formats, nFormatCount is
// the array's capacity on the way in and the number of formats on the way
// out. The lists own their elements.
//
// A record is never copied by value: a copy would share the caller's format
// array, and both holders would free it. Copies are made field by field
// with a new array by whoever knows how that array is held (CSdp::AddMedia
// and the CSdpMedia copies out here, the SIP adaptor's record copy).
struct sLMMediaConnection {
    sLMMediaConnection() = default;
    sLMMediaConnection(const sLMMediaConnection&) = delete;
    sLMMediaConnection& operator=(const sLMMediaConnection&) = delete;

    char szMediaType[kMediaTypeSize] = {};
    int32_t nAddressType = kAddressTypeNone;
    char szConnectionAddress[kConnectionAddressSize] = {};
    int32_t nPort = 0;
    int32_t nDirection = kDirectionUnset;
    char szTransport[kTransportSize] = {};
    int32_t nFormatCount = 0;
    sLMAudioFormat* pAudioFormats = nullptr;
    sLMVideoFormat* pVideoFormats = nullptr;
    sLMOtherFormat* pOtherFormats = nullptr;
    COwnedList<Utils::CStringW> bandwidths; // "AS:64"
    COwnedList<sLMCryptoAttribute> cryptoAttributes;
    COwnedList<sLMTransportCap> transportCaps;
    COwnedList<sLMCapConfig> capConfigs;
    uint8_t bNegotiation = 0; // 1: the stream takes part in capability negotiation
};

// One media description of a CSdp.
class CSdpMedia {
public:
    // An empty record, filled by a parse.
    CSdpMedia() = default;
    // A copy of the interface record's connection, formats and bandwidths;
    // for audio with formats also its security lists and negotiation flag.
    explicit CSdpMedia(const sLMMediaConnection& connection);
    CSdpMedia(const CSdpMedia&) = delete;
    CSdpMedia& operator=(const CSdpMedia&) = delete;

    // Copies out to an interface record; each returns 1, or 0 on failure.
    // Connection fields and bandwidths (bandwidths are appended); 0 when a
    // text does not fit the record's width.
    int GetConnectionParams(sLMMediaConnection* connection) const;
    // The formats into the caller's array; 0 with the needed count in
    // nFormatCount when the array is too small.
    int GetFormats(sLMMediaConnection* connection) const;
    // The security lists (audio only), appended in SDP order, and the
    // negotiation flag.
    int GetSecurityParams(sLMMediaConnection* connection) const;

    bool IsAudio() const;
    bool IsVideo() const;
    // The number of formats of the array that the media type uses.
    int32_t GetFormatCount() const;

    CStr m_mediaType; // "audio", "video", "application", ...
    CStr m_connectionAddress;
    int32_t m_addressType = kAddressTypeNone;
    int32_t m_port = 0; // 0 = rejected or disabled
    int32_t m_direction = kDirectionUnset;
    CStr m_transport; // "RTP/AVP", "RTP/SAVP", ...
    // Exactly one array is used, chosen by the media type.
    std::vector<sLMAudioFormat> m_audioFormats;
    std::vector<sLMVideoFormat> m_videoFormats;
    std::vector<sLMOtherFormat> m_otherFormats;
    int32_t m_mode = kSdpModeNone; // the owning CSdp's mode at parse time
    int32_t m_packetTime = 0;      // milliseconds of the ptime attribute
    COwnedList<Utils::CStringW> m_bandwidths;
    // Parsed security lists hold the attributes from the last SDP line to
    // the first; GetSecurityParams turns them back into SDP order.
    COwnedList<sLMCryptoAttribute> m_cryptoAttributes;
    COwnedList<sLMTransportCap> m_transportCaps;
    COwnedList<sLMCapConfig> m_capConfigs;
    uint8_t m_negotiation = 0;
};

// One session description: the local offer or answer, or a received one.
// The line set sets the fields directly.
class CSdp {
public:
    // Empty, cleared, mode none.
    CSdp();
    ~CSdp();
    CSdp(const CSdp&) = delete;
    CSdp& operator=(const CSdp&) = delete;

    // Empties the texts, destroys every media record and session bandwidth;
    // network type "IN", session id "1", version 1, address type none. The
    // mode stays.
    void Clear();
    // Clear, then the four texts; mode none.
    void Init(const char* originUser, const char* originAddress, const char* sessionName,
              const char* connectionAddress);
    // Appends a copy of the record: 1, or 0 for null.
    int AddMedia(const sLMMediaConnection* connection);
    // Replaces the session bandwidths with copies of the list's texts.
    void SetBandwidths(const COwnedList<Utils::CStringW>& bandwidths);
    void SetNegotiationMode(int32_t mode) { m_mode = mode; }
    int32_t GetNegotiationMode() const { return m_mode; }
    bool IsIPv6() const { return m_addressType == kAddressTypeIPv6; }

    // The media record at the zero-based index, or null.
    CSdpMedia* GetMedia(int32_t index);
    // All media records for a null or blank type, else those of exactly it.
    int32_t GetMediaCount(const char* mediaType);
    // The first audio media record, or null.
    CSdpMedia* GetFirstAudioMedia();
    // The media types in order joined by ","; with the counts flag each is
    // followed by ":" and its format count ("audio:3,video:2").
    void GetMediaTypeList(CStr& output, bool withFormatCounts);

    // Fills the stack's description of the message being built: 1, or 0
    // when the stack cannot create a bandwidth or time field.
    int BuildSessionDescription(com::qelto::sip::SessionDescription* description);
    // Reads a received description into this (cleared) object: 1, or 0 for
    // null. Media descriptions that break a rule are left out.
    int ParseSessionDescription(com::qelto::sip::SessionDescription* description);
    // Fills one media record from the stack's media description: 1 when the
    // media is acceptable.
    int ParseMediaFromSDP(com::qelto::sip::MediaDescription* description, CSdpMedia* media);

    // Steps of the media parse. Each returns 1 on success and 0 on failure.
    // The "m=" formats as entries of the media's array.
    int ParseMediaFormats(const char* payloadTypes, CSdpMedia* media);
    // The static defaults of an audio payload type.
    int SetAudioFormatID(const char* payloadType, sLMAudioFormat* format);
    // An rtpmap text: "pt name/rate[/channels]".
    int ParseFormatSpecs(const char* rtpmap, CSdpMedia* media);
    // An fmtp text: "pt parameters".
    int ParseFmtpSpecs(const char* fmtp, CSdpMedia* media);
    int ParseAudioFmtpSpecs(const char* payloadType, const char* parameters, CSdpMedia* media);
    int ParseVideoFmtpSpecs(const char* payloadType, const char* parameters, CSdpMedia* media);

    // Security and capability negotiation of a media description: calls
    // into SdpSecurity (SdpSecurity.h) with this session's mode. The audio
    // build calls the builders; the media parse reads the security
    // attributes and checks secure streams through SdpSecurity directly.
    // Builders: 1, or 0 when the stack cannot create an attribute.
    int BuildTCapAttrs(CSdpMedia* media, com::qelto::sip::MediaDescription* description);
    int BuildCryptoAttr(CSdpMedia* media, com::qelto::sip::MediaDescription* description);
    int BuildCfgAttrs(CSdpMedia* media, com::qelto::sip::MediaDescription* description);
    // One crypto attribute value, appended to the media's crypto list with
    // the capability id: 0, 1 on failure, 9 for a suite not supported.
    int ParseCryptoAttrs(const char* value, CSdpMedia* media, int32_t capabilityId);
    // One "tcap" value: 1, or 0 on failure.
    int ParseTCapAttrs(const char* value, CSdpMedia* media);
    // One "acap" value: 1, 0 on failure, 9 when the crypto suite it carries
    // is not supported.
    int ParseACapAttrs(const char* value, CSdpMedia* media);
    // One "pcfg" / the "acfg" value: 1, or 0 on failure.
    int ParsePCfgAttrs(const char* value, CSdpMedia* media);
    int ParseACfgAttrs(const char* value, CSdpMedia* media);
    // Whether some stream is secure audio (RTP/SAVP or such a transport
    // capability).
    bool HasSecureAudio();

    CStr m_originUser;
    CStr m_sessionName;
    CStr m_networkType;    // "IN"
    CStr m_sessionId;      // decimal text
    int32_t m_version = 1; // "o=" session version
    CStr m_originAddress;
    CStr m_connectionAddress;                 // session "c="; also the media's fallback
    int32_t m_addressType = kAddressTypeNone; // of a received session "c="
    COwnedList<Utils::CStringW> m_bandwidths; // "AS:64"
    COwnedList<CSdpMedia> m_media;            // in "m=" order
    int32_t m_mode = kSdpModeNone;
    // The configuration's EnableG729 value, set by the owner: 0 keeps G.729
    // out of offers.
    int32_t m_enableG729 = 0;

private:
    // The media line of a record: type, port, transport, bandwidths, the
    // given format list, its own connection when it differs from the
    // session's, and the direction. Null when the stack cannot create it.
    com::qelto::sip::MediaDescription*
    BuildMediaLine(CSdpMedia* media, com::qelto::sip::SessionDescription* description, const std::string& formats);
    int BuildAudioMedia(CSdpMedia* media, com::qelto::sip::SessionDescription* description);
    int BuildVideoMedia(CSdpMedia* media, com::qelto::sip::SessionDescription* description);
    int BuildOtherMedia(CSdpMedia* media, com::qelto::sip::SessionDescription* description);
    // The media parse's step for the rtpmap and fmtp data of the codecs: 1,
    // or 0 when the media fails.
    int ParseCodecs(com::qelto::sip::MediaDescription* description, CSdpMedia* media);
};

} // namespace ZHSIP
