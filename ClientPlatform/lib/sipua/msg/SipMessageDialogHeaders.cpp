// Caller preferences and content negotiation (Accept-Contact, Accept) and
// the headers that name or hand over a dialog: Replaces, Join, Refer-To with
// its URN forms, Referred-By and Refer-Sub.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/CallerPrefsHeaders.h"
#include "sip/msg/ContentHeaders.h"
#include "sip/msg/DialogHeaders.h"
#include "sip/msg/IdentityHeaders.h"
#include "sipua/msg/ContentTypeTexts.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/LinkedList.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::ReferToHeader;
using com::qelto::sip::URI;

namespace {

// One "key=value" item of a ";"-joined list.
void AppendItem(CStr& items, const char* key, const char* value)
{
    if (!items.IsEmpty())
        items.AppendChar(';');
    items.Append(key);
    items.AppendChar('=');
    items.Append(value);
}

void AppendItem(CStr& items, const char* key, int32_t value)
{
    CStr number;
    number.AssignInt(value);
    AppendItem(items, key, number.GetText());
}

// The URI of the first Refer-To, or null; only the Refer-To selector names
// one.
const URI* ReferToUri(_Message* message, URLType selector)
{
    if (message == nullptr || selector != URL_REFER_TO)
        return nullptr;
    return HeaderAt<ReferToHeader>(*message, Header::REFER_TO);
}

void AssignText(CStr& output, const com::qelto::sip::string8& text)
{
    output.Assign(text.getText());
}

// The dialog a Replaces or Join header of the message names: 1, or 0 (all
// three texts empty) without one.
template <class DialogHeader>
int32_t ReadDialogId(com::qelto::sip::_Message* message, Header::Type type, CStr& callId, CStr& toTag, CStr& fromTag)
{
    callId.Assign(nullptr);
    toTag.Assign(nullptr);
    fromTag.Assign(nullptr);
    const auto* header = message == nullptr ? nullptr : HeaderAt<DialogHeader>(*message, type);
    if (header == nullptr)
        return 0;
    AssignText(callId, header->getCallId());
    AssignText(toTag, header->getToTag());
    AssignText(fromTag, header->getFromTag());
    return 1;
}

// Writes the URI with the header string added to it into the Refer-To.
int32_t SetReferTo(CSipMessage& message, const char* uri, const char* header)
{
    if (IsBlank(uri))
        return 0;
    CSipAddress address;
    address.SetAddress(uri);
    if (header != nullptr)
        address.AddUriHeader(header);
    return message.SetURLInHeader(URL_REFER_TO, 0, address);
}

} // namespace

// ---- Accept-Contact and Accept ----

void CSipMessage::GetAcceptContactData(CStr& text)
{
    _Message* message = GetSipMessage();
    const auto* accept =
        message == nullptr ? nullptr : HeaderAt<com::qelto::sip::AcceptContactHeader>(*message, Header::ACCEPT_CONTACT);
    if (accept == nullptr)
        return;
    CStr items;
    // The stack keeps 0 for an Accept-Contact without a line.
    if (accept->getQeltoZQLine() != 0)
        AppendItem(items, "+qelto-zq-line", static_cast<int32_t>(accept->getQeltoZQLine()));
    const char* reaction = accept->getQeltoZQTermReaction().getName();
    if (*reaction != '\0')
        AppendItem(items, "qelto-zq-term-reaction", reaction);
    if (accept->getExplicit() != 0)
        AppendItem(items, "explicit", accept->getExplicit());
    if (accept->getRequire() != 0)
        AppendItem(items, "require", accept->getRequire());
    text.Append(items.GetText());
}

int32_t CSipMessage::GetAcceptData(CStr& text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    CStr types;
    for (int32_t i = message->getHeaderCount(Header::ACCEPT) - 1; i >= 0; --i) {
        const auto* accept = HeaderAt<com::qelto::sip::AcceptHeader>(*message, Header::ACCEPT, i);
        if (!types.IsEmpty())
            types.AppendChar(',');
        types.Append(accept->getMediaType().getName());
        types.AppendChar('/');
        types.Append(accept->getContentTypeName().getText());
    }
    if (!types.IsEmpty())
        AppendPair(text, "accept", types.GetText());
    return 1;
}

int32_t CSipMessage::AddAcceptHeader(CLinkedList* list)
{
    if (list == nullptr)
        return 1;
    CStr types;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const auto* entry = static_cast<const sAcceptEntry*>(list->GetAt(i));
        if (entry == nullptr || entry->kind != kAcceptEntryContentType)
            continue;
        const char* type = ContentTypeText(entry->value);
        if (type == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "AddAcceptHeader(): no content type %d.\n", entry->value);
            continue;
        }
        if (!types.IsEmpty())
            types.Append(", ");
        types.Append(type);
    }
    if (!types.IsEmpty())
        InsertUnknownHdrAtIndex("Accept", types.GetText(), 0);
    return 1;
}

// ---- Replaces and Join ----

