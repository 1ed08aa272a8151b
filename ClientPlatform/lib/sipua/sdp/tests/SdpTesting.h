#pragma once
// Helpers of the SDP model's tests: interface records with their format
// arrays, and building a CSdp into text or reading text into a CSdp through
// the SIP stack's session description.
#include "sipua/sdp/Sdp.h"
#include "sipua/sdp/SdpFields.h"

#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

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

// The text the stack writes for the CSdp; empty when the build fails.
inline std::string Build(CSdp& sdp)
{
    com::qelto::sip::RStoreBase* store = com::qelto::sip::RStoreBase::Create(256);
    com::qelto::sip::SessionDescription* description = com::qelto::sip::SessionDescription::Create(store);
    std::string text;
    if (sdp.BuildSessionDescription(description) == 1)
        text = com::qelto::sip::writeText([&](com::qelto::sip::Builder& b) { description->Build(b); });
    store->Free();
    return text;
}

// Clears the CSdp, sets the mode and reads the text into it: the parse's
// result, or -1 when the stack does not read the text.
inline int Parse(CSdp& sdp, const std::string& text, int32_t mode = kSdpModeNone)
{
    com::qelto::sip::RStoreBase* store = com::qelto::sip::RStoreBase::Create(256);
    com::qelto::sip::SessionDescription* description = com::qelto::sip::SessionDescription::Create(store);
    com::qelto::sip::Parser parser(text.data(), static_cast<int32_t>(text.size()));
    int result = -1;
    if (description->Parse(parser, -1) == 1) {
        sdp.Clear();
        sdp.SetNegotiationMode(mode);
        result = sdp.ParseSessionDescription(description);
    }
    store->Free();
    return result;
}

// The session lines of a text in CR LF form, with "m=" and what follows.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

} // namespace SdpTesting
} // namespace ZHSIP
