// Received bodies other than SDP taken apart into body items (CLMBodyPart):
// the parts of a multipart/mixed body, a single body, a message summary
// rewritten as text, and a multipart/related body cut at its boundary.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/EventHeaders.h"
#include "sip/msg/MIMEContent.h"
#include "sip/msg/MultipartDelimiter.h"
#include "sip/msg/SipMsgSummaryContent.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/BodyPartList.h"
#include "sipua/support/LinkedList.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Content;
using com::qelto::sip::ContentType;
using com::qelto::sip::ContentTypeHeader;
using com::qelto::sip::MediaType;
using com::qelto::sip::UnknownContent;

namespace {

// The message-summary text holds at most this many characters.
constexpr size_t kSummarySize = 256;
// The multipart delimiter holds at most this many characters.
constexpr size_t kMaxDelimiter = 99;

// Parts that the line set takes through their own operations (SDP, message
// summary, sipfrag, ...) rather than as body items.
bool NeedsOwnHandling(ContentType type)
{
    switch (type.getType()) {
    case ContentType::SDP:
    case ContentType::SIMPLE_MESSAGE_SUMMARY:
    case ContentType::MIXED:
    case ContentType::SIPFRAG:
    case ContentType::QSIG:
    case ContentType::DTMF:
    case ContentType::RELATED:
    case ContentType::REGINFO:
    case ContentType::RESOURCE_LISTS:
        return true;
    default:
        return false;
    }
}

// The package of the first Event header, or "".
std::string EventPackage(const _Message& message)
{
    const auto* event =
        static_cast<const com::qelto::sip::EventHeader*>(message.getHeader(com::qelto::sip::Header::EVENT));
    const char* package = event != nullptr ? event->getEventType().getText() : nullptr;
    return package != nullptr ? package : "";
}

// The bytes of a body kept as received; null for bodies of a structured
// kind (multipart, session description).
const UnknownContent* Bytes(const Content* body)
{
    return dynamic_cast<const UnknownContent*>(body);
}

void AddItem(CLinkedList& list, const char* type, const char* data, int32_t length)
{
    AddBodyPart(list, type, data, length, nullptr, nullptr);
}

// The position of `delimiter` in [from, end) of the text, or npos.
// The next delimiter ("--" and the whole boundary) from `from` on, or npos.
size_t Find(const char* text, size_t from, size_t end, const std::string& delimiter)
{
    for (size_t at = from; at + delimiter.size() <= end; ++at) {
        if (memcmp(text + at, delimiter.data(), delimiter.size()) == 0 &&
            com::qelto::sip::endsMultipartDelimiter(text, static_cast<int32_t>(end),
                                                    static_cast<int32_t>(at + delimiter.size())))
            return at;
    }
    return std::string::npos;
}

} // namespace

CLinkedList* CSipMessage::ExtractBody()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr || message->getContent() == nullptr)
        return nullptr;
    auto* list = new CLinkedList();
    const com::qelto::sip::MIMEContent* multipart = message->getMIMEContent();
    if (multipart == nullptr) {
        if (ExtractSingleBody(list))
            return list;
        FreeBodyParts(list);
        return nullptr;
    }
    const int32_t count = multipart->getSubContentCount(ContentType(ContentType::ANY));
    for (int32_t index = 0; index < count; ++index) {
        const Content* part = multipart->getSubContent(index);
        const UnknownContent* bytes = Bytes(part);
        const char* failure = nullptr;
        if (part == nullptr)
            failure = "CSipMessage::ExtractBodyPart: No sub content\n";
        else if (NeedsOwnHandling(part->getContentType()) || bytes == nullptr)
            failure = "CSipMessage::ExtractBodyPart: ContentTpe requires special handling.\n";
        if (failure != nullptr) {
            MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, failure);
            MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractBody --> ");
            MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "Cannot extract body at index %d\n", index);
            FreeBodyParts(list);
            return nullptr;
        }
        AddItem(*list, part->getMediaType().getName(), bytes->getContentBuffer(), bytes->getContentLength());
    }
    return list;
}

bool CSipMessage::ExtractSingleBody(CLinkedList* list)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr || list == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody No Sipmessage\n");
        return false;
    }
    if (message->getContentLengthHeader() == nullptr || message->getContentLength() == 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody \t\t\tno Content Length header\n");
        return false;
    }
    const ContentTypeHeader* header = message->getContentTypeHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody no Content Type header\n");
        return false;
    }
    const MediaType mediaType = header->getMediaType();
    const ContentType subType = header->getContentType();
    std::string type = mediaType.getName();
    if (subType == ContentType::MEDIA_CONTROL && mediaType == MediaType::APPLICATION)
        type = "application/media_control+xml";
    if (subType == ContentType::SDP) {
        MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody should call ExtractSDP()\n");
        return false;
    }
    const std::string package = EventPackage(*message);
    if (package == "presence" && mediaType == MediaType::MULTIPART && subType == ContentType::RELATED) {
        ParseMessageBodyByBoundary(list);
        return true;
    }
    if (package == "message-summary") {
        const com::qelto::sip::SipMsgSummaryContent* summary = message->getSipMsgSummaryContent();
        if (summary == nullptr) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody No message-summary content\n");
            return false;
        }
        char account[kSummarySize] = "";
        if (summary->getMsgAccount().isValid())
            summary->getMsgAccount().toString(account, sizeof account);
        std::string text = std::string("Messages-Waiting: ") + (summary->getMsgWaiting() ? "yes" : "no");
        if (account[0] != '\0')
            text += std::string("\r\nMessage-Account: ") + account;
        text.resize(std::min(text.size(), kSummarySize - 1));
        AddItem(*list, type.c_str(), text.c_str(), static_cast<int32_t>(text.size()));
        return true;
    }
    const UnknownContent* body = Bytes(message->getOtherContent(subType));
    if (body == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ExtractSingleBody No content\n");
        return false;
    }
    AddItem(*list, type.c_str(), body->getContentBuffer(), body->getContentLength());
    return true;
}

void CSipMessage::ParseMessageBodyByBoundary(CLinkedList* list)
{
    static const char kType[] = "multipart/related";
    const _Message* message = GetSipMessage();
    if (message == nullptr || list == nullptr)
        return;
    const ContentTypeHeader* header = message->getContentTypeHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::ParseMessageBodyByBoundary(): No Content Type header\n");
        return;
    }
    const UnknownContent* body = Bytes(message->getOtherContent(header->getContentType()));
    if (body == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseMessageBodyByBoundary(): No content\n");
        return;
    }
    const char* text = body->getContentBuffer();
    if (text == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseMessageBodyByBoundary(): No content buffer\n");
        return;
    }
    const size_t length = static_cast<size_t>(body->getContentLength());
    const char* boundary = header->getBoundary().getText();
    if (boundary == nullptr) {
        AddItem(*list, kType, text, body->getContentLength());
        return;
    }
    std::string delimiter = "--";
    for (const char* c = boundary; *c != '\0'; ++c) {
        if (*c != '"')
            delimiter += *c;
    }
    if (delimiter.size() > kMaxDelimiter)
        return;
    size_t start = Find(text, 0, length, delimiter);
    while (start != std::string::npos) {
        start += delimiter.size();
        const size_t end = Find(text, start, length, delimiter);
        if (end == std::string::npos)
            break;
        if (end > start)
            AddItem(*list, kType, text + start, static_cast<int32_t>(end - start));
        start = end;
    }
}

} // namespace ZHSIP
