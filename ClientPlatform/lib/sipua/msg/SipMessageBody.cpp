// Bodies in and out: the session description through CSdp, the body's
// content type, an opaque body, and the status code of a sipfrag body.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/MIMEContent.h"
#include "sip/msg/SipFragContent.h"
#include "sip/sdp/SdpSession.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Buffer.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::ContentType;
using com::qelto::sip::ContentTypeHeader;
using com::qelto::sip::MediaType;

namespace {

// The longest media type or sub-type name SetBodyContentType takes.
constexpr size_t kMaxTypeName = 63;
// The longest "type/sub-type" text AddSingleBody writes.
constexpr size_t kMaxBodyType = 127;
// The longest content id AddSingleBody takes (its brackets make 127).
constexpr size_t kMaxContentId = 125;

// "type/sub-type" of the message's Content-Type.
std::string BodyType(const ContentTypeHeader& header)
{
    const com::qelto::sip::Media& media = header.getMessage()->getStoredMedia();
    std::string type = media.getMediaType().getName();
    type += '/';
    const char* subType = media.getContentTypeName();
    if (subType != nullptr)
        type += subType;
    return type;
}

} // namespace

void CSipMessage::AddSdpMessage(CSdp* sdp, int32_t mode)
{
    _Message* message = GetSipMessage();
    if (sdp == nullptr || message == nullptr)
        return;
    com::qelto::sip::SessionDescription* description = message->createSessionDescription();
    if (description == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:AddSdpMessage:\t\t\t\t\t\tcannot create session description\n");
        return;
    }
    sdp->SetNegotiationMode(mode);
    sdp->BuildSessionDescription(description);
}

int32_t CSipMessage::ExtractSDP(CSdp* sdp, int32_t mode)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ExtractSDP:\t\t\t\t\t\tno Sipmessage\n");
        return 0;
    }
    com::qelto::sip::SessionDescription* description = message->getSessionDescription();
    if (description == nullptr) {
        MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage:ExtractSDP:\t\t\t\t\t\tno SDP content\n");
        return 0;
    }
    if (sdp == nullptr)
        return 0;
    sdp->Clear();
    sdp->SetNegotiationMode(mode);
    return sdp->ParseSessionDescription(description);
}

int32_t CSipMessage::IncludesSDP()
{
    const _Message* message = GetSipMessage();
    return message != nullptr && message->getSessionDescription() != nullptr ? 1 : 0;
}

int32_t CSipMessage::SetBodyContentType(const char* type, const char* boundary)
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetBodyContentType No Sipmessage\n");
        return 0;
    }
    if (type == nullptr)
        return 0;
    const char* slash = strchr(type, '/');
    const std::string mediaName = slash != nullptr ? std::string(type, static_cast<size_t>(slash - type)) : "";
    const std::string subTypeName = slash != nullptr ? std::string(slash + 1) : std::string(type);
    if (mediaName.size() > kMaxTypeName || subTypeName.size() > kMaxTypeName)
        return 0;
    ContentTypeHeader* header = message->getContentTypeHeader();
    if (header == nullptr)
        header = message->createContentTypeHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::SetBodyContentType \t\t\t\t\t\t\t\t\tcannot create ContentType header\n");
        return 0;
    }
    com::qelto::sip::Media& media = message->getStoredMedia();
    if (slash != nullptr)
        media.setMediaType(MediaType(mediaName.c_str()));
    // A sub-type outside the stack's table is kept by its name.
    const ContentType subType(subTypeName.c_str());
    if (subType == ContentType::UNKNOWN && !subTypeName.empty())
        media.setContentTypeName(subTypeName.c_str(), *message);
    else
        media.setContentType(subType);
    if (boundary != nullptr)
        header->setBoundary(boundary);
    return 1;
}

bool CSipMessage::GetBodyContentType(CStr& type)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetBodyContentType no SIP message\n");
        return false;
    }
    const ContentTypeHeader* header = message->getContentTypeHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::GetBodyContentType no Content Type header\n");
        return false;
    }
    type.Append(BodyType(*header).c_str());
    return true;
}

bool CSipMessage::HasBodyItem(const CBuffer* item)
{
    return item != nullptr;
}

int32_t CSipMessage::AddSingleBody(const CBuffer* item, const char* contentId)
{
    if (item == nullptr)
        return 0;
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::AddSingleBody No Sipmessage\n");
        return 0;
    }
    const ContentTypeHeader* header = message->getContentTypeHeader();
    if (header == nullptr)
        return 1;
    const std::string type = BodyType(*header);
    if (type.size() > kMaxBodyType)
        return 0;
    std::string id;
    if (contentId != nullptr) {
        if (strlen(contentId) > kMaxContentId)
            return 0;
        id = std::string("<") + contentId + ">";
    }
    if (message->createUnknownContent(reinterpret_cast<const char*>(item->GetData()), item->GetSize(), type.c_str(),
                                      id.c_str()) == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::AddSingleBody error while adding content\n");
        return 0;
    }
    return 1;
}

int32_t CSipMessage::StartMultipartBody(const char* boundary)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || IsBlank(boundary))
        return 0;
    com::qelto::sip::MIMEContent* multipart = message->createMIMEContent(false);
    if (multipart == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::StartMultipartBody cannot create the body\n");
        return 0;
    }
    multipart->setBoundary(boundary);
    return 1;
}

int32_t CSipMessage::ExtractSipFragResponseCode(int32_t& code)
{
    code = 0;
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:ExtractSipFragResponseCode:\t\t\t\t\t\tno Sipmessage\n");
        return 0;
    }
    const com::qelto::sip::SipFragContent* fragment = message->getSipFragContent();
    if (fragment != nullptr)
        code = fragment->getStatusCode();
    return 1;
}

} // namespace ZHSIP
