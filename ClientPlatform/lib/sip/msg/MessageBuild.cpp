// Writing a message, copying it and resetting it.
#include "sip/msg/Message.h"

#include "sip/core/Builder.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"
#include "sip/msg/Content.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/msg/MIMEContent.h"
#include "sip/msg/QSIGContent.h"

#include <algorithm>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {
constexpr int32_t kFieldWidth = 5;
constexpr int32_t kMaxLength = 99999;

// The body's own Content-Type line: its media, the charset unless none or
// UTF-8, a multipart boundary, the QSIG version.
void buildContentType(Builder& builder, const Content& body) {
    builder.AppendHeaderName(Header::writtenName(Header::CONTENT_TYPE));
    body.buildMedia(builder);
    const Charset charset = body.getCharset();
    if (charset != Charset::NONE && charset != Charset::UTF_8)
        builder.AppendParameter("charset", charset.getName());
    if (body.getContentType() == ContentType::MIXED) {
        MIMEContent& multipart = const_cast<MIMEContent&>(static_cast<const MIMEContent&>(body));
        builder.AppendParameterQuoted("boundary", multipart.getBoundary());
    }
    if (body.getContentType() == ContentType::QSIG &&
        static_cast<const QSIGContent&>(body).getVersion() == QSIGContent::ISO)
        builder.AppendParameter("version", "iso");
    builder.AppendCRLF();
    if (body.getContentIdLength() > 0) {
        builder.AppendHeaderName("Content-ID");
        builder.Append(body.getContentId());
        builder.AppendCRLF();
    }
}
// The five characters just written: the Content-Length field.
char* lastField(const Builder& builder) {
    const Builder* last = &builder;
    while (last->getNextBuilder() != nullptr)
        last = last->getNextBuilder();
    if (last->getSegmentBuffer() == nullptr || last->getSegmentLength() < kFieldWidth)
        return nullptr;
    char* field = last->getSegmentBuffer() + last->getSegmentLength() - kFieldWidth;
    // A full fixed builder may have written no field at all.
    return memcmp(field, "    0", kFieldWidth) == 0 ? field : nullptr;
}

// `length` right-aligned in the field; a length beyond it leaves the 0.
void writeLength(char* field, int32_t length) {
    if (field == nullptr)
        return;
    if (length < 0 || length > kMaxLength) {
        logFormat(LOG_LEVEL_ERROR, "_Message::Build", "excessive length %d", static_cast<int>(length));
        return;
    }
    for (int32_t i = kFieldWidth - 1; i >= 0; --i) {
        field[i] = length > 0 || i == kFieldWidth - 1 ? static_cast<char>('0' + length % 10) : ' ';
        length /= 10;
    }
}
} // namespace

int _Message::Build(Builder* builder) const {
    if (builder == nullptr)
        return 0;
    if (mRequest) {
        builder->Append(mMethod.getName());
        builder->Append(' ');
        mRequestURI.Build(*builder);
        builder->Append(" SIP/2.0");
    } else {
        builder->Append("SIP/2.0 ");
        builder->Append(static_cast<int32_t>(mStatusCode));
        if (!mReasonPhrase.isNull()) {
            builder->Append(' ');
            builder->Append(mReasonPhrase.getText(), mReasonPhrase.length());
        }
    }
    builder->AppendCRLF();
    // Slots beyond the last one in use hold no header.
    // Most slots are empty: each is passed over on its count alone, read
    // from the table found once (writing headers changes no slot).
    const int32_t lastType = std::min<int32_t>(Header::EXTENSION, getVectorsInUse() - 1);
    const RStoreItem* const slots = Vector(0);
    for (int32_t type = Header::FROM; type <= lastType; ++type) {
        const RStoreItem& slot = slots[type];
        const int32_t count = slot.getCount();
        if (count == 0 || type == Header::CONTENT_TYPE || type == Header::CONTENT_LENGTH)
            continue;
        for (int32_t i = 0; i < count; ++i)
            static_cast<Header*>(slot.ItemAt(i))->Build(*builder);
    }
    if (mBody != nullptr)
        buildContentType(*builder, *mBody);
    builder->AppendHeaderName(Header::writtenName(Header::CONTENT_LENGTH));
    builder->reserveContentLength(0);
    // The field is patched here rather than through the builder's own
    // record, which a part's Content-Length header would move.
    char* field = lastField(*builder);
    builder->AppendCRLF();
    builder->AppendCRLF();
    if (mBody != nullptr) {
        const int32_t before = builder->getTotalLength();
        mBody->Build(*builder);
        writeLength(field, builder->getTotalLength() - before);
    }
    return 1;
}

_Message* _Message::clone() const {
    _Message* copy = Create(kCloneArenaSize, kSlotCount);
    if (copy == nullptr)
        return nullptr;
    copy->mRequestURI.Copy(mRequestURI);
    if (!mReasonPhrase.isNull())
        copy->mReasonPhrase = rstring::Copy(*copy, mReasonPhrase.getText(), mReasonPhrase.length());
    copy->mMethod = mMethod;
    copy->mStatusType = mStatusType;
    copy->mStatusCode = mStatusCode;
    copy->mVersion = mVersion;
    copy->mRequest = mRequest;
    copy->mDialogIdHash = mDialogIdHash;
    // The Content-Type read with the body is kept beside it; a sub-type
    // outside the table keeps its name in the copy's own store.
    copy->mContentMedia.setMedia(mContentMedia.getMediaType(), mContentMedia.getContentType(),
                                 mContentMedia.getCharset());
    if (mContentMedia.getContentType() == ContentType::UNKNOWN && !mContentMedia.getContentTypeName().isNull())
        copy->mContentMedia.setContentTypeName(mContentMedia.getContentTypeName(), *copy);
    copy->mContentLength = mContentLength;
    copy->mBodyTooDeep = mBodyTooDeep;
    if (mBody != nullptr)
        copy->setBody(mBody->CopyTo(copy));
    for (int32_t type = Header::FROM; type <= Header::EXTENSION; ++type)
        copy->copyHeader(*this, static_cast<Header::Type>(type), -1);
    return copy;
}

void _Message::Clear() {
    RStore::Clear();
    mStatusCode = 0;
    mVersion = 2;
    mRequest = 0;
    mStatusType = StatusCodeType();
    mReasonPhrase.Clear();
    mMethod = Method();
    mRequestURI.Clear();
    mBody = nullptr;
    mContentMedia.Clear();
    mContentLength = 0;
    mDialogIdHash = 0;
    mDialogIdText = nullptr;
    mBodyNesting = 0;
    mBodyTooDeep = 0;
}

void _Message::ToWire() {
    RStore::ToWire();
    mRequestURI.ToWire();
    mReasonPhrase.ToWire();
    PointerToWire(mBody);
    PointerToWire(mDialogIdText);
}

void _Message::FromWire() {
    RStore::FromWire();
    mRequestURI.FromWire();
    mReasonPhrase.FromWire();
    PointerFromWire(mBody);
    PointerFromWire(mDialogIdText);
}

}}} // namespace com::qelto::sip
