#pragma once
// Helpers of the SDP library's tests: interface records with their format
// arrays, crypto records with a known key and key bytes as text, building a
// CSdp into text or reading text into a CSdp through the SIP stack's session
// description, and a media record's parsed lists in SDP order.
#include "sipua/sdp/Sdp.h"
#include "sipua/sdp/SdpFields.h"

#include "sip/testing/MessageText.h"
#include "sip/testing/SdpText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace SdpTesting {

using Params = std::vector<std::pair<std::string, std::string>>;

inline void SetParams(sLMFormatParamSet& format, const Params& params)
{
    format.ResetParams(static_cast<int32_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i) {
        CopyToField(format.pParams[i].szFormatName, params[i].first);
        CopyToField(format.pParams[i].szFormatValue, params[i].second);
    }
}

inline sLMAudioFormat Audio(const char* payloadType, const char* name, int32_t clockRate = 8000, int32_t channels = 0,
                            const Params& params = {})
{
    sLMAudioFormat format;
    CopyToField(format.szPayloadType, payloadType);
    CopyToField(format.szEncodingName, name);
    format.nClockRate = clockRate;
    format.nChannels = channels;
    SetParams(format, params);
    return format;
}

inline sLMVideoFormat Video(const char* payloadType, const char* name, int32_t clockRate = 90000,
                            const Params& params = {})
{
    sLMVideoFormat format;
    CopyToField(format.szPayloadType, payloadType);
    CopyToField(format.szEncodingName, name);
    format.nClockRate = clockRate;
    SetParams(format, params);
    return format;
}

// Key and salt 00 01 ... 1d (from `first` on), and the base64 text of the
// one from 0.
inline void FillKey(uint8_t (&keySalt)[kKeySaltSize], uint8_t first = 0)
{
    for (int i = 0; i < kKeySaltSize; ++i)
        keySalt[i] = static_cast<uint8_t>(first + i);
}
const std::string kKeyText = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd";

// The bytes in lower-case hexadecimal.
inline std::string Hex(const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += std::string{digits[bytes[i] >> 4], digits[bytes[i] & 15]};
    return text;
}

// A crypto record with one "inline" key of FillKey's bytes from `first`.
inline sLMCryptoAttribute* NewCrypto(int32_t tag, const char* suite = "AES_CM_128_HMAC_SHA1_80",
                                     int32_t capabilityId = 0, uint8_t first = 0)
{
    auto* crypto = new sLMCryptoAttribute;
    crypto->nTag = tag;
    CopyToField(crypto->szSuite, suite);
    crypto->nCapabilityId = capabilityId;
    auto* key = new sLMKeyParam;
    CopyToField(key->szMethod, "inline");
    FillKey(key->keySalt, first);
    crypto->keyParams.Append(key);
    return crypto;
}

// An interface record whose format array is the given vector (kept alive by
// the caller).
template <class Format>
void Fill(sLMMediaConnection& record, const char* type, int32_t port, const char* transport,
          std::vector<Format>& formats, const char* address = "")
{
    CopyToField(record.szMediaType, type);
    CopyToField(record.szTransport, transport);
    CopyToField(record.szConnectionAddress, address);
    record.nPort = port;
    record.nFormatCount = static_cast<int32_t>(formats.size());
    if constexpr (std::is_same_v<Format, sLMAudioFormat>)
        record.pAudioFormats = formats.data();
    else if constexpr (std::is_same_v<Format, sLMVideoFormat>)
        record.pVideoFormats = formats.data();
    else
        record.pOtherFormats = formats.data();
}

// Appends an audio record of port 4000 without formats to the CSdp.
inline CSdpMedia& AddAudio(CSdp& sdp, const char* transport)
{
    auto* media = new CSdpMedia;
    media->m_mediaType.Assign("audio");
    media->m_port = 4000;
    media->m_transport.Assign(transport);
    sdp.m_media.Append(media);
    return *media;
}

using com::qelto::sip::sdptext::Build;
using com::qelto::sip::sdptext::Parse;

// The session lines of a text in CR LF form, with "m=" and what follows.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The lines of the text that begin with the prefix, each with its CR LF.
inline std::string LinesStarting(const std::string& text, const std::string& prefix)
{
    std::string lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        const size_t next = end == std::string::npos ? text.size() : end + 2;
        if (text.compare(start, prefix.size(), prefix) == 0)
            lines += text.substr(start, next - start);
        start = next;
    }
    return lines;
}

// A list's entries from its last to its first: the SDP order of a parsed
// list, as the interface record receives it.
template <class T>
std::vector<T*> InSdpOrder(COwnedList<T>& list)
{
    std::vector<T*> entries;
    for (T* entry = list.First(); entry != nullptr; entry = list.Next())
        entries.insert(entries.begin(), entry);
    return entries;
}

inline std::vector<int32_t> Ids(COwnedList<int32_t>& list)
{
    std::vector<int32_t> ids;
    for (int32_t* id = list.First(); id != nullptr; id = list.Next())
        ids.push_back(*id);
    return ids;
}

} // namespace SdpTesting
} // namespace ZHSIP
