// The Contact header: this agent's own Contact with its registration
// parameters and the terminal's feature tags, the call server's flags and
// line number, and the readings of Contacts received (expiry, q value, focus,
// the own binding in a REGISTER response).
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "sip/msg/ContactHeader.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"
#include "sipua/support/UrlEscape.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::ContactHeader;
using com::qelto::sip::Header;

namespace {

// Longest value of a Contact parameter that SetContactRawParam takes.
constexpr size_t kMaxRawParamValue = 255;

// What follows the first "=" of the text, or "" without one.
const char* ValueAfterEquals(const char* text)
{
    const char* equals = std::strchr(text, '=');
    return equals == nullptr ? "" : equals + 1;
}

// The q value of a text such as "0.5", read the same in every locale;
// false when the text holds no number.
bool ReadQValue(const char* text, float& q)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, q).ec == std::errc();
}

// The q value as "%f" writes it in the C locale ("0.500000").
void WriteQValue(float q, CStr& text)
{
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof(digits) - 1, q, std::chars_format::fixed, 6);
    *written.ptr = '\0';
    text.Assign(digits);
}

// The Contact's expiry: its expires value, or when that is 0 or less the
// integer of an "expires" parameter it keeps as a generic one.
int32_t ContactExpiry(const ContactHeader& contact)
{
    if (contact.getExpires() > 0)
        return contact.getExpires();
    const com::qelto::sip::string8 parameter = contact.getParameter("expires");
    return parameter.isNull() ? contact.getExpires() : TextToInt(parameter.getText());
}

// User "@" host (the host alone without a user), lower-cased.
std::string BindingKey(const char* user, const char* host)
{
    CStr key;
    if (!IsBlank(user)) {
        key.Assign(user);
        key.AppendChar('@');
    }
    key.Append(host);
    ToLower(key);
    return key.GetText();
}

// The address of this agent's Contact; the default port is left out.
void SetContactAddress(CSipAddress& address, const char* uri, int32_t port, int32_t transport)
{
    address.SetAddress(uri);
    if (port > 0 && port != 5060)
        address.SetPort(port);
    address.SetTransport(transport);
}

ContactHeader* ContactAt(_Message& message, int32_t index)
{
    return HeaderAt<ContactHeader>(message, Header::CONTACT, index);
}

} // namespace

void CSipMessage::SetContactInfo(int32_t index, const char* uri, int32_t port, int32_t transport,
                                 const char* const* tags, int32_t count)
{
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetContactInfo()\n");
    if (index < 0 || IsBlank(uri))
        return;
    CSipAddress address;
    SetContactAddress(address, uri, port, transport);
    SetURLInHeader(URL_CONTACT, index, address);
    SetFeatureTags(tags, count);
}

void CSipMessage::SetContactInfo(int32_t index, const char* uri, int32_t port, int32_t transport, int32_t expires,
                                 const char* q, int32_t regId, const char* const* tags, int32_t count)
{
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetContactInfo()\n");
    if (index < 0 || IsBlank(uri))
        return;
    CSipAddress address;
    SetContactAddress(address, uri, port, transport);
    CStr user(address.GetUser());
    EscapeUserPart(user);
    address.SetUser(user.GetText());
    SetURLInHeader(URL_CONTACT, index, address);

    Utils::CStringW instance;
    if (Utils::CreateInstanceUuid(instance, 1)) {
        CStr parameter("+sip.instance=\"<urn:uuid:");
        parameter.Append(Utils::WideToNarrow(instance).GetString());
        parameter.Append(">\"");
        SetContactRawParam(index, parameter.GetText());
        char regIdText[32];
        std::snprintf(regIdText, sizeof(regIdText), "reg-id=%d", regId);
        SetContactRawParam(index, regIdText);
    } else {
        // A reg-id means nothing without the instance it numbers a flow of.
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetContactInfo: no instance identifier, Contact sent without "
                              "+sip.instance and reg-id\n");
    }

    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetContactExpirationAndQ\n");
    _Message* message = GetSipMessage();
    ContactHeader* contact = message == nullptr ? nullptr : ContactAt(*message, index);
    if (contact != nullptr && expires >= 0) {
        contact->setExpires(expires);
        float value = 0;
        if (!IsBlank(q) && ReadQValue(q, value))
            contact->setQValue(value);
    }
    SetFeatureTags(tags, count);
}

