// The texts that the user agent's named events carry to the signaling
// layer: address blocks of From, To, Refer-To, Referred-By, the Contacts and
// the asserted identities, and the application platform's feature list.
// Values that may hold "&" or "=" are written counted ("key[n]value",
// "{n}item"), so that the payload parser reads them back intact.
#include "sipua/msg/CSipMessage.h"

#include "sip/msg/PlatformHeaders.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/UriHeaderStrings.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;

namespace {

// The payload key of an address selector, or null.
const char* AddressKey(URLType type)
{
    switch (type) {
    case URL_FROM:
        return "from";
    case URL_TO:
        return "to";
    case URL_REFER_TO:
        return "referto";
    case URL_REFERRED_BY:
        return "referredby";
    case URL_CONTACT:
        return "contacts";
    case URL_P_ASSERTED_IDENTITY:
        return "pais";
    default:
        return nullptr;
    }
}

// "name=value;" of a feature field, left out when the value is empty.
void AppendFeatureField(CStr& item, const char* name, const com::qelto::sip::rstring& value)
{
    if (value.isNull())
        return;
    item.Append(name);
    item.AppendChar('=');
    item.Append(value.getText());
    item.AppendChar(';');
}

void AppendFeatureFlag(CStr& item, const char* name, int32_t value)
{
    item.Append(name);
    item.AppendChar('=');
    item.Append(value != 0 ? "true" : "false");
    item.AppendChar(';');
}

} // namespace

bool CSipMessage::GetURLData(URLType type, CStr& text)
{
    const char* key = AddressKey(type);
    if (key == nullptr)
        return true;
    CSipAddress address;
    if (type != URL_CONTACT && type != URL_P_ASSERTED_IDENTITY) {
        if (GetURLFromHeader(type, 0, address) != 1)
            return false;
        CStr block;
        AppendAddressData(address, block);
        AppendCountedPair(text, key, block.GetText());
        return true;
    }
    const int32_t count = GetHeaderCount(type);
    if (count == 0)
        return false;
    // The last header of the list comes first.
    CStr list;
    for (int32_t i = count - 1; i >= 0; --i) {
        if (GetURLFromHeader(type, i, address) != 1)
            continue;
        CStr block;
        AppendAddressData(address, block);
        AppendCountedText(list, block.GetText());
    }
    AppendCountedPair(text, key, list.GetText());
    return true;
}

void CSipMessage::AppendAddressData(CSipAddress& address, CStr& text)
{
    AppendCountedPair(text, "displayText", address.GetDisplayName().GetText());

    // A user part may hold "&" and "=": counted, like every other item.
    CStr url;
    address.Format(url, 1);
    AppendCountedPair(text, "url", url.GetText());

    CStr headerParams;
    address.GetHeaderParameters().ToText(headerParams);
    AppendCountedPair(text, "headerParams", headerParams.GetText());

    CStr parameters;
    CStr name;
    CStr value;
    for (int32_t i = 0; address.GetParameterAt(i, name, value) == 1; ++i) {
        if (i > 0)
            parameters.AppendChar(';');
        parameters.Append(name.GetText());
        if (!value.IsEmpty()) {
            parameters.AppendChar('=');
            parameters.Append(value.GetText());
        }
    }
    AppendCountedPair(text, "parameters", parameters.GetText());

    CStr headers;
    for (const std::string& header : ReadUriHeaders(address)) {
        if (!headers.IsEmpty())
            headers.AppendChar('&');
        headers.Append(header.c_str());
    }
    AppendCountedPair(text, "headers", headers.GetText());
}

bool CSipMessage::GetQeltoTramelFeatureData(CStr& text)
{
    _Message* message = GetSipMessage();
    const int32_t count = message == nullptr ? 0 : message->getHeaderCount(Header::QELTO_TRAMEL_FEATURE);
    if (count == 0)
        return false;
    CStr list;
    for (int32_t i = count - 1; i >= 0; --i) {
        const auto* feature =
            HeaderAt<com::qelto::sip::QeltoTramelFeatureHeader>(*message, Header::QELTO_TRAMEL_FEATURE, i);
        CStr item;
        AppendFeatureField(item, "namespace", feature->mNamespace);
        AppendFeatureField(item, "featureId", feature->mFeatureId);
        AppendFeatureField(item, "caption", feature->mCaption);
        AppendFeatureField(item, "invokeURI", feature->mInvokeURI);
        AppendFeatureField(item, "displayFormat", feature->mDisplayFormat);
        AppendFeatureField(item, "platform", feature->mOS);
        AppendFeatureField(item, "appParams", feature->mAppParams);
        AppendFeatureFlag(item, "isScreenPop", feature->mScreenPop);
        AppendFeatureFlag(item, "isAutoInvoke", feature->mAutoInvoke);
        AppendCountedText(list, item.GetText());
    }
    AppendCountedPair(text, "qeltoTramelFeatures", list.GetText());
    return true;
}

} // namespace ZHSIP
