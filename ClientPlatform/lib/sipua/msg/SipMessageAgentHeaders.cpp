// The headers that say what this agent is and can do: Allow, Supported,
// Require and User-Agent.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/core/OptionTag.h"
#include "sip/core/Parser.h"
#include "sip/msg/ListHeaders.h"
#include "sip/msg/TextHeaders.h"
#include "sipua/msg/SipMessageLog.h"

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::OptionTag;
using com::qelto::sip::Parser;

namespace {

// An option-tag list ("100rel, replaces"); unknown tags are kept in the
// message's store.
OptionTag ParseOptionTags(_Message& message, const char* text)
{
    OptionTag tags;
    if (text != nullptr) {
        Parser parser(text);
        tags.Parse(parser, message.getStore());
    }
    return tags;
}

} // namespace

void CSipMessage::SetAllowedHeaders(uint32_t methods)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return;
    auto* allow = static_cast<com::qelto::sip::AllowHeader*>(message->getHeader(Header::ALLOW));
    if (allow == nullptr)
        allow = message->createAllowHeader();
    if (allow == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetAllowedHeaders \t\t\t\t\t\t\t\t\t\tcannot create Allow Header\n");
        return;
    }
    allow->setMethods(methods);
}

void CSipMessage::SetSupportedHeader(uint32_t optionTags)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || message->hasHeader(Header::SUPPORTED))
        return;
    com::qelto::sip::SupportedHeader* supported = message->createSupportedHeader();
    if (supported != nullptr)
        supported->setOptionTag(OptionTag(optionTags));
}

void CSipMessage::SetRequireHeader(const char* options)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return;
    auto* require = static_cast<com::qelto::sip::RequireHeader*>(message->getHeader(Header::REQUIRE));
    if (require == nullptr)
        require = message->createRequireHeader();
    if (require != nullptr)
        require->setOptionTag(ParseOptionTags(*message, options));
}

void CSipMessage::SetUserAgentHeader(const char* text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return;
    auto* userAgent = static_cast<com::qelto::sip::UserAgentHeader*>(message->getHeader(Header::USER_AGENT));
    if (userAgent == nullptr)
        userAgent = message->createUserAgentHeader();
    if (userAgent != nullptr)
        userAgent->setProduct(text);
}

} // namespace ZHSIP
