#include "sip/msg/QSIGContent.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

QSIGContent* QSIGContent::Create(_Message* message, int32_t length, const char* data) {
    QSIGContent* body = allocate<QSIGContent>(message, message);
    if (body != nullptr && length > 0 && data != nullptr && !body->reserveData(length, data))
        logMessage(LOG_LEVEL_ERROR, "QSIGContent::Create", "failed to allocate space for QSIG content");
    return body;
}

int QSIGContent::buildHeaders(Builder& builder) const {
    builder.AppendHeaderName(Header::writtenName(Header::CONTENT_TYPE));
    buildMedia(builder);
    if (mVersion == ISO)
        builder.AppendParameter("version", "iso");
    builder.AppendCRLF();
    buildPartHeaders(builder);
    return 1;
}

bool QSIGContent::Parse(Parser& parser) {
    const ContentTypeHeader* type = static_cast<const ContentTypeHeader*>(
        isTopContent() ? mMessage->getHeader(Header::CONTENT_TYPE, 0) : getHeader(Header::CONTENT_TYPE, 0));
    if (type != nullptr && type->findParameter("version") != nullptr)
        mVersion = ISO;
    return UnknownContent::Parse(parser);
}

void QSIGContent::Clear() {
    mData = nullptr;
    mLength = 0;
    mVersion = NONE;
}

}}} // namespace com::qelto::sip
