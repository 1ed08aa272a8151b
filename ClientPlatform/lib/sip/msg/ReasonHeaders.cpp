#include "sip/msg/ReasonHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/core/URI.h"
#include "sip/msg/HeaderSupport.h"

#include <cstring>
#include <new>

namespace com { namespace qelto { namespace sip {

// ---- ReasonInfo ----

ReasonInfo::ReasonInfo(RStoreBase*) : mCauseCode(-1) {}

ReasonInfo::ReasonInfo(Reason protocol, Cause cause, QeltoReason reason, long code, const char* text,
                       RStoreBase* store) {
    setInfo(protocol, cause, reason, code, text, store);
}

void ReasonInfo::setText(const char* text, RStoreBase* store) {
    if (text != nullptr && store != nullptr)
        mText = rstring::Copy(*store, text);
}

void ReasonInfo::setInfo(Reason protocol, Cause cause, QeltoReason reason, long code, const char* text,
                         RStoreBase* store) {
    mProtocol = protocol;
    mCause = cause;
    mServerReason = reason;
    mCauseCode = static_cast<int32_t>(code);
    setText(text, store);
}

int ReasonInfo::Build(Builder& builder) const {
    builder.Append(mProtocol.getName());
    // A negative code means no cause was given: the parameter is left out
    // rather than written as "cause=-1".
    if (mProtocol == Reason::REDIRECTION) {
        builder.Append(";cause=");
        builder.AppendQuoted(mCause.getName());
    } else if (mCauseCode >= 0) {
        builder.Append(";cause=");
        builder.Append(mCauseCode);
    }
    if (!mText.isNull()) {
        builder.Append(";text=");
        builder.AppendQuoted(mText.getText());
    }
    if (mServerReason != QeltoReason::OTHER) {
        builder.Append(";qelto-zq-reason=");
        builder.AppendQuoted(mServerReason.getName());
    }
    return 1;
}

int ReasonInfo::Parse(Parser& parser, RStoreBase* store) {
    parser.ScanWhitespace();
    parser.ScanToken();
    mProtocol = Reason(parser.getSubStr());
    mCauseCode = -1;
    mCause = Cause::OTHER;
    mServerReason = QeltoReason::OTHER;
    mText.Clear();
    parser.ScanWhitespace();
    // A protocol without parameters is a whole item.
    if (parser.AtEnd() || parser.IsLF())
        return 1;
    if (!parser.ScanChar(';'))
        return 0;
    while (!parser.AtEnd() && !parser.IsLF()) {
        if (!parser.ScanParam())
            return 0;
        if (!MapParam(parser.getName(), parser.getSubStr(), store))
            logMessage(LOG_LEVEL_ERROR, "ReasonInfo Parse::", "Unknown parameter");
        if (parser.ScanSeparator(';'))
            continue;
        if (!parser.IsMatch(','))
            break;
        logMessage(LOG_LEVEL_ERROR, "ReasonInfo Parse::", "Comma");
        // The rest of the value: up to the line end, or the end of the text.
        const std::pair<int32_t, int32_t> line = parser.nextContinuator();
        const int32_t last = line.first < 0 ? parser.getSize() - 1 : line.second;
        const int32_t length = last - parser.getPosition() + 1;
        const char* rest = parser.getCharPtr();
        bool q850 = false;
        for (int32_t i = 0; i + 5 <= length && !q850; ++i)
            q850 = strncmp(rest + i, "q.850", 5) == 0;
        if (q850) {
            // The reasons after this one are not read.
            parser.NextChar(length);
            return 1;
        }
        parser.NextChar();
        parser.ScanWhitespace();
    }
    return 1;
}

bool ReasonInfo::MapParam(const FastHash& name, const SubStr& value, RStoreBase* store) {
    static constexpr FastHash kCause("cause");
    static constexpr FastHash kText("text");
    static constexpr FastHash kServerReason("qelto-zq-reason");
    if (name == kCause) {
        if (value.Length > 0 && value.Start[0] >= '0' && value.Start[0] <= '9')
            mCauseCode = value.ToInteger();
        else
            mCause = Cause(value);
        return true;
    }
    if (name == kText) {
        if (store == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "ReasonInfo::MapParam", "invoked with NULL aStore");
            return false;
        }
        mText = value.Start == nullptr ? rstring() : rstring::Copy(*store, value.Start, value.Length);
        return true;
    }
    if (name == kServerReason) {
        mServerReason = QeltoReason(value);
        return true;
    }
    return false;
}

ReasonInfo* ReasonInfo::CopyTo(RStoreBase* store) const {
    if (store == nullptr)
        return nullptr;
    void* place = store->AllocateAligned(static_cast<int32_t>(sizeof(ReasonInfo)), true);
    if (place == nullptr)
        return nullptr;
    ReasonInfo* copy = ::new (place) ReasonInfo(*this);
    return copy->copyText(*store) ? copy : nullptr;
}

bool ReasonInfo::copyText(RStoreBase& store) {
    if (mText.getText() == nullptr)
        return true;
    mText = rstring::Copy(store, mText.getText(), mText.length());
    return mText.getText() != nullptr;
}

// ---- ReasonHeader ----

ReasonHeader::ReasonHeader(RStore* store) : Header(store, REASON), Parameters(2), mInfo(store) {}

int ReasonHeader::Build(Builder& builder) const {
    appendName(builder);
    mInfo.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ReasonHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ReasonHeader::Parse", "");
    return mInfo.Parse(parser, mStore);
}

bool ReasonHeader::MapParam(const FastHash& name, const SubStr& value) {
    return mInfo.MapParam(name, value, mStore);
}

SIP_HEADER_MEMBER_CODE(ReasonHeader)

// ---- HistoryInfoHeader ----

void HistoryInfoHeader::setHeaders(const char* text) {
    logFormat(LOG_LEVEL_DEBUG, "HistoryInfoHeader::setHeaders", "aValue=%s", text == nullptr ? "" : text);
    SetHeader(mHeaders, text);
    if (text != nullptr)
        mReasons.Clear();
}

void HistoryInfoHeader::setAddress(const URI& uri, Scheme::Type scheme, const char* displayName) {
    mScheme = scheme;
    setDisplayName(displayName);
    setHostName(uri.getHost());
    setUser(uri.getUser());
    setHostType(uri.getHostInfo().getHostType());
}

ReasonInfo* HistoryInfoHeader::newReason() {
    ReasonInfo* item = mStore == nullptr ? nullptr : mReasons.Allocate(*mStore, 0);
    if (item == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Out of memory for RStoreVector", "Allocation failed");
        return nullptr;
    }
    return ::new (item) ReasonInfo(mStore);
}

void HistoryInfoHeader::addReasonInfo(Reason protocol, Cause cause, QeltoReason reason, long code,
                                      const char* text) {
    ReasonInfo* item = newReason();
    if (item != nullptr)
        item->setInfo(protocol, cause, reason, code, text, mStore);
    mHeaders.Clear();
}

RStoreVector<ReasonInfo>& HistoryInfoHeader::getReasons() {
    if (mReasons.getCount() == 0 && !mHeaders.isNull())
        parseReasons();
    return mReasons;
}

void HistoryInfoHeader::parseReasons() {
    if (mHeaders.isNull())
        return;
    Parser parser(mHeaders.getText(), mHeaders.length());
    for (;;) {
        parser.ScanWhitespace();
        if (!parser.IsMatchNoCase("reason"))
            return;
        if (!parser.ScanChar('=')) {
            logMessage(LOG_LEVEL_ERROR, "HistoryInfoHeader::parseReasons",
                       "Reason info headers missing '=' after header name");
            return;
        }
        ReasonInfo* item = newReason();
        if (item != nullptr && !item->Parse(parser, mStore))
            return;
        parser.ScanWhitespace();
        if (!parser.ScanChar('?'))
            return;
    }
}

int HistoryInfoHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mDisplayName.isNull()) {
        builder.AppendQuoted(mDisplayName.getText());
        builder.Append(' ');
    }
    builder.Append('<');
    if (mScheme != Scheme::UNKNOWN) {
        builder.Append(mScheme.getName());
        builder.Append(':');
    }
    if (!mUser.isNull()) {
        builder.Append(mUser.getText(), mUser.length());
        builder.Append('@');
    }
    if (!mHostName.isNull()) {
        const bool bracket = mHostType == NetAddress::IPV6 && mHostName[0] != '[';
        if (bracket)
            builder.Append('[');
        builder.Append(mHostName.getText(), mHostName.length());
        if (bracket)
            builder.Append(']');
    }
    if (mPort > 0) {
        builder.Append(':');
        builder.Append(mPort);
    }
    if (!mUriParams.isNull()) {
        builder.Append(';');
        builder.Append(mUriParams.getText(), mUriParams.length());
    }
    if (mReasons.getCount() == 0) {
        if (!mHeaders.isNull()) {
            builder.Append('?');
            builder.Append(mHeaders.getText(), mHeaders.length());
        }
    } else {
        const bool inOptions = builder.getInOptions();
        builder.setInOptions(true);
        for (int32_t i = 0; i < mReasons.getCount(); ++i) {
            builder.AppendHeaderName(writtenName(REASON));
            mReasons.Item(i)->Build(builder);
        }
        builder.setInOptions(inOptions);
    }
    builder.Append('>');
    if (!mIndex.isNull())
        builder.AppendParameter("index", mIndex.getText());
    builder.AppendCRLF();
    return 1;
}

