/*
 * Stores an event type with its id, and a subscription's state with its reason and times. Both
 * classes put parameters they know into fields and leave the rest to the Parameters base. Texts
 * are kept in the store and visited through Members; state and times are held in the object.
 */
#pragma once
// Event (the package, with any template, and an id) and Subscription-State
// (state, reason, expiry and retry time) of event notification.
#include "sip/core/Parameters.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class EventHeader : public Header, public Parameters {
public:
    EventHeader() = default;
    explicit EventHeader(RStore* store) : Header(store, EVENT), Parameters(2) {}

    string8 getEventType() const { return mEventType; }
    // Takes the full type with any template, such as "presence.winfo", in the same form as Parse
    // stores it. A null text is ignored.
    void setEventType(const char* text) { SetHeader(mEventType, text); }
    string8 getEventId() const { return mId; }
    void setEventId(const char* text) { SetHeader(mId, text); }

    // The type and the id; other parameters are kept but not written.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        // The type and id are both stored texts, so both must be visited along with the
        // parameters.
        v(mEventType);
        v(mId);
    }

private:
    rstring mEventType;
    rstring mId;
};

// The state of one subscription. The reason is optional text, and the two times count as absent
// unless they are above zero.
class SubscriptionStateHeader : public Header, public Parameters {
public:
    SubscriptionStateHeader() = default;
    explicit SubscriptionStateHeader(RStore* store) : Header(store, SUBSCRIPTION_STATE), Parameters(2) {}

    SubscriptionState getState() const { return mState; }
    void setState(SubscriptionState state) { mState = state; }
    string8 getReasonCode() const { return mReason; }
    void setReasonCode(const char* text) { SetHeader(mReason, text); }
    long getExpires() const { return mExpires; }
    // The field has 32 bits, so where long is wider the caller must keep the number within
    // int32_t; setRetryAfter has the same limit.
    void setExpires(long expires) { mExpires = static_cast<int32_t>(expires); }
    long getRetryAfter() const { return mRetryAfter; }
    void setRetryAfter(long seconds) { mRetryAfter = static_cast<int32_t>(seconds); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;

    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        // Only the reason is visited besides the parameters, as it is the one rstring here.
        v(mReason);
    }

private:
    int32_t mExpires = 0;
    int32_t mRetryAfter = 0;
    rstring mReason;
    SubscriptionState mState;
};

}}} // namespace com::qelto::sip
