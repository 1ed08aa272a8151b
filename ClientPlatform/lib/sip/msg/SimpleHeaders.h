#pragma once
// Call-ID, CSeq, Max-Forwards and Content-Length.
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class CallIdHeader : public Header {
public:
    CallIdHeader() = default;
    explicit CallIdHeader(RStore* store) : Header(store, CALL_ID) {}

    string8 getCallId() const { return mCallId; }
    void setCallId(const char* callId) { SetHeader(mCallId, callId); }
    // The value equals the text exactly; false without a value.
    bool equal(const char* text) const { return !mCallId.isNull() && mCallId == text; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mCallId);
    }

private:
    rstring mCallId;
};

class CSeqHeader : public Header {
public:
    // The sequence number of a CSeq that was never set.
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;

    CSeqHeader() = default;
    explicit CSeqHeader(RStore* store) : Header(store, CSEQ) {}

    Method getMethod() const { return mMethod; }
    void setMethod(Method method) { mMethod = method; }
    uint32_t getSequenceNumber() const { return mSequence; }
    void setSequenceNumber(uint32_t sequence) { mSequence = sequence; }

    int Build(Builder& builder) const override;
    // True only for a known method.
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    Method mMethod;
    uint32_t mSequence = kUnset;
};

class MaxForwardsHeader : public Header {
public:
    MaxForwardsHeader() = default;
    explicit MaxForwardsHeader(RStore* store) : Header(store, MAX_FORWARDS) {}

    uint32_t getMaxForwards() const { return mValue; }
    void setMaxForwards(uint32_t value) { mValue = value; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    uint32_t mValue = 0;
};

// The value lives in the message: one per message however many lines came.
class ContentLengthHeader : public Header {
public:
    ContentLengthHeader() = default;
    explicit ContentLengthHeader(RStore* store) : Header(store, CONTENT_LENGTH) {}

    int32_t getContentLength() const;
    void setContentLength(int32_t length);

    // In a five-character field; a message writes its own line instead.
    int Build(Builder& builder) const override;
    // A decimal number; a negative value or one beyond 32 bits fails.
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}
};

}}} // namespace com::qelto::sip
