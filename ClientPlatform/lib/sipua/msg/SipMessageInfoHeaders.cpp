// Informational headers: display names of From and To, Accept-Language,
// Call-ID, Alert-Info, Reason, User-to-User, Privacy, Date, Server, Warning,
// Error-Info and the conference focus of Call-Info.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/ContentHeaders.h"
#include "sip/msg/InfoHeaders.h"
#include "sip/msg/NetworkHeaders.h"
#include "sip/msg/NumericHeaders.h"
#include "sip/msg/ReasonHeaders.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/msg/TextHeaders.h"
#include "sip/msg/WarningHeader.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/msg/SipMessageText.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::QeltoAlert;
using com::qelto::sip::ReasonHeader;
using com::qelto::sip::TaggedAddressHeader;

namespace {

void SetDisplayName(_Message* message, Header::Type type, const char* name, const char* missing)
{
    auto* header = message == nullptr ? nullptr : HeaderAt<TaggedAddressHeader>(*message, type);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, missing);
        return;
    }
    header->getAddress().setDisplayName(name);
}

void GetDisplayName(_Message* message, Header::Type type, CStr& name, const char* missing)
{
    name.Assign(nullptr);
    const auto* header = message == nullptr ? nullptr : HeaderAt<TaggedAddressHeader>(*message, type);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, missing);
        return;
    }
    name.Assign(header->getAddress().getDisplayName().getText());
}

ReasonHeader* FirstOrNewReason(_Message* message)
{
    ReasonHeader* reason = message == nullptr ? nullptr : FirstOrNewHeader<ReasonHeader>(*message, Header::REASON);
    if (reason == nullptr)
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetReasonParam \t\t\t\t\t\t\t\t\t\tcannot create Reason Header\n");
    return reason;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// ---- From and To display names ----

void CSipMessage::AddDisplayNameToFromHeader(const char* name)
{
    SetDisplayName(GetSipMessage(), Header::FROM, name,
                   "CSipMessage:AddDisplayNameToFromHeader: \t\t\t\t\t\tNo header\n");
}

void CSipMessage::AddDisplayNameToToHeader(const char* name)
{
    SetDisplayName(GetSipMessage(), Header::TO, name, "CSipMessage:AddDisplayNameToToHeader: \t\t\t\t\t\tNo header\n");
}

void CSipMessage::GetDisplayNameFromFromHeader(CStr& name)
{
    if (GetSipMessage() == nullptr) {
        name.Assign(nullptr);
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:GetDisplayNameFromFromHeader: \t\t\t\t\t\tNo mSipMessage\n");
        return;
    }
    GetDisplayName(GetSipMessage(), Header::FROM, name,
                   "CSipMessage:GetDisplayNameFromFromHeader: \t\t\t\t\t\tNo From header\n");
}

void CSipMessage::GetDisplayNameFromToHeader(CStr& name)
{
    GetDisplayName(GetSipMessage(), Header::TO, name,
                   "CSipMessage:GetDisplayNameFromToHeader: \t\t\t\t\t\tNo To Header\n");
}

// ---- Accept-Language and Call-ID ----

int32_t CSipMessage::AddLanguageHeader(const char* language)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "AddLanguageHeader: no Sipmessage\n");
        return 0;
    }
    if (language == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "AddLanguageHeader: language is 0!\n");
        return 0;
    }
    auto* header = FirstOrNewHeader<com::qelto::sip::AcceptLanguageHeader>(*message, Header::ACCEPT_LANGUAGE);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "AddLanguageHeader: cannot create header!\n");
        return 0;
    }
    header->setAcceptLanguage(language);
    return 1;
}

void CSipMessage::GetCallId(CStr& callId)
{
    callId.Assign(nullptr);
    const _Message* message = GetSipMessage();
    const auto* header = message == nullptr ? nullptr : message->getCallIdHeader();
    if (header != nullptr)
        callId.Assign(header->getCallId().getText());
}

// ---- Alert-Info ----

int32_t CSipMessage::SetAlertInfoHeader(const char* address, int32_t alertType)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetAlertInfoHeader no SipMessage\n");
        return 0;
    }
    if (alertType < QeltoAlert::NONE || alertType >= QeltoAlert::COUNT) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetAlertInfoHeader unknown alert type %d\n",
                              alertType);
        return 0;
    }
    auto* alert = FirstOrNewHeader<com::qelto::sip::AlertInfoHeader>(*message, Header::ALERT_INFO);
    if (alert == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetAlertInfoHeader cannot create Alert-Info Header\n");
        return 0;
    }
    const QeltoAlert type(static_cast<QeltoAlert::Type>(alertType));
    alert->setQeltoAlert(type);
    if (!IsBlank(address)) {
        CStr user;
        CStr host;
        SplitUri(address, user, host);
        std::string raw = "<cid:";
        raw += type.getName();
        raw += '@';
        raw += host.GetText();
        raw += '>';
        alert->setURI(raw.c_str());
    }
    return 1;
}

