// Addresses between the message's headers and the user agent's CSipAddress.
// The request builders move From, To, Refer-To and Contact values between
// messages through these two directions, so a value read here is written
// back unchanged, apart from the 5060 port rule and the Contact's display
// name.
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"

#include "core/base/LogCategories.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/msg/IdentityHeaders.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/msg/SipMessageText.h"
#include "sipua/msg/UriHeaderStrings.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Address;
using com::qelto::sip::AddressHeader;
using com::qelto::sip::ContactHeader;
using com::qelto::sip::Header;
using com::qelto::sip::Parameter;
using com::qelto::sip::Scheme;
using com::qelto::sip::Transport;
using com::qelto::sip::URI;

namespace {

// The header type of an address header that is written at its first
// instance; NONE for Contact and the read-only kinds.
Header::Type FirstInstanceType(URLType type)
{
    switch (type) {
    case URL_FROM:
        return Header::FROM;
    case URL_TO:
        return Header::TO;
    case URL_ROUTE:
        return Header::ROUTE;
    case URL_RECORD_ROUTE:
        return Header::RECORD_ROUTE;
    case URL_REFER_TO:
        return Header::REFER_TO;
    case URL_REFERRED_BY:
        return Header::REFERRED_BY;
    default:
        return Header::NONE;
    }
}

// The header type that GetURLFromHeader reads for a kind, and whether it
// reads the header at the index (or the first).
Header::Type ReadType(URLType type, bool& indexed)
{
    indexed = type == URL_CONTACT || type == URL_ROUTE || type == URL_RECORD_ROUTE || type == URL_P_ASSERTED_IDENTITY;
    if (type == URL_CONTACT)
        return Header::CONTACT;
    if (type == URL_P_ASSERTED_IDENTITY)
        return Header::P_ASSERTED_IDENTITY;
    return FirstInstanceType(type);
}

// The special URI parameters that the stack keeps in members, read back as
// URI parameters of the address.
void AddKnownParameters(const URI& uri, CSipAddress& address)
{
    const struct {
        const char* name;
        com::qelto::sip::string8 value;
    } known[] = {{"method", uri.getMethodParam()},
                 {"maddr", uri.getMAddrParam()},
                 {"qz-ouri", uri.getQzOuriParam()},
                 {"list", uri.getListParam()}};
    for (const auto& parameter : known) {
        if (!parameter.value.isNull())
            address.SetParameter(parameter.name, parameter.value.getText());
    }
}

void AddGenericParameters(const URI& uri, CSipAddress& address)
{
    for (int32_t i = 0; i < uri.getCount(); ++i) {
        const Parameter* parameter = uri.getParameter(i);
        if (parameter != nullptr && !parameter->isEmpty())
            address.SetParameter(parameter->getName().getText(), parameter->getValue().getText());
    }
}

// Builds the URI of the address in the message's store.
void BuildUri(CSipAddress& address, URI& uri)
{
    const int32_t kind = address.GetScheme();
    if (kind != kSchemeSip && kind != kSchemeSips) {
        // Any other kind keeps its whole text (a tel URI read from a
        // header), so that it is written back as it was read.
        if (!IsBlank(address.GetOtherUri().GetText()) && uri.setURI(address.GetOtherUri().GetText()) == 1)
            return;
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetURLInHeader: Invalid URLType.\n");
    }
    uri.setScheme(kind == kSchemeSips ? Scheme::SIPS : Scheme::SIP);
    if (!IsBlank(address.GetUser().GetText()))
        uri.setUser(address.GetUser().GetText());
    if (!IsBlank(address.GetHost().GetText()))
        uri.setHost(address.GetHost().GetText());
    const int32_t port = address.GetPort();
    if (port > 0 && port != 5060)
        uri.setPort(static_cast<uint16_t>(port));
    CStr name;
    CStr value;
    for (int32_t i = 0; address.GetParameterAt(i, name, value) == 1; ++i)
        uri.setParameter(name.GetText(), value.IsEmpty() ? nullptr : value.GetText());
    const int32_t headerCount = TakeUriHeaders(address, value);
    if (!IsBlank(value.GetText()))
        uri.setHeaders(value.GetText(), static_cast<int8_t>(headerCount > 127 ? 127 : headerCount));
}

// Clears every part of the address that a header read fills.
void ClearAddress(CSipAddress& address)
{
    address.SetAddress(nullptr);
    address.SetDisplayName(nullptr);
    address.GetHeaderParameters().RemoveAll();
    CStr ignored;
    while (address.PopUriHeader(ignored)) {
    }
}

} // namespace

