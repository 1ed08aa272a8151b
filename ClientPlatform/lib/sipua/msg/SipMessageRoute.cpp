// Route sets and request-URIs taken from the messages of a dialog, and the
// copies of Route, Record-Route and other headers between messages.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/CoreHeaders.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::ContactHeader;
using com::qelto::sip::Header;
using com::qelto::sip::RecordRouteHeader;
using com::qelto::sip::RouteHeader;
using com::qelto::sip::URI;

namespace {

// Copies every header of the type from the other message in order; the
// first failure logs `failure` (with the index when it has a "%d") and
// gives 0.
int32_t CopyAll(_Message& message, const _Message& other, Header::Type type, const char* failure)
{
    for (int32_t i = 0; i < other.getHeaderCount(type); ++i) {
        if (message.copyHeader(other, type, i) == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, failure, static_cast<int>(i));
            return 0;
        }
    }
    return 1;
}

// A Route or Record-Route from a URI text with port, transport and the
// parameters the caller adds.
void SetRouteAddress(CSipAddress& address, const char* uri, int32_t port, int32_t transport, bool looseRoute)
{
    address.SetAddress(uri);
    address.SetPort(port <= 0 || port == 5060 ? 0 : port);
    address.SetTransport(transport);
    if (looseRoute)
        address.SetParameter("lr", nullptr);
}

} // namespace

void CSipMessage::SetRoutingFromMessage(CSipMessage* other, bool inOrder)
{
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (GetSipMessage() == nullptr || source == nullptr)
        return;
    const int32_t count = source->getHeaderCount(Header::RECORD_ROUTE);
    const RecordRouteHeader* first = count > 0 ? source->getRecordRouteHeader(inOrder ? 0 : count - 1) : nullptr;
    const bool loose = first != nullptr && first->hasLrParam();
    if (!loose)
        SetFirstRouteFromContact(other);
    for (int32_t i = 0; i < count; ++i)
        CopyRecordRouteToRoute(other, inOrder ? i : count - 1 - i);
    if (loose)
        SetRequestUriFromContact(other);
    else
        SetRequestUriFromTopmostRoute();
}

void CSipMessage::SetFirstRouteFromContact(CSipMessage* other)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetFirstRouteFromContact: no mSipmessage\n");
        return;
    }
    const ContactHeader* contact = source->getContactHeader();
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetFirstRouteFromContact: no Contact header\n");
        return;
    }
    RouteHeader* route = message->getRouteHeader();
    if (route == nullptr)
        route = message->createRouteHeader();
    if (route == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetFirstRouteFromContact: cannot create Route header\n");
        return;
    }
    route->setAddress(&contact->getAddress(), contact->getAddress().getDisplayName().getText());
    route->makeFirst();
}

void CSipMessage::SetRequestUriFromTopmostRoute()
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetRequestUriFromTopmostRoute: no mSipmessage\n");
        return;
    }
    const RouteHeader* route = message->getRouteHeader();
    if (route == nullptr)
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetRequestUriFromTopmostRoute: no Route Header\n");
    else
        message->setRequestURI(route);
    RemoveRouteHeader(0);
}

int32_t CSipMessage::CopyRecordRouteToRoute(CSipMessage* other, int32_t index)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:CopyRecordRouteToRoute: no mSipmessage \n");
        return 0;
    }
    if (index < 0)
        index = 0;
    const RecordRouteHeader* recordRoute = source->getRecordRouteHeader(index);
    if (recordRoute == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:CopyRecordRouteToRoute:\t\t\t\t\t\tno record route header at index %d\n",
                              static_cast<int>(index));
        return 0;
    }
    RouteHeader* route = message->createRouteHeader();
    if (route == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:CopyRecordRouteToRoute:\t\t\t\t\tcannot create route header\n");
        return 0;
    }
    route->setAddress(recordRoute, recordRoute->getDisplayName().getText());
    return 1;
}

int32_t CSipMessage::SetRouteHdrsFromOtherMsg(CSipMessage* other)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr)
        return 0;
    return CopyAll(*message, *source, Header::ROUTE,
                   "SetRouteHdrsFromOtherMsg: \t\t\t\t\t\t\t\t\t\tcopy route hdr failed\n");
}

int32_t CSipMessage::SetRecordRouteHdrsFromOtherMsg(CSipMessage* other)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr)
        return 0;
    return CopyAll(*message, *source, Header::RECORD_ROUTE,
                   "SetRecordRouteHdrsFromOtherMsg: \t\t\t\t\t\t\t\t\t\tcopy record route hdr failed\n");
}

int32_t CSipMessage::InsertHeaderFromRequest(CSipMessage* other, int32_t typeId)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr || typeId <= Header::NONE || typeId >= Header::TYPE_COUNT)
        return 0;
    return CopyAll(*message, *source, static_cast<Header::Type>(typeId),
                   "InsertHeaderFromRequest: \t\t\t\t\t\t\t\t\t\tcopy hdr failed at index %d\n");
}

int32_t CSipMessage::SetRequestUriFromContact(CSipMessage* other)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetRequestUriFromContact: no mSipmessage\n");
        return 0;
    }
    const ContactHeader* contact = source->getContactHeader();
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetRequestUriFromContact: no Contact header\n");
        return 0;
    }
    message->setRequestURI(&contact->getAddress());
    return 1;
}

void CSipMessage::SetRequestUri(const char* uri)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(uri))
        return;
    URI parsed(message->getStore());
    if (parsed.setURI(uri) == 1)
        message->setRequestURI(&parsed);
}

void CSipMessage::SetRouteInfo(const char* uri, int32_t port, int32_t transport, bool phase, bool looseRoute,
                               int32_t index)
{
    if (index < 0 || IsBlank(uri))
        return;
    CSipAddress address;
    SetRouteAddress(address, uri, port, transport, looseRoute);
    if (phase)
        address.SetParameter("phase", "endpoint");
    SetURLInHeader(URL_ROUTE, 0, address);
}

void CSipMessage::SetRecordRouteInfo(int32_t index, const char* uri, int32_t port, int32_t transport, bool looseRoute,
                                     const char* maddr)
{
    if (index < 0 || IsBlank(uri))
        return;
    CSipAddress address;
    SetRouteAddress(address, uri, port, transport, looseRoute);
    if (!IsBlank(maddr))
        address.SetParameter("maddr", maddr);
    SetURLInHeader(URL_RECORD_ROUTE, 0, address);
}

} // namespace ZHSIP
