// The bodies of a message: making a body for received bytes, attaching,
// finding and copying bodies.
#include "sip/msg/Message.h"

#include "sip/core/SipLog.h"
#include "sip/msg/BodyTypes.h"
#include "sip/msg/Content.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/MIMEContent.h"
#include "sip/msg/QSIGContent.h"
#include "sip/msg/SipFragContent.h"
#include "sip/msg/SipMsgSummaryContent.h"

#include <new>

namespace com { namespace qelto { namespace sip {

namespace {
template <class T>
T* allocateBody(_Message* message) {
    void* place = message->AllocateAligned(static_cast<int32_t>(sizeof(T)), true);
    return place == nullptr ? nullptr : ::new (place) T(message);
}
} // namespace

Content* _Message::createBody(const ContentTypeHeader* header, int32_t length) {
    ContentType subType = header != nullptr ? mContentMedia.getContentType() : ContentType(ContentType::SDP);
    Content* body = nullptr;
    const char* unregisteredName = nullptr;
    switch (subType.getType()) {
    case ContentType::SIMPLE_MESSAGE_SUMMARY:
        body = allocateBody<SipMsgSummaryContent>(this);
        break;
    case ContentType::MIXED: {
        MIMEContent* multipart = allocateBody<MIMEContent>(this);
        if (multipart != nullptr && header != nullptr && !header->getBoundary().isNull())
            multipart->setBoundary(header->getBoundary());
        body = multipart;
        break;
    }
    case ContentType::SIPFRAG:
        body = allocateBody<SipFragContent>(this);
        break;
    case ContentType::QSIG:
        body = allocateBody<QSIGContent>(this);
        break;
    default:
        if (const BodyFactory make = FindBodyType(subType)) {
            body = make(this);
            break;
        }
        body = allocateBody<UnknownContent>(this);
        if (subType == ContentType::SDP) {
            // The session description's class is registered from above this
            // layer; until it is, its bytes are kept as unknown content under
            // its name, never as a body of the SDP type that is none.
            unregisteredName = subType.getName();
            subType = ContentType(ContentType::UNKNOWN);
        }
        if (body == nullptr)
            logFormat(LOG_LEVEL_ERROR, "_Message::Build", "Can't allocate space for unknown content body length=%d",
                      static_cast<int>(length));
        break;
    }
    if (body == nullptr)
        return nullptr;
    body->setMediaType(header != nullptr ? mContentMedia.getMediaType() : MediaType(MediaType::APPLICATION));
    body->setContentLength(length);
    body->setCharset(mContentMedia.getCharset());
    body->setContentType(subType);
    if (subType == ContentType::UNKNOWN && header != nullptr && !mContentMedia.getContentTypeName().isNull())
        body->setContentTypeName(mContentMedia.getContentTypeName(), *this);
    else if (unregisteredName != nullptr)
        body->setContentTypeName(unregisteredName, *this);
    return body;
}

void _Message::setBody(Content* body) {
    mBody = body;
    RemoveItem(kBodySlot, -1);
    if (body != nullptr)
        AllocateItem(kBodySlot, body);
}

bool _Message::addContent(Content* body) {
    if (mBody == nullptr) {
        setBody(body);
        return body != nullptr;
    }
    if (body == nullptr)
        return false;
    if (mBody->getContentType() == ContentType::MIXED)
        return static_cast<MIMEContent*>(mBody)->addSubContent(body);
    if (body->getContentType() == ContentType::MIXED) {
        Content* old = mBody;
        setBody(body);
        return static_cast<MIMEContent*>(body)->addSubContent(old);
    }
    Content* old = mBody;
    setBody(nullptr);
    MIMEContent* multipart = createMIMEContent(false);
    if (multipart == nullptr)
        return false;
    return multipart->addSubContent(old) && multipart->addSubContent(body);
}

void _Message::removeContent() {
    setBody(nullptr);
    mContentMedia.Clear();
    mContentLength = 0;
}

Content* _Message::copyContent(const _Message& other) {
    setBody(other.mBody == nullptr ? nullptr : other.mBody->CopyTo(this));
    return mBody;
}

MIMEContent* _Message::createMIMEContent(bool secure) {
    if (mBody != nullptr && mBody->getContentType() == ContentType::MIXED) {
        static_cast<MIMEContent*>(mBody)->setIsSecure(secure);
        return static_cast<MIMEContent*>(mBody);
    }
    MIMEContent* multipart = MIMEContent::Create(this);
    if (multipart == nullptr)
        return nullptr;
    multipart->setIsSecure(secure);
    addContent(multipart);
    return multipart;
}

SipFragContent* _Message::createSipFragContent() {
    SipFragContent* body = SipFragContent::Create(this);
    return body != nullptr && addContent(body) ? body : nullptr;
}

SipFragContent* _Message::createSipFragContent(int32_t code, const char* reason) {
    SipFragContent* body = SipFragContent::Create(this, code, reason);
    return body != nullptr && addContent(body) ? body : nullptr;
}

QSIGContent* _Message::createQSIGContent(int32_t length, const char* data) {
    QSIGContent* body = QSIGContent::Create(this, length, data);
    return body != nullptr && addContent(body) ? body : nullptr;
}

UnknownContent* _Message::createUnknownContent(const char* data, int32_t length, const char* media,
                                                const char* contentId) {
    UnknownContent* body = UnknownContent::Create(this, media, length, data);
    if (body == nullptr)
        return nullptr;
    if (contentId != nullptr && contentId[0] != '\0')
        body->setContentId(contentId);
    return addContent(body) ? body : nullptr;
}

Content* _Message::findContent(ContentType type, bool searchParts) const {
    if (mBody == nullptr)
        return nullptr;
    if (mBody->getContentType() == type)
        return mBody;
    if (searchParts && mBody->getContentType() == ContentType::MIXED)
        return static_cast<MIMEContent*>(mBody)->getSubContent(type, 0);
    return nullptr;
}

MIMEContent* _Message::getMIMEContent() const {
    return mBody != nullptr && mBody->getContentType() == ContentType::MIXED ? static_cast<MIMEContent*>(mBody)
                                                                              : nullptr;
}

SipFragContent* _Message::getSipFragContent() const {
    return static_cast<SipFragContent*>(findContent(ContentType::SIPFRAG, true));
}

QSIGContent* _Message::getQSIGContent() const { return static_cast<QSIGContent*>(findContent(ContentType::QSIG, true)); }

UnknownContent* _Message::getUnknownContent() const {
    return static_cast<UnknownContent*>(findContent(ContentType::UNKNOWN, true));
}

Content* _Message::getOtherContent(ContentType type) const { return findContent(type, true); }

SipMsgSummaryContent* _Message::getSipMsgSummaryContent() const {
    return static_cast<SipMsgSummaryContent*>(findContent(ContentType::SIMPLE_MESSAGE_SUMMARY, false));
}

RegInfoContent* _Message::getRegInfoContent() const {
    return static_cast<RegInfoContent*>(findContent(ContentType::REGINFO, false));
}

}}} // namespace com::qelto::sip