int32_t CSipMessage::SetURLInHeader(URLType type, int32_t index, CSipAddress& address)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetURLInHeader: GetSipMessage() returns NULL.\n");
        return 0;
    }
    Header* header = nullptr;
    if (type == URL_CONTACT) {
        header = message->getHeader(Header::CONTACT, index);
        if (header == nullptr)
            header = message->createContactHeader();
    } else {
        const Header::Type headerType = FirstInstanceType(type);
        if (headerType == Header::NONE)
            return 0;
        header = message->getHeader(headerType);
        if (header == nullptr)
            header = message->createHeader(headerType);
    }
    if (header == nullptr)
        return 0;

    URI uri(message->getStore());
    BuildUri(address, uri);
    if (type == URL_CONTACT) {
        static_cast<ContactHeader*>(header)->setAddress(&uri, "");
    } else {
        const bool named = type != URL_ROUTE && type != URL_RECORD_ROUTE;
        static_cast<AddressHeader*>(header)->setAddress(&uri, named ? address.GetDisplayName().GetText() : "");
    }
    return 1;
}

int32_t CSipMessage::ReplaceRecordRoute(int32_t index, CSipAddress& address)
{
    _Message* message = GetSipMessage();
    Header* header = message == nullptr || index < 0 ? nullptr : message->getHeader(Header::RECORD_ROUTE, index);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ReplaceRecordRoute: no Record-Route at %d.\n",
                              static_cast<int>(index));
        return 0;
    }
    URI uri(message->getStore());
    BuildUri(address, uri);
    static_cast<AddressHeader*>(header)->setAddress(&uri, "");
    return 1;
}

int32_t CSipMessage::GetURLFromHeader(URLType type, int32_t index, CSipAddress& address)
{
    ClearAddress(address);
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;

    const URI* uri = nullptr;
    std::string displayName;
    if (type == URL_REQUEST_URI) {
        uri = &message->getRequestURI();
    } else {
        bool indexed = false;
        const Header::Type headerType = ReadType(type, indexed);
        if (headerType == Header::NONE)
            return 0;
        const Header* header = message->getHeader(headerType, indexed ? index : 0);
        if (header == nullptr)
            return 0;
        const Address* source = nullptr;
        if (type == URL_CONTACT) {
            const auto* contact = static_cast<const ContactHeader*>(header);
            address.SetHeaderParameter("isfocus", contact->getIsFocus() ? "1" : "0");
            source = &contact->getAddress();
        } else {
            source = static_cast<const AddressHeader*>(header);
        }
        if (!source->getDisplayName().isNull())
            displayName = source->getDisplayName().getText();
        uri = source;
    }

    if (uri->getSchemeType() == Scheme::TEL) {
        address.SetAddress(UriToText(*uri).c_str());
        return 1;
    }
    address.SetUser(uri->getUser().getText());
    address.SetHost(uri->getHost().getText());
    address.SetPort(uri->getPort());
    address.SetTransport(UserAgentTransport(uri->getHostInfo().getTransport()));
    address.SetScheme(uri->getSchemeType() == Scheme::SIPS ? kSchemeSips : kSchemeSip);
    address.SetDisplayName(displayName.c_str());
    AddKnownParameters(*uri, address);
    AddGenericParameters(*uri, address);
    if (uri->getHeaderCount() > 0) {
        if (uri->getHeaders().isNull())
            return 0;
        if (address.GetUriHeaderCount() == 0)
            AddUriHeaders(address, uri->getHeaders().getText());
    }
    return 1;
}

int32_t CSipMessage::GetRequestUriText(CStr& text)
{
    const _Message* message = GetSipMessage();
    text.Assign(message == nullptr ? nullptr : UriToText(message->getRequestURI()).c_str());
    return message == nullptr ? 0 : 1;
}

int32_t CSipMessage::GetHeaderCount(URLType type)
{
    Header::Type headerType = Header::NONE;
    switch (type) {
    case URL_CONTACT:
        headerType = Header::CONTACT;
        break;
    case URL_ROUTE:
        headerType = Header::ROUTE;
        break;
    case URL_RECORD_ROUTE:
        headerType = Header::RECORD_ROUTE;
        break;
    case URL_P_ASSERTED_IDENTITY:
        headerType = Header::P_ASSERTED_IDENTITY;
        break;
    case URL_WARNING:
        headerType = Header::WARNING;
        break;
    case URL_CALL_INFO:
        headerType = Header::CALL_INFO;
        break;
    case URL_TRAMEL_FEATURE:
        headerType = Header::QELTO_TRAMEL_FEATURE;
        break;
    default:
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetHeaderCount(): Cannot get count of header type %d.\n",
                              static_cast<int>(type));
        return 0;
    }
    const _Message* message = GetSipMessage();
    return message == nullptr ? 0 : message->getHeaderCount(headerType);
}

} // namespace ZHSIP