void CSipMessage::SetFeatureTags(const char* const* tags, int32_t count)
{
    if (tags == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetContactInfo: feature tag[%d]= %s.\n", i + 1,
                             tags[i] == nullptr ? "" : tags[i]);
        // The terminal's feature tags always describe the first Contact.
        SetFeatrureTagParam(0, tags[i]);
    }
}

int32_t CSipMessage::CopyRegistrationContacts(CSipMessage* other, int32_t expires)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || InsertHeaderFromRequest(other, Header::CONTACT) != 1)
        return 0;
    ContactHeader* contact = ContactAt(*message, 0);
    if (contact == nullptr)
        return 0;
    contact->setExpires(expires);
    return 1;
}

int32_t CSipMessage::SetFeatrureTagParam(int32_t index, const char* text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || text == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetFeatrureTagParam: \t\t\t\tNULLPOINTER used\n");
        return 0;
    }
    ContactHeader* contact = ContactAt(*message, index);
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetFeatrureTagParam: \t\t\t\t\tno Contact Header\n");
        return 0;
    }
    static const struct {
        const char* tag;
        void (ContactHeader::*set)(const char*);
    } kTags[] = {
        {"qelto.gmtoffset", &ContactHeader::setQeltoGmtOffset}, {"qelto.js-ver", &ContactHeader::setQeltoJsVersion},
        {"qelto.model", &ContactHeader::setQeltoModel},         {"qelto.sn", &ContactHeader::setQeltoSerialNumber},
        {"qelto.firmware", &ContactHeader::setQeltoFirmware},
    };
    for (const auto& entry : kTags) {
        if (std::strstr(text, entry.tag) == nullptr)
            continue;
        const char* equals = std::strchr(text, '=');
        if (equals != nullptr)
            (contact->*entry.set)(equals + 1);
        return 1;
    }
    MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetFeatrureTagParam: unknown feature tag %s.\n", text);
    return 0;
}

int32_t CSipMessage::SetContactRawParam(int32_t index, const char* text)
{
    if (index < 0 || text == nullptr)
        return 0;
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetContactRawParam: \t\t\t\t\tno mSipmessage\n");
        return 0;
    }
    ContactHeader* contact = ContactAt(*message, index);
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetContactRawParam: \t\t\t\t\tno Contact Header\n");
        return 0;
    }
    if (std::strcmp(text, "isfocus") == 0) {
        contact->setIsFocus(true);
        return 1;
    }
    if (std::strcmp(text, "+qelto-zq-keep-mpro") == 0) {
        contact->setQeltoZQKeepMPro(true);
        return 1;
    }
    if (std::strcmp(text, "adjunct-origination") == 0) {
        contact->setAdjunctOrigination(true);
        return 1;
    }
    if (std::strstr(text, "sip.instance") == nullptr && std::strstr(text, "reg-id") == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetContactRawParam(): unknown param %s.\n", text);
        return 0;
    }
    const char* equals = std::strchr(text, '=');
    const std::string name = equals == nullptr ? std::string(text) : std::string(text, equals);
    const char* value = equals == nullptr ? "" : equals + 1;
    if (std::strlen(value) > kMaxRawParamValue) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetContactRawParam(): value of %s too long.\n",
                              name.c_str());
        return 0;
    }
    return contact->setParameter(name.c_str(), value, *message->getStore()) == 1 ? 1 : 0;
}

int32_t CSipMessage::SetContactIsFocus(int32_t index)
{
    return SetContactRawParam(index, "isfocus");
}

int32_t CSipMessage::SetZQLineIdParam(int32_t index, int32_t line)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetZQLineIdParam: \t\t\t\t\tno mSipmessage\n");
        return 0;
    }
    ContactHeader* contact = ContactAt(*message, index < 0 ? 0 : index);
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetZQLineIdParam: \t\t\t\t\tno Contact Header\n");
        return 0;
    }
    contact->setQeltoZQLine(static_cast<uint32_t>(line));
    return 1;
}

