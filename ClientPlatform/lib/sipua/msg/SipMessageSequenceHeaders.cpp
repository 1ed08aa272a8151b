// Retry-After, the reliable provisional response headers (RAck, RSeq) and
// the option tags a request requires.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/ListHeaders.h"
#include "sip/msg/NumericHeaders.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::OptionTag;
using com::qelto::sip::RAckHeader;
using com::qelto::sip::RetryAfterHeader;
using com::qelto::sip::RSeqHeader;

int32_t CSipMessage::SetRetryAfterHeader(int32_t seconds)
{
    _Message* message = GetSipMessage();
    auto* retry = message == nullptr ? nullptr : FirstOrNewHeader<RetryAfterHeader>(*message, Header::RETRY_AFTER);
    if (retry == nullptr)
        return 0;
    retry->setRetryAfter(seconds);
    return 1;
}

int32_t CSipMessage::GetRetryAfterFromHeader(int32_t& seconds)
{
    seconds = 0;
    _Message* message = GetSipMessage();
    const auto* retry = message == nullptr ? nullptr : HeaderAt<RetryAfterHeader>(*message, Header::RETRY_AFTER);
    if (retry == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetRetryAfterFromHeader: no RetryAfter header\n");
        return 0;
    }
    seconds = retry->getRetryAfter();
    return 1;
}

int32_t CSipMessage::SetRAckHdr(int32_t cseq, int32_t rseq, const char* method)
{
    _Message* message = GetSipMessage();
    auto* rack = message == nullptr ? nullptr : FirstOrNewHeader<RAckHeader>(*message, Header::RACK);
    if (rack == nullptr)
        return -1;
    rack->setCSeqNumber(static_cast<uint32_t>(cseq));
    rack->setResponseNum(static_cast<uint32_t>(rseq));
    rack->setMethod(static_cast<com::qelto::sip::MethodNames::Type>(GetQZSMethod(method)));
    return 1;
}

int32_t CSipMessage::SetRSeqHdr(int32_t number)
{
    _Message* message = GetSipMessage();
    auto* rseq = message == nullptr ? nullptr : FirstOrNewHeader<RSeqHeader>(*message, Header::RSEQ);
    if (rseq == nullptr)
        return -1;
    rseq->setSequenceNumber(static_cast<uint32_t>(number));
    return 1;
}

int32_t CSipMessage::GetRAckResponseNum()
{
    _Message* message = GetSipMessage();
    const auto* rack = message == nullptr ? nullptr : HeaderAt<RAckHeader>(*message, Header::RACK);
    return rack == nullptr ? -1 : static_cast<int32_t>(rack->getResponseNum());
}

int32_t CSipMessage::GetRAckCSeqNum()
{
    _Message* message = GetSipMessage();
    const auto* rack = message == nullptr ? nullptr : HeaderAt<RAckHeader>(*message, Header::RACK);
    return rack == nullptr ? -1 : static_cast<int32_t>(rack->getCSeqNumber());
}

int32_t CSipMessage::GetRSeq()
{
    _Message* message = GetSipMessage();
    const auto* rseq = message == nullptr ? nullptr : HeaderAt<RSeqHeader>(*message, Header::RSEQ);
    return rseq == nullptr ? -1 : static_cast<int32_t>(rseq->getSequenceNumber());
}

int32_t CSipMessage::IsRequireValue(const char* option)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(option))
        return 0;
    uint32_t bit = 0;
    if (std::strcmp(option, "100rel") == 0) {
        bit = OptionTag::REL100;
    } else if (std::strcmp(option, "answermode") == 0) {
        bit = OptionTag::ANSWERMODE;
    } else {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "IsRequireValue(): Cannot verify option %s\n", option);
        bit = OptionTag(option).getBits();
    }
    if (bit == 0)
        return 0;
    for (int32_t i = 0; i < message->getHeaderCount(Header::REQUIRE); ++i) {
        const auto* require = HeaderAt<com::qelto::sip::RequireHeader>(*message, Header::REQUIRE, i);
        if ((require->getOptionTag().getBits() & bit) != 0)
            return 1;
    }
    return 0;
}

} // namespace ZHSIP
