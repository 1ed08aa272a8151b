// Event notification headers: Event, Expires and Min-Expires,
// Subscription-State and Allow-Events.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/EventHeaders.h"
#include "sip/msg/ListHeaders.h"
#include "sip/msg/NumericHeaders.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::EventHeader;
using com::qelto::sip::Header;
using com::qelto::sip::SubscriptionState;
using com::qelto::sip::SubscriptionStateHeader;

namespace {

// The delta seconds of the first header of a type that keeps them.
template <class T>
int32_t ReadSeconds(_Message* message, Header::Type type, int32_t& seconds)
{
    seconds = 0;
    const T* header = message == nullptr ? nullptr : HeaderAt<T>(*message, type);
    if (header == nullptr)
        return 0;
    seconds = static_cast<int32_t>(header->getDeltaSeconds());
    return 1;
}

SubscriptionStateHeader* FirstSubscriptionState(_Message* message)
{
    return message == nullptr ? nullptr : HeaderAt<SubscriptionStateHeader>(*message, Header::SUBSCRIPTION_STATE);
}

} // namespace

void CSipMessage::SetEventInfo(const char* package)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(package))
        return;
    auto* event = static_cast<EventHeader*>(message->createHeader(Header::EVENT));
    if (event != nullptr)
        event->setEventType(package);
}

void CSipMessage::SetEventInfo(const char* package, const char* name, int32_t value)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(package) || IsBlank(name))
        return;
    auto* event = static_cast<EventHeader*>(message->createHeader(Header::EVENT));
    if (event == nullptr)
        return;
    // The stack writes no parameter of an Event header but its id, so the
    // parameter goes out as part of the written package text.
    CStr text(package);
    text.AppendChar(';');
    text.Append(name);
    text.AppendChar('=');
    text.AppendInt(value);
    event->setEventType(text.GetText());
}

void CSipMessage::GetEventPackage(CStr& package)
{
    package.Assign(nullptr);
    _Message* message = GetSipMessage();
    const EventHeader* event = message == nullptr ? nullptr : HeaderAt<EventHeader>(*message, Header::EVENT);
    if (event == nullptr)
        return;
    // The package without the parameters an Event of ours carries in its text.
    const char* type = event->getEventType().getText();
    const char* parameters = type != nullptr ? std::strchr(type, ';') : nullptr;
    if (parameters != nullptr)
        package.AssignN(type, static_cast<int32_t>(parameters - type));
    else
        package.Assign(type);
}

void CSipMessage::SetExpiresInfo(int32_t seconds)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || seconds < 0)
        return;
    auto* expires = FirstOrNewHeader<com::qelto::sip::ExpiresHeader>(*message, Header::EXPIRES);
    if (expires == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetExpiresInfo: \t\t\t\t\t\t\tcannot create Expires header\n");
        return;
    }
    expires->setDeltaSeconds(static_cast<uint32_t>(seconds));
}

int32_t CSipMessage::GetExpires(int32_t& seconds)
{
    return ReadSeconds<com::qelto::sip::ExpiresHeader>(GetSipMessage(), Header::EXPIRES, seconds);
}

int32_t CSipMessage::GetMinExpires(int32_t& seconds)
{
    return ReadSeconds<com::qelto::sip::MinExpiresHeader>(GetSipMessage(), Header::MIN_EXPIRES, seconds);
}

int32_t CSipMessage::SetSubscriptionStateHdr(const char* state, int32_t expires, const char* reason)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(state))
        return 0;
    auto* header = FirstOrNewHeader<SubscriptionStateHeader>(*message, Header::SUBSCRIPTION_STATE);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetSubscriptionStateHdr: \t\t\t\t\t\t\tcreate header failed\n");
        return 0;
    }
    const bool terminated = std::strcmp(state, "terminated") == 0;
    if (std::strcmp(state, "active") == 0) {
        header->setState(SubscriptionState::ACTIVE);
    } else if (std::strcmp(state, "pending") == 0) {
        header->setState(SubscriptionState::PENDING);
    } else {
        if (!terminated)
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "CSipMessage:SetSubscriptionStateHdr: unknown state %s, sent as terminated.\n",
                                  state);
        header->setState(SubscriptionState::TERMINATED);
    }
    if (terminated) {
        header->setExpires(0);
        if (!IsBlank(reason))
            header->setReasonCode(reason);
    } else {
        header->setExpires(expires < 0 ? 0 : expires);
        header->setRetryAfter(0);
    }
    if (header->getRetryAfter() < 0)
        header->setRetryAfter(0);
    return 1;
}

int32_t CSipMessage::GetSubscriptionState()
{
    const SubscriptionStateHeader* header = FirstSubscriptionState(GetSipMessage());
    if (header == nullptr)
        return 0;
    switch (header->getState().getType()) {
    case SubscriptionState::ACTIVE:
        return 1;
    case SubscriptionState::PENDING:
        return 2;
    case SubscriptionState::TERMINATED:
        return 3;
    default:
        return 0;
    }
}

int32_t CSipMessage::GetSubscriptionStateParamValue(const char* name, CStr& value)
{
    value.Assign(nullptr);
    const SubscriptionStateHeader* header = FirstSubscriptionState(GetSipMessage());
    if (header == nullptr || name == nullptr)
        return 0;
    if (std::strcmp(name, "expires") == 0) {
        value.AssignInt(static_cast<int32_t>(header->getExpires()));
    } else if (std::strcmp(name, "reason") == 0) {
        value.Assign(header->getReasonCode().getText());
    } else if (std::strcmp(name, "retry-after") == 0) {
        value.AssignInt(static_cast<int32_t>(header->getRetryAfter()));
    } else {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:GetSubscriptionStateParamValue: unknown param %s.\n",
                              name);
        return 0;
    }
    return 1;
}

int32_t CSipMessage::GetSubscriptionStateExpires(int32_t& seconds)
{
    CStr value;
    const int32_t found = GetSubscriptionStateParamValue("expires", value);
    seconds = TextToInt(value.GetText());
    return found;
}

int32_t CSipMessage::GetSubscriptionRetryAfter(int32_t& seconds)
{
    CStr value;
    const int32_t found = GetSubscriptionStateParamValue("retry-after", value);
    seconds = TextToInt(value.GetText());
    return found;
}

bool CSipMessage::GetAllowEventsData(CStr& text)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetAllowEventsData does not have SIP message\n");
        return false;
    }
    const auto* allow = HeaderAt<com::qelto::sip::AllowEventsHeader>(*message, Header::ALLOW_EVENTS);
    if (allow == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetAllowEventsData no AllowEvents Header found\n");
        return false;
    }
    if ((allow->getPackages() & (1u << com::qelto::sip::EventPackage::CONFERENCE)) == 0)
        return false;
    text.Assign("conference");
    return true;
}

} // namespace ZHSIP