int32_t CSipMessage::SetReplacesInfo(const char* callId, const char* toTag, const char* fromTag)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(callId) || IsBlank(toTag) || IsBlank(fromTag))
        return 0;
    auto* replaces = FirstOrNewHeader<com::qelto::sip::ReplacesHeader>(*message, Header::REPLACES);
    if (replaces == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetReplacesInfo: \t\t\t\t\t\t\tcannot create Replaces header\n");
        return 0;
    }
    replaces->setCallId(callId);
    replaces->setToTag(toTag);
    replaces->setFromTag(fromTag);
    return 1;
}

int32_t CSipMessage::GetReplacesInfo(CStr& callId, CStr& toTag, CStr& fromTag)
{
    return ReadDialogId<com::qelto::sip::ReplacesHeader>(GetSipMessage(), Header::REPLACES, callId, toTag, fromTag);
}

int32_t CSipMessage::GetJoinInfo(CStr& callId, CStr& toTag, CStr& fromTag)
{
    return ReadDialogId<com::qelto::sip::JoinHeader>(GetSipMessage(), Header::JOIN, callId, toTag, fromTag);
}

int32_t CSipMessage::SetJoinInfo(const char* callId, const char* toTag, const char* fromTag)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(callId))
        return 0;
    auto* join = FirstOrNewHeader<com::qelto::sip::JoinHeader>(*message, Header::JOIN);
    if (join == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:SetJoinInfo: \t\t\t\t\t\t\tcannot create Join header\n");
        return 0;
    }
    join->setCallId(callId);
    if (!IsBlank(toTag))
        join->setToTag(toTag);
    if (!IsBlank(fromTag))
        join->setFromTag(fromTag);
    return 1;
}

// ---- Refer-To, Referred-By, Refer-Sub ----

int32_t CSipMessage::SetReferToInfo(const char* uri)
{
    return SetReferTo(*this, uri, nullptr);
}

int32_t CSipMessage::SetReferToJoinInfo(const char* uri, const char* join)
{
    CStr header("join=");
    header.Append(join);
    return SetReferTo(*this, uri, header.GetText());
}

int32_t CSipMessage::SetReferToReplacesInfo(const char* uri, const char* replaces)
{
    if (IsBlank(replaces))
        return SetReferTo(*this, uri, nullptr);
    CStr header("Replaces=");
    header.Append(replaces);
    return SetReferTo(*this, uri, header.GetText());
}

int32_t CSipMessage::SetReferredByInfo(const char* uri)
{
    if (GetSipMessage() == nullptr || uri == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "SetReferredByInfo(): SIP Message or referred-by URI is NULL. Cannnot set the "
                              "Referred-By header value.\n");
        return 0;
    }
    CSipAddress address;
    address.SetAddress(uri);
    if (SetURLInHeader(URL_REFERRED_BY, 0, address) != 1) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "SetReferredByInfo(): Unable to set Referred-By URI in the header.\n");
        return 0;
    }
    return 1;
}

int32_t CSipMessage::SetReferredByParam(const char* name, const char* value)
{
    _Message* message = GetSipMessage();
    auto* referredBy = message == nullptr || name == nullptr || value == nullptr
                           ? nullptr
                           : FirstOrNewHeader<com::qelto::sip::ReferredByHeader>(*message, Header::REFERRED_BY);
    if (referredBy == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "SetReferredByParam(): SIP Message or referred-by param is NULL. Cannnot set the "
                              "Referred-By header param value.\n");
        return 0;
    }
    return referredBy->getHeaderParams().setParameter(name, value, *message->getStore()) == 1 ? 1 : 0;
}

int32_t CSipMessage::SetReferSubHeader(bool flag)
{
    return InsertUnknownHdrAtIndex("Refer-Sub", flag ? "true" : "false", 0);
}

int32_t CSipMessage::GetReferToActionInfo(URLType selector, CStr& category, CStr& request, CStr& actionId,
                                          CStr& psAddress)
{
    category.Assign(nullptr);
    request.Assign(nullptr);
    actionId.Assign(nullptr);
    psAddress.Assign(nullptr);
    const URI* uri = ReferToUri(GetSipMessage(), selector);
    if (uri == nullptr)
        return 0;
    AssignText(category, uri->getQeltoActionCategory());
    AssignText(request, uri->getQeltoActionRequest());
    AssignText(actionId, uri->getParameter("actionid"));
    AssignText(psAddress, uri->getParameter("psaddress"));
    return 1;
}

int32_t CSipMessage::GetReferToFeatureInfo(URLType selector, CStr& spare, CStr& feature, CStr& target, CStr& value,
                                           CStr& correlation)
{
    spare.Assign(nullptr);
    feature.Assign(nullptr);
    target.Assign(nullptr);
    value.Assign(nullptr);
    correlation.Assign(nullptr);
    const URI* uri = ReferToUri(GetSipMessage(), selector);
    if (uri == nullptr)
        return 0;
    AssignText(feature, uri->getFeature());
    AssignText(target, uri->getTarget());
    AssignText(value, uri->getDialog2());
    AssignText(correlation, uri->getParameter("qz-correlation-id"));
    return 1;
}

int32_t CSipMessage::GetReferToUrnType(URLType selector, CStr& spare, int32_t& type)
{
    spare.Assign(nullptr);
    type = URI::URN_OTHER;
    const URI* uri = ReferToUri(GetSipMessage(), selector);
    if (uri == nullptr)
        return 0;
    type = uri->getUrnType();
    return 1;
}

} // namespace ZHSIP