int HistoryInfoHeader::parseEntry(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "HistoryInfoHeader::Parse", "");
    SubStr display;
    if (parser.ParseDisplayName(display)) {
        mDisplayName = copyOf(display);
        parser.ScanWhitespace();
    }
    if (!parser.ScanChar('<'))
        return 1;
    SubStr user;
    SubStr password;
    SubStr host;
    parser.ParseUserHost(user, password, host, mScheme);
    parser.ScanWhitespace();
    if (parser.ScanChar(':'))
        mPort = static_cast<int32_t>(parser.ParseInteger());
    const auto rawUpTo = [&parser](bool stopAtQuestion) {
        const int32_t start = parser.getPosition();
        const char* text = parser.getCharPtr();
        while (!parser.AtEnd() && !parser.IsLF() && !parser.IsMatch('>') && !(stopAtQuestion && parser.IsMatch('?')))
            parser.NextChar();
        return SubStr(text, parser.getPosition() - start);
    };
    // URI parameters and embedded headers are kept apart, so that each is
    // written back in its place.
    if (parser.ScanChar(';'))
        mUriParams = copyOf(rawUpTo(true));
    if (parser.ScanChar('?'))
        mHeaders = copyOf(rawUpTo(false));
    if (!parser.ScanChar('>')) {
        logMessage(LOG_LEVEL_ERROR, "HistoryInfoHeader::Parse",
                   "HistoryInfoHeader::Parse:Expected closing '>' on this Address.");
        return 0;
    }
    mHostName = copyOf(host);
    mUser = copyOf(user);
    // A bracketed IPv6 reference comes without its brackets: keep its kind so
    // that it is written in brackets again.
    if (host.Start != nullptr && memchr(host.Start, ':', static_cast<size_t>(host.Length)) != nullptr)
        mHostType = NetAddress::IPV6;
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

int HistoryInfoHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser, [&parser](HistoryInfoHeader& header) { return header.parseEntry(parser); },
        ListAnswer::EachValue, "HistoryInfoHeader::Parse",
        "HistoryInfoHeader::Parse:list failed memory allocation in message.", 0);
}

bool HistoryInfoHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "index"))
        return false;
    mIndex = copyOf(value);
    return true;
}

SIP_HEADER_MEMBER_CODE(HistoryInfoHeader)

}}} // namespace com::qelto::sip
