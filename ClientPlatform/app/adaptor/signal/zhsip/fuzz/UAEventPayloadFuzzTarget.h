#pragma once
// One input of the UA event handler's payload readers: the bytes are an
// event payload, read into the records of an incoming call, a call-control
// REFER and a registration response, and every value format inside it is
// read as the handler's operations read it (address lists, addresses, text
// and comma lists, display texts, media items, conference tokens). A broken
// rule aborts, so that the fuzzer and the test that replays inputs both stop
// on it.
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "sipua/events/LMEvents.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace UAEventPayloadFuzz {

// Payloads above this size are not tried: the user agent writes none so long.
constexpr size_t kMaxPayloadBytes = 64 * 1024;

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "UA event payload fuzz: %s\n", what);
        std::abort();
    }
}

inline void ReadBracedList(const char* value)
{
    std::vector<std::string> elements;
    CUAEventHandler::SplitBracedList(value, elements);
    size_t total = 0;
    for (const std::string& element : elements) {
        Check(!element.empty(), "an empty braced element was kept");
        total += element.size();
    }
    Check(total <= std::string(value).size(), "braced elements longer than their value");
}

inline void ReadMediaItems(const char* value)
{
    const int32_t count = CUAEventHandler::GetListCount(value);
    for (int32_t index = 0; index <= count; ++index) {
        std::string type;
        int32_t formats = 0;
        const bool read = CUAEventHandler::GetListEntry(value, index, type, formats);
        Check(!read || index < count, "a media item past the last one");
        Check(!read || (!type.empty() && type.size() < 64), "a media type outside its bounds");
    }
}

inline int RunInput(const uint8_t* data, size_t size)
{
    if (size > kMaxPayloadBytes)
        return 0;
    const std::string payload(reinterpret_cast<const char*>(data), size);
    const int32_t length = static_cast<int32_t>(size);

    CIncomingCallEvent call;
    if (!CUAEventHandler::ParseRecord(call, payload.c_str(), length)) {
        Check(call.lineNumber == 0 && call.lineSetName.IsEmpty() && call.mediaRetrieval == -1,
              "a refused payload changed its record");
        return 0;
    }
    Utils::CArray<Msg::CURLData> contacts;
    CUAEventHandler::GetURLDataList(call.contacts.GetText(), contacts);
    CUAEventHandler::GetURLDataList(call.pais.GetText(), contacts);
    Msg::CURLData from;
    CUAEventHandler::GetAddress(call.from.GetText(), false, true, from);
    CUAEventHandler::GetAddress(call.referredby.GetText(), true, false, from);
    Utils::CArray<Utils::CStringW> texts;
    CUAEventHandler::GetTextList(call.qeltoTramelFeatures.GetText(), texts);
    CUAEventHandler::GetCommaList(call.allow.GetText(), texts);
    CUAEventHandler::GetCommaList(call.alertInfoParams.GetText(), texts);
    ReadBracedList(call.contacts.GetText());
    ReadMediaItems(call.media.GetText());
    CUAEventHandler::DecodeDisplayText(call.fromName.GetText());
    Utils::CStringW conferenceUri;
    CUAEventHandler::GetConferenceToken(call.conferenceUri.GetText(), conferenceUri);
    CUAEventHandler::DecodeAttachment(CStrToWide(call.attachments.GetText()), CStrToWide(call.to.GetText()));
    FormatAddressWithParams(CStrToWide(call.to.GetText()), true);
    PercentDecode(CStrToWide(call.historyInfo.GetText()));

    CControlMakeCallEvent makeCall;
    Check(CUAEventHandler::ParseRecord(makeCall, payload.c_str(), length), "a payload read once but not twice");
    FormatAddress(makeCall.remoteAddress.GetText(), false);

    CRegisterResponseEvent response;
    Check(CUAEventHandler::ParseRecord(response, payload.c_str(), length), "a payload read once but not twice");
    Utils::CArray<Utils::CStringW> registered;
    CUAEventHandler::GetCommaList(response.contacts.GetText(), registered);
    return 0;
}

} // namespace UAEventPayloadFuzz