int32_t CSipMessage::SetZQLineIdParam(int32_t index, const char* text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetZQLineIdParam: \t\t\t\t\tno mSipmessage\n");
        return 0;
    }
    ContactHeader* contact = ContactAt(*message, index);
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetZQLineIdParam: \t\t\t\t\tno Contact Header\n");
        return 0;
    }
    if (text != nullptr && std::strstr(text, "qelto-zq-line") != nullptr) {
        contact->setQeltoZQLine(static_cast<uint32_t>(TextToInt(ValueAfterEquals(text))));
    } else if (text != nullptr && std::strstr(text, "uri-user") != nullptr) {
        contact->setUriUser(ValueAfterEquals(text));
    } else if (text != nullptr && std::strstr(text, "uri-domain") != nullptr) {
        contact->setUriDomain(ValueAfterEquals(text));
    } else {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetZQLineIdParam: unknown param %s.\n",
                              text == nullptr ? "" : text);
        return 0;
    }
    return 1;
}

int32_t CSipMessage::SetContactConferenceData(const char* text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetContactConferenceData: \t\t\t\t\tno mSipmessage\n");
        return 0;
    }
    const int32_t count = message->getHeaderCount(Header::CONTACT);
    if (count == 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetContactConferenceData: \t\t\t\t\tno Contact header at index %d\n", 0);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        ContactHeader* contact = ContactAt(*message, i);
        contact->setIsFocus(true);
        if (!IsBlank(text))
            contact->getAddress().setDisplayName(text);
    }
    return 1;
}

int32_t CSipMessage::GetContactExpirationAndQ(int32_t index, int32_t& expires, CStr& q, bool& isFocus)
{
    expires = 0;
    q.Assign(nullptr);
    isFocus = false;
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetContactExpirationAndQ no Sipmessage\n");
        return 0;
    }
    const ContactHeader* contact = ContactAt(*message, index);
    if (contact == nullptr) {
        MessageLog().LogError(
            Utils::LOG_CAT_ZHSIP,
            "CSipMessage::GetContactExpirationAndQ \t\t\t\t\t\t\t\t\t\t\t no Contact header at index %d\n", index);
        return 0;
    }
    WriteQValue(contact->getQValue(), q);
    expires = ContactExpiry(*contact);
    isFocus = contact->getIsFocus();
    return 1;
}

bool CSipMessage::GetContactExpirationAndQ(const char* address, int32_t defaultPort, int32_t& expires, CStr& q)
{
    expires = 0;
    q.Assign(nullptr);
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::GetContactExpirationAndQ \t\t\t\t\t\t\t\t\tno Sipmessage\n");
        return false;
    }
    if (IsBlank(address))
        return false;
    CStr user;
    CStr host;
    int32_t port = 0;
    SplitUri(address, user, host, port);
    if (port <= 0)
        port = defaultPort > 0 ? defaultPort : 5060;
    const std::string key = BindingKey(user.GetText(), host.GetText());

    const int32_t count = message->getHeaderCount(Header::CONTACT);
    if (count == 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::GetContactExpirationAndQ \t\t\t\t\t\t\t\tno Contact Header at index %d\n",
                              0);
        return false;
    }
    // The registrar lists every binding of the address of record; the
    // latest ones come last.
    for (int32_t i = count - 1; i >= 0; --i) {
        const ContactHeader* contact = ContactAt(*message, i);
        const com::qelto::sip::Address& uri = contact->getAddress();
        const char* contactHost = uri.getHost().getText();
        if (contactHost == nullptr)
            continue;
        const int32_t contactPort = uri.getPort() == 0 ? 5060 : uri.getPort();
        if (BindingKey(uri.getUser().getText(), contactHost) != key || contactPort != port)
            continue;
        expires = ContactExpiry(*contact);
        WriteQValue(contact->getQValue(), q);
        return true;
    }
    // The registrar no longer lists this agent's binding.
    return true;
}

bool CSipMessage::GetKeepMproFromContactHeader()
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return true;
    const ContactHeader* contact = ContactAt(*message, 0);
    if (contact == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:GetKeepMproFromContactHeader: \t\t\t\t\tno Contact header\n");
        return true;
    }
    return contact->getQeltoZQKeepMPro();
}

int32_t CSipMessage::GetNumContacts()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetNumContacts no Sipmessage\n");
        return 0;
    }
    return message->getHeaderCount(Header::CONTACT);
}

} // namespace ZHSIP
