// Headers the stack keeps by name (Target-Dialog, Answer-Mode, SIP-ETag,
// SIP-If-Match, QZ-Correlation-ID, Qelto-User-Data) and the application
// platform's request-id and response-id headers.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/HeaderShapes.h"
#include "sip/msg/PlatformHeaders.h"
#include "sipua/msg/SipMessageHeaderAccess.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/StrList.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::ExtensionHeader;
using com::qelto::sip::Header;

namespace {

// The value of the index-th extension header of that name: 1, or 0.
int32_t GetUnknownHeaderAtIndex(const _Message* message, const char* name, CStr& value, int32_t index)
{
    value.Assign(nullptr);
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:GetUnknownHeaderAtIndex: no Sipmessage\n");
        return 0;
    }
    if (index < 0 || index > message->getHeaderCount(Header::EXTENSION)) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetUnknownHeader: wrong index, index =%d.\n", index);
        return 0;
    }
    const ExtensionHeader* header = message->getExtensionHeader(name, index);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetUnknownHeader: error getting header <%s>, index =%d.\n", name,
                              index);
        return 0;
    }
    value.Assign(header->getValue().getText());
    return 1;
}

} // namespace

int32_t CSipMessage::GetUnknownHeader(const char* name, CStr& value)
{
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetUnknownHeader(%s)\n", name == nullptr ? "" : name);
    value.Assign(nullptr);
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:GetUnknownHeader: no Sipmessage\n");
        return 0;
    }
    if (name == nullptr || !message->hasHeader(Header::EXTENSION))
        return 0;
    return GetUnknownHeaderAtIndex(message, name, value, 0);
}

// ---- dialog and call control ----

bool CSipMessage::SetTargetDialogHeader(const char* text)
{
    return text != nullptr && InsertUnknownHdrAtIndex("Target-Dialog", text, 0) == 1;
}

int32_t CSipMessage::GetTargetDialog(CStr& text, int32_t index)
{
    return GetUnknownHeaderAtIndex(GetSipMessage(), "Target-Dialog", text, index);
}

int32_t CSipMessage::SetAnswerModeAuto()
{
    return InsertUnknownHdrAtIndex("Answer-Mode", "Auto", 0);
}

bool CSipMessage::HasAnswerModeHeader(CStr& value)
{
    return GetUnknownHeader("Answer-Mode", value) == 1;
}

bool CSipMessage::HasPrivAnswerModeHeader(CStr& value)
{
    return GetUnknownHeader("Priv-Answer-Mode", value) == 1;
}

// ---- publication ----

bool CSipMessage::SetSipETagHeader(const char* text)
{
    return text != nullptr && InsertUnknownHdrAtIndex("SIP-ETag", text, 0) == 1;
}

bool CSipMessage::SetSipIfMatchHeader(const char* text)
{
    return text != nullptr && InsertUnknownHdrAtIndex("SIP-If-Match", text, 0) == 1;
}

int32_t CSipMessage::GetSipETag(CStr& value)
{
    return GetUnknownHeader("SIP-ETag", value);
}

int32_t CSipMessage::GetSipIfMatch(CStr& value)
{
    return GetUnknownHeader("SIP-If-Match", value);
}

// ---- the call server's and the application platform's headers ----

bool CSipMessage::SetCorrelationIdHeader(const char* text)
{
    return text != nullptr && InsertUnknownHdrAtIndex("QZ-Correlation-ID", text, 0) == 1;
}

int32_t CSipMessage::SetCollectedDigitsHeader(const char* text)
{
    if (InsertUnknownHdrAtIndex("Qelto-User-Data", text, 0) == 1)
        return 1;
    MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetCollectedDigitsHeader: cannot create Extension header\n");
    return 0;
}

bool CSipMessage::HasUserData(CStr& value)
{
    if (GetUnknownHeader("Qelto-User-Data", value) != 1)
        return false;
    const char* semicolon = std::strchr(value.GetText(), ';');
    return semicolon == nullptr ? !value.IsEmpty() : semicolon[1] != '\0';
}

bool CSipMessage::SetQeltoTramelResponseIdInfo(const char* snapins, const char* stationId, const char* agentId)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || snapins == nullptr)
        return false;
    CStrList names(snapins, ",");
    for (auto* name = static_cast<const char*>(names.GetFirst()); name != nullptr;
         name = static_cast<const char*>(names.GetNext())) {
        auto* header = static_cast<com::qelto::sip::QeltoTramelResponseIdHeader*>(
            message->createHeader(Header::QELTO_TRAMEL_RESPONSE_ID));
        if (header == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                                  "SetQeltoTramelResponseIdInfo: error in creating Qelto Tramel Response Id header.\n");
            return false;
        }
        header->setSnapinName(name);
        header->setStationId(stationId);
        header->setAgentId(agentId);
    }
    return true;
}

bool CSipMessage::GetQeltoTramelRequestId(CStr& text)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return false;
    bool appended = false;
    for (int32_t i = message->getHeaderCount(Header::QELTO_TRAMEL_REQUEST_ID) - 1; i >= 0; --i) {
        const auto* header =
            HeaderAt<com::qelto::sip::QeltoTramelRequestIdHeader>(*message, Header::QELTO_TRAMEL_REQUEST_ID, i);
        if (header == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetQeltoTramelRequestId: error getting header, i =%d.\n", i);
            return false;
        }
        if (appended)
            text.AppendChar(',');
        text.Append(header->getSnapinName().getText());
        appended = true;
    }
    return appended;
}

} // namespace ZHSIP
