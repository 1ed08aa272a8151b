#include "sip/msg/SimpleHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

// ---- Call-ID ----

int CallIdHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mCallId.isNull())
        builder.Append(mCallId.getText(), mCallId.length());
    builder.AppendCRLF();
    return 1;
}

int CallIdHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "CallIdHeader::Parse", "");
    SubStr value;
    if (!parser.ParseCallId(value) || value.isEmpty())
        return mCallId.isNull() ? 0 : 1;
    const char* copy = AllocateString(value);
    if (copy == nullptr)
        return 0;
    mCallId = rstring(copy, value.Length);
    return 1;
}

SIP_HEADER_MEMBER_CODE(CallIdHeader)

// ---- CSeq ----

int CSeqHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mSequence);
    builder.Append(' ');
    builder.Append(mMethod.getName());
    builder.AppendCRLF();
    return 1;
}

int CSeqHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "CSeqHeader::Parse", "");
    // A sequence number beyond 32 bits is refused rather than wrapped.
    uint64_t sequence = 0;
    if (parser.ParseDecimal(uint64_t{UINT32_MAX} + 1, sequence) == 0 || sequence > UINT32_MAX) {
        logMessage(LOG_LEVEL_ERROR, "CSeqHeader::Parse", "CSeq is not a valid sequence number");
        return 0;
    }
    mSequence = static_cast<uint32_t>(sequence);
    mMethod = parser.ParseMethod();
    return mMethod != Method::UNKNOWN ? 1 : 0;
}

SIP_HEADER_MEMBER_CODE(CSeqHeader)

// ---- Max-Forwards ----

int MaxForwardsHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mValue);
    builder.AppendCRLF();
    return 1;
}

int MaxForwardsHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "MaxForwardsHeader::Parse", "");
    mValue = parser.ParseInteger();
    return 1;
}

SIP_HEADER_MEMBER_CODE(MaxForwardsHeader)

// ---- Content-Length ----

int32_t ContentLengthHeader::getContentLength() const {
    return mStore == nullptr ? 0 : getMessage()->getContentLength();
}

void ContentLengthHeader::setContentLength(int32_t length) {
    if (mStore != nullptr)
        getMessage()->setContentLength(length);
}

int ContentLengthHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.reserveContentLength(getContentLength());
    builder.AppendCRLF();
    return 1;
}

int ContentLengthHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ContentLengthHeader::Parse", "");
    // Digits only (a sign fails); a value beyond 32 bits fails rather than
    // wrapping into range.
    uint64_t value = 0;
    if (parser.ParseDecimal(uint64_t{INT32_MAX} + 1, value) == 0 || value > INT32_MAX) {
        logMessage(LOG_LEVEL_ERROR, "ContentLengthHeader::Parse", "Content-Length is not a valid length");
        return 0;
    }
    setContentLength(static_cast<int32_t>(value));
    return 1;
}

SIP_HEADER_MEMBER_CODE(ContentLengthHeader)

}}} // namespace com::qelto::sip
