#pragma once
// Headers whose value is a number or a small group of numbers: session
// timer (Session-Expires, Min-SE), expiry and retry times, the sequence of
// reliable provisional responses (RSeq, RAck), Timestamp, Date and
// MIME-Version.
#include "sip/core/Parameters.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// Session-Expires and Min-SE: delta seconds and parameters.
class SessionExpiresHeader : public Header, public Parameters {
public:
    SessionExpiresHeader() = default;
    explicit SessionExpiresHeader(RStore* store) : Header(store, SESSION_EXPIRES), Parameters(2) {}

    uint32_t getDeltaSeconds() const { return mDeltaSeconds; }
    void setDeltaSeconds(uint32_t seconds) { mDeltaSeconds = seconds; }
    Refresher getRefresh() const { return mRefresher; }
    void setRefresh(Refresher refresher) { mRefresher = refresher; }
    // Held for the caller; neither read nor written.
    Method getMethod() const { return mMethod; }
    void setMethod(Method method) { mMethod = method; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
    }

private:
    Method mMethod;
    uint32_t mDeltaSeconds = 0;
    Refresher mRefresher;
};

class MinSEHeader : public Header, public Parameters {
public:
    MinSEHeader() = default;
    explicit MinSEHeader(RStore* store) : Header(store, MIN_SE), Parameters(2) {}

    uint32_t getDeltaSeconds() const { return mDeltaSeconds; }
    void setDeltaSeconds(uint32_t seconds) { mDeltaSeconds = seconds; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
    }

private:
    uint32_t mDeltaSeconds = 0;
};

// Expires, Min-Expires and RSeq: one unsigned number.
class NumberHeader : public Header {
public:
    NumberHeader() = default;
    NumberHeader(RStore* store, Type type) : Header(store, type) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

protected:
    uint32_t mNumber = 0;
};

class ExpiresHeader : public NumberHeader {
public:
    ExpiresHeader() = default;
    explicit ExpiresHeader(RStore* store) : NumberHeader(store, EXPIRES) {}
    uint32_t getDeltaSeconds() const { return mNumber; }
    void setDeltaSeconds(uint32_t seconds) { mNumber = seconds; }
};

class MinExpiresHeader : public NumberHeader {
public:
    MinExpiresHeader() = default;
    explicit MinExpiresHeader(RStore* store) : NumberHeader(store, MIN_EXPIRES) {}
    uint32_t getDeltaSeconds() const { return mNumber; }
    void setDeltaSeconds(uint32_t seconds) { mNumber = seconds; }
};

class RSeqHeader : public NumberHeader {
public:
    RSeqHeader() = default;
    explicit RSeqHeader(RStore* store) : NumberHeader(store, RSEQ) {}
    uint32_t getSequenceNumber() const { return mNumber; }
    void setSequenceNumber(uint32_t number) { mNumber = number; }
};

class RetryAfterHeader : public Header, public Parameters {
public:
    RetryAfterHeader() = default;
    explicit RetryAfterHeader(RStore* store) : Header(store, RETRY_AFTER), Parameters(2) {}

    int32_t getRetryAfter() const { return mSeconds; }
    void setRetryAfter(int32_t seconds) { mSeconds = seconds; }
    int32_t getDuration() const { return mDuration; }
    void setDuration(int32_t duration) { mDuration = duration; }
    string8 getComment() const { return mComment; }
    void setComment(const char* text) { SetHeader(mComment, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mComment);
    }

private:
    int32_t mSeconds = 0;
    int32_t mDuration = 0;
    rstring mComment;
};

class RAckHeader : public Header {
public:
    RAckHeader() = default;
    explicit RAckHeader(RStore* store) : Header(store, RACK) {}

    uint32_t getResponseNum() const { return mResponseNum; }
    void setResponseNum(uint32_t number) { mResponseNum = number; }
    uint32_t getCSeqNumber() const { return mCSeqNum; }
    void setCSeqNumber(uint32_t number) { mCSeqNum = number; }
    Method getMethod() const { return mMethod; }
    void setMethod(Method method) { mMethod = method; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    uint32_t mResponseNum = 0;
    uint32_t mCSeqNum = 0;
    Method mMethod;
};

class TimestampHeader : public Header {
public:
    TimestampHeader() = default;
    explicit TimestampHeader(RStore* store) : Header(store, TIMESTAMP) {}

    double getTimestamp() const { return mTimestamp; }
    void setTimestamp(double timestamp) { mTimestamp = timestamp; }
    float getDelay() const { return mDelay; }
    void setDelay(float delay) { mDelay = delay; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    double mTimestamp = 0;
    float mDelay = 0;
};

// The date kept as its text; an empty value fails.
class DateHeader : public Header {
public:
    DateHeader() = default;
    explicit DateHeader(RStore* store) : Header(store, DATE) {}

    string8 getDate() const { return mDate; }
    void setDate(const char* text) { SetHeader(mDate, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mDate);
    }

private:
    rstring mDate;
};

class MIMEVersionHeader : public Header {
public:
    MIMEVersionHeader() = default;
    explicit MIMEVersionHeader(RStore* store) : Header(store, MIME_VERSION) {}

    short getMajor() const { return mMajor; }
    void setMajor(short major) { mMajor = major; }
    short getMinor() const { return mMinor; }
    void setMinor(short minor) { mMinor = minor; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    int16_t mMajor = 0;
    int16_t mMinor = 0;
};

}}} // namespace com::qelto::sip