int32_t CSipMessage::GetAlertInfoParameterData(CStr& text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "GetAlertInfoParameterData(): SIP Message is NULL. Unable to read the parameter data.\n");
        return 0;
    }
    const auto* alert = HeaderAt<com::qelto::sip::AlertInfoHeader>(*message, Header::ALERT_INFO);
    if (alert == nullptr)
        return 0;
    text.Append("qelto-zq-alert-type");
    text.AppendChar('=');
    text.Append(alert->getQeltoAlert().getName());
    return 1;
}

// ---- Reason ----

void CSipMessage::SetReasonHeader(const char* protocol)
{
    _Message* message = GetSipMessage();
    ReasonHeader* reason = message == nullptr ? nullptr : FirstOrNewHeader<ReasonHeader>(*message, Header::REASON);
    if (reason == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetReasonHeader \t\t\t\t\t\t\t\t\t\tcannot create Reason Header\n");
        return;
    }
    reason->getReasonInfo().setReasonProtocol(com::qelto::sip::Reason(protocol == nullptr ? "" : protocol));
}

int32_t CSipMessage::SetReasonParam(int32_t index, const char* name, int32_t value)
{
    if (index < 0 || IsBlank(name))
        return 0;
    ReasonHeader* reason = FirstOrNewReason(GetSipMessage());
    if (reason == nullptr)
        return 0;
    if (std::strcmp(name, "cause") == 0)
        reason->getReasonInfo().setCauseCode(value);
    return 1;
}

int32_t CSipMessage::SetReasonParam(int32_t index, const char* name, const char* value)
{
    if (index < 0 || IsBlank(name))
        return 0;
    _Message* message = GetSipMessage();
    ReasonHeader* reason = FirstOrNewReason(message);
    if (reason == nullptr)
        return 0;
    if (std::strcmp(name, "cause") == 0) {
        reason->getReasonInfo().setCauseCode(TextToInt(value));
    } else if (std::strcmp(name, "text") == 0) {
        if (reason->getStore() == nullptr)
            MessageLog().LogError(
                Utils::LOG_CAT_ZHSIP,
                "CSipMessage::SetReasonParam \t\t\t\t\t\t\tSIP message header Store pointer is NULL!\n");
        else
            reason->getReasonInfo().setText(value, reason->getStore());
    } else {
        MessageLog().LogError(
            Utils::LOG_CAT_ZHSIP,
            "CSipMessage::SetReasonParam \t\t\t\t\t\t\tReason header param %s yet to be implemented\n", name);
    }
    return 1;
}

bool CSipMessage::GetReasonText(CStr& text)
{
    _Message* message = GetSipMessage();
    const ReasonHeader* reason = message == nullptr ? nullptr : HeaderAt<ReasonHeader>(*message, Header::REASON);
    if (reason == nullptr || reason->getReasonInfo().getText().isNull())
        return false;
    text.Assign(reason->getReasonInfo().getText().getText());
    return true;
}

// ---- User-to-User and Privacy ----

int32_t CSipMessage::SetUserToUserHeader(const char* data, const char* encoding)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || data == nullptr)
        return 0;
    auto* uui = FirstOrNewHeader<com::qelto::sip::UserToUserHeader>(*message, Header::USER_TO_USER);
    if (uui == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetUserToUserHeader: error in creating User-to-User header.\n");
        return 0;
    }
    uui->setUUIData(data);
    if (encoding != nullptr && std::strcmp(encoding, "hex") == 0)
        uui->setEncoding(com::qelto::sip::UserToUserHeader::HEX);
    return 1;
}

bool CSipMessage::GetUUIInfo(CStr& withEncoding, CStr& data, CStr& encoding)
{
    withEncoding.Assign(nullptr);
    data.Assign(nullptr);
    encoding.Assign(nullptr);
    _Message* message = GetSipMessage();
    const auto* uui =
        message == nullptr ? nullptr : HeaderAt<com::qelto::sip::UserToUserHeader>(*message, Header::USER_TO_USER);
    if (uui == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetUUIInfo: error getting header.\n");
        return false;
    }
    if (uui->getUUIData().isNull() || *uui->getUUIData().getText() == '\0') {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetUUIInfo: No UUI Data.\n");
        return false;
    }
    data.Assign(uui->getUUIData().getText());
    withEncoding.Assign(data.GetText());
    if (uui->getEncoding() == com::qelto::sip::UserToUserHeader::HEX) {
        withEncoding.Append(";encoding=hex");
        encoding.Assign("hex");
    }
    return true;
}

