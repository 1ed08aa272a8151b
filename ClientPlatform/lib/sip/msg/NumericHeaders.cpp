#include "sip/msg/NumericHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

// ---- Session-Expires and Min-SE ----

int SessionExpiresHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mDeltaSeconds);
    if (mRefresher != Refresher::NONE)
        builder.AppendParameter("refresher", mRefresher.getName());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int SessionExpiresHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "SessionExpiresHeader::Parse", "");
    parser.ScanWhitespace();
    mDeltaSeconds = parser.ParseInteger();
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool SessionExpiresHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "refresher"))
        return false;
    mRefresher = Refresher(value);
    return true;
}

SIP_HEADER_MEMBER_CODE(SessionExpiresHeader)

int MinSEHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mDeltaSeconds);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int MinSEHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "MinSEHeader::Parse", "");
    mDeltaSeconds = parser.ParseInteger();
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

SIP_HEADER_MEMBER_CODE(MinSEHeader)

// ---- Expires, Min-Expires, RSeq ----

int NumberHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mNumber);
    builder.AppendCRLF();
    return 1;
}

int NumberHeader::Parse(Parser& parser) {
    if (mType == EXPIRES) {
        logMessage(LOG_LEVEL_DEBUG, "ExpiresHeader::Parse", "");
        parser.ScanWhitespace();
        if (!parser.IsDigit()) {
            logMessage(LOG_LEVEL_ERROR, "ExpiresHeader::Parse",
                       "Expires header RFC 2543 not supported, Only delta-time supported");
            return 0;
        }
    } else {
        logMessage(LOG_LEVEL_DEBUG, mType == MIN_EXPIRES ? "MinExpiresHeader::Parse" : "RSeqHeader::Parse", "");
    }
    mNumber = parser.ParseInteger();
    return 1;
}

SIP_HEADER_MEMBER_CODE(NumberHeader)

// ---- Retry-After ----

int RetryAfterHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mSeconds);
    if (!mComment.isNull()) {
        builder.Append(" (");
        builder.Append(mComment.getText(), mComment.length());
        builder.Append(')');
    }
    if (mDuration != 0)
        builder.AppendParameterInt("duration", mDuration);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int RetryAfterHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "RetryAfterHeader::Parse", "");
    mSeconds = static_cast<int32_t>(parser.ParseInteger());
    if (mSeconds < 0) {
        logMessage(LOG_LEVEL_ERROR, "RetryAfterHeader::Parse", "Expected a non-negative integer for retry time");
        return 0;
    }
    parser.ScanWhitespace();
    if (parser.IsMatch('(') && parser.ScanComment() > 0)
        mComment = copyOf(parser.getSubStr());
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool RetryAfterHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "duration"))
        return false;
    mDuration = value.ToInteger();
    return true;
}

SIP_HEADER_MEMBER_CODE(RetryAfterHeader)

// ---- RAck ----

int RAckHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mResponseNum);
    builder.Append(' ');
    builder.Append(mCSeqNum);
    builder.Append(' ');
    builder.Append(mMethod.getName());
    builder.AppendCRLF();
    return 1;
}

int RAckHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "RAckHeader::Parse", "");
    mResponseNum = parser.ParseInteger();
    parser.ScanWhitespace();
    mCSeqNum = parser.ParseInteger();
    parser.ScanWhitespace();
    mMethod = parser.ParseMethod();
    return 1;
}

SIP_HEADER_MEMBER_CODE(RAckHeader)

// ---- Timestamp ----

int TimestampHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mTimestamp, 3);
    if (mDelay != 0) {
        builder.Append(' ');
        builder.Append(static_cast<double>(mDelay), 2);
    }
    builder.AppendCRLF();
    return 1;
}

int TimestampHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "TimestampHeader::Parse", "");
    mTimestamp = parser.ParseFloat();
    parser.ScanWhitespace();
    mDelay = static_cast<float>(parser.ParseFloat());
    return 1;
}

SIP_HEADER_MEMBER_CODE(TimestampHeader)

// ---- Date ----

int DateHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mDate.isNull())
        builder.Append(mDate.getText(), mDate.length());
    builder.AppendCRLF();
    return 1;
}

int DateHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "DateHeader::Parse", "");
    mDate = parser.ScanLineText(mStore);
    return mDate.isNull() ? 0 : 1;
}

SIP_HEADER_MEMBER_CODE(DateHeader)

// ---- MIME-Version ----

int MIMEVersionHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(static_cast<int32_t>(mMajor));
    builder.Append('.');
    builder.Append(static_cast<int32_t>(mMinor));
    builder.AppendCRLF();
    return 1;
}

int MIMEVersionHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "MIMEVersionHeader::Parse", "");
    mMajor = static_cast<int16_t>(parser.ParseInteger());
    if (!parser.ScanChar('.')) {
        logMessage(LOG_LEVEL_ERROR, "MIMEVersionHeader::Parse", "Expected minor version number");
        return 0;
    }
    mMinor = static_cast<int16_t>(parser.ParseInteger());
    return 1;
}

SIP_HEADER_MEMBER_CODE(MIMEVersionHeader)

}}} // namespace com::qelto::sip
