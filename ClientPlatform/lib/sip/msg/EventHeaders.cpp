/*
 * Writes and reads the headers that name an event package and report the state of a subscription.
 * In both, Parse takes the leading token, then hands the parameters to Parameters::Parse if there
 * is a store; MapParam puts the known ones into fields. Build works from those fields.
 */
#include "sip/msg/EventHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

// ---- Event ----

int EventHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mEventType.isNull())
        builder.Append(mEventType.getText(), mEventType.length());
    if (!mId.isNull())
        builder.AppendParameter("id", mId.getText());
    builder.AppendCRLF();
    return 1;
}

int EventHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "EventHeader::Parse", "");
    // The '.' joins tokens into one type, so "presence.winfo" is stored whole, template included.
    // An empty result returns 0 and leaves the old type as it was.
    if (parser.ScanList(CM_TOKEN, '.') == 0)
        return 0;
    mEventType = copyOf(parser.getSubStr());
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool EventHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "id"))
        return false;
    mId = copyOf(value);
    return true;
}

SIP_HEADER_MEMBER_CODE(EventHeader)

// ---- Subscription-State ----

int SubscriptionStateHeader::Build(Builder& builder) const {
    appendName(builder);
    // An UNKNOWN state has no name written for it, but the parameters still follow.
    if (mState != SubscriptionState::UNKNOWN)
        builder.Append(mState.getName());
    if (!mReason.isNull())
        builder.AppendParameter("reason", mReason.getText());
    // Zero is the starting value and counts as not given, for this and for retry-after. An expiry
    // of 3600 is written as expires with 3600, while 0 writes nothing.
    if (mExpires > 0)
        builder.AppendParameterInt("expires", mExpires);
    if (mRetryAfter > 0)
        builder.AppendParameterInt("retry-after", mRetryAfter);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int SubscriptionStateHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "SubscriptionStateHeader::Parse", "");
    parser.ScanWhitespace();
    parser.ScanToken();
    // The scan result is not tested: the state is made from whatever text was found, and Parse
    // returns 1 in either case.
    mState = SubscriptionState(parser.getSubStr());
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool SubscriptionStateHeader::MapParam(const FastHash& name, const SubStr& value) {
    // The texts are copied to the store, while the two times are converted to numbers and need no
    // store.
    if (nameBegins(name, "reason"))
        mReason = copyOf(value);
    else if (nameBegins(name, "expires"))
        mExpires = value.ToInteger();
    else if (nameBegins(name, "retry-after"))
        mRetryAfter = value.ToInteger();
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(SubscriptionStateHeader)

}}} // namespace com::qelto::sip