void CSipMessage::SetPrivacyID()
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetPrivacyID: no Sipmessage\n");
        return;
    }
    auto* privacy = FirstOrNewHeader<com::qelto::sip::PrivacyHeader>(*message, Header::PRIVACY);
    if (privacy == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetPrivacyID: cannot create Privacy header\n");
        return;
    }
    privacy->clear();
    privacy->setPrivacy(com::qelto::sip::Privacy::ID);
}

bool CSipMessage::GetPrivacyID()
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetPrivacyID: no Sipmessage\n");
        return false;
    }
    const auto* privacy = HeaderAt<com::qelto::sip::PrivacyHeader>(*message, Header::PRIVACY);
    return privacy != nullptr && privacy->getPrivacy() == com::qelto::sip::Privacy::ID;
}

// ---- Date, Server, Warning ----

int32_t CSipMessage::GetInfoFromDateHeader(uint8_t& day, uint8_t& month, int16_t& year, uint8_t& hour, uint8_t& minute,
                                           uint8_t& second)
{
    day = month = hour = minute = second = 255;
    year = -1;
    _Message* message = GetSipMessage();
    const auto* date = message == nullptr ? nullptr : HeaderAt<com::qelto::sip::DateHeader>(*message, Header::DATE);
    if (date == nullptr || date->getDate().isNull()) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:GetInfoFromDateHeader: \t\t\t\t\tno Date header\n");
        return 0;
    }
    // "Sun, 06 Nov 1994 08:49:37 GMT", taken apart on a copy.
    std::string copy = date->getDate().getText();
    char* saved = nullptr;
    const char* token = Tokenize(copy.data(), " ,", &saved); // the weekday
    if (token != nullptr && (token = Tokenize(nullptr, " ,", &saved)) != nullptr)
        day = static_cast<uint8_t>(TextToInt(token));
    if (token != nullptr && (token = Tokenize(nullptr, " ,", &saved)) != nullptr) {
        for (uint8_t i = 0; i < 12; ++i) {
            if (std::strstr(token, kMonths[i]) != nullptr) {
                month = static_cast<uint8_t>(i + 1);
                break;
            }
        }
    }
    if (token != nullptr && (token = Tokenize(nullptr, " ,", &saved)) != nullptr)
        year = static_cast<int16_t>(TextToInt(token));
    uint8_t* const clock[] = {&hour, &minute, &second};
    for (uint8_t* field : clock) {
        if (token == nullptr || (token = Tokenize(nullptr, " ,:", &saved)) == nullptr)
            break;
        *field = static_cast<uint8_t>(TextToInt(token));
    }
    return 1;
}

void CSipMessage::GetInfoFromServerHeader(CStr& text)
{
    text.Assign(nullptr);
    _Message* message = GetSipMessage();
    const auto* server =
        message == nullptr ? nullptr : HeaderAt<com::qelto::sip::ServerHeader>(*message, Header::SERVER);
    if (server == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:GetInfoFromServerHeader: \t\t\t\t\tno Server header\n");
        return;
    }
    text.Assign(server->getProduct().getText());
}

int32_t CSipMessage::GetWarningInfo(int32_t index, int32_t& code, CStr& host, CStr& text)
{
    code = 0;
    host.Assign(nullptr);
    text.Assign(nullptr);
    _Message* message = GetSipMessage();
    if (message == nullptr || index < 0)
        return 0;
    const auto* warning = HeaderAt<com::qelto::sip::WarningHeader>(*message, Header::WARNING, index);
    if (warning == nullptr || warning->getCount() == 0)
        return 0;
    code = static_cast<int32_t>(warning->getCode(0));
    host.Assign(warning->getHost(0).getText());
    text.Assign(warning->getText(0).getText());
    return 1;
}

// ---- Error-Info and Call-Info ----

int32_t CSipMessage::GetUriFromErrorInfoHdr(CStr& uri)
{
    uri.Assign(nullptr);
    _Message* message = GetSipMessage();
    const auto* error =
        message == nullptr ? nullptr : HeaderAt<com::qelto::sip::ErrorInfoHeader>(*message, Header::ERROR_INFO);
    if (error == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:GetUriFromErrorInfoHdr: \t\t\t\t\t\tNo ErrorInfo Header\n");
        return 0;
    }
    uri.Assign(UriToText(error->getErrorInfo()).c_str());
    return 1;
}

bool CSipMessage::GetConferenceURI(CStr& uri)
{
    uri.Assign(nullptr);
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetConferenceURI no SIP message\n");
        return false;
    }
    for (int32_t i = 0; i < message->getHeaderCount(Header::CALL_INFO); ++i) {
        auto* info = HeaderAt<com::qelto::sip::CallInfoHeader>(*message, Header::CALL_INFO, i);
        if (info->getPurpose() == com::qelto::sip::Purpose::ISFOCUS) {
            uri.Assign(UriToText(*info->getInfo()).c_str());
            return true;
        }
    }
    return false;
}

} // namespace ZHSIP
