#pragma once
// Reason (why a request was sent: protocol, cause, text) and History-Info
// (the targets a request went through, each entry an address whose URI may
// carry escaped Reason headers). Both hold their reasons as ReasonInfo items.
#include "sip/core/NetAddress.h"
#include "sip/core/Parameters.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class URI;

class ReasonInfo : public VBase, public RStoreData {
public:
    ReasonInfo() = default;
    explicit ReasonInfo(RStoreBase* store);
    ReasonInfo(Reason protocol, Cause cause, QeltoReason reason, long code, const char* text, RStoreBase* store);

    Reason getReasonProtocol() const { return mProtocol; }
    void setReasonProtocol(Reason protocol) { mProtocol = protocol; }
    long getCauseCode() const { return mCauseCode; }
    void setCauseCode(long code) { mCauseCode = static_cast<int32_t>(code); }
    Cause getCauseRedirection() const { return mCause; }
    void setCauseRedirection(Cause cause) { mCause = cause; }
    QeltoReason getQeltoReason() const { return mServerReason; }
    void setQeltoReason(QeltoReason reason) { mServerReason = reason; }
    string8 getText() const { return mText; }
    void setText(const char* text, RStoreBase* store);
    void setInfo(Reason protocol, Cause cause, QeltoReason reason, long code, const char* text, RStoreBase* store);

    // protocol;cause=...[;text="..."][;qelto-zq-reason="..."]
    int Build(Builder& builder) const;
    // One item; a following comma continues the same item unless the rest
    // of the line names q.850, which ends the value.
    int Parse(Parser& parser, RStoreBase* store);
    bool MapParam(const FastHash& name, const SubStr& value, RStoreBase* store);
    // A new item in `store` with its text copied there; null when it is
    // exhausted.
    ReasonInfo* CopyTo(RStoreBase* store) const;
    // Moves the text into `store`: false when it is exhausted.
    bool copyText(RStoreBase& store);

    void ToWire() override { mText.ToWire(); }
    void FromWire() override { mText.FromWire(); }

private:
    Reason mProtocol;
    int32_t mCauseCode = 0;
    Cause mCause;
    QeltoReason mServerReason;
    rstring mText;
};

class ReasonHeader : public Header, public Parameters {
public:
    ReasonHeader() = default;
    explicit ReasonHeader(RStore* store);

    ReasonInfo& getReasonInfo() { return mInfo; }
    const ReasonInfo& getReasonInfo() const { return mInfo; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mInfo);
    }

private:
    ReasonInfo mInfo;
};

class HistoryInfoHeader : public Header, public Parameters {
public:
    HistoryInfoHeader() = default;
    explicit HistoryInfoHeader(RStore* store) : Header(store, HISTORY_INFO), Parameters(2) {}

    string8 getUser() const { return mUser; }
    void setUser(const char* text) { SetHeader(mUser, text); }
    string8 getDisplayName() const { return mDisplayName; }
    void setDisplayName(const char* text) { SetHeader(mDisplayName, text); }
    string8 getHostName() const { return mHostName; }
    void setHostName(const char* text) { SetHeader(mHostName, text); }
    string8 getIndex() const { return mIndex; }
    void setIndex(const char* text) { SetHeader(mIndex, text); }
    string8 getHeaders() const { return mHeaders; }
    string8 getUriParams() const { return mUriParams; }
    int32_t getPort() const { return mPort; }
    // A text empties the reasons: the headers text is written in their place.
    void setHeaders(const char* text);
    NetAddress::Type getHostType() const { return static_cast<NetAddress::Type>(mHostType); }
    void setHostType(NetAddress::Type type) { mHostType = static_cast<uint8_t>(type); }
    Scheme getScheme() const { return mScheme; }
    void setScheme(Scheme scheme) { mScheme = scheme; }
    void setAddress(const URI& uri, Scheme::Type scheme, const char* displayName);
    // A new reason item; the headers text is dropped so that the items are
    // written.
    void addReasonInfo(Reason protocol, Cause cause, QeltoReason reason, long code, const char* text);
    // The reason items, read from the headers text on first use.
    RStoreVector<ReasonInfo>& getReasons();
    void parseReasons();

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mUser);
        v(mDisplayName);
        v(mHostName);
        v(mIndex);
        v(mHeaders);
        v(mReasons);
        v(mUriParams);
    }

private:
    int parseEntry(Parser& parser);
    ReasonInfo* newReason();

    rstring mUser;
    rstring mDisplayName;
    rstring mHostName;
    rstring mIndex;
    int32_t mPort = 0;
    uint8_t mHostType = NetAddress::NONE;
    Scheme mScheme;
    rstring mHeaders;
    RStoreVector<ReasonInfo> mReasons;
    // The URI parameters (after ';' inside the brackets), written back there.
    rstring mUriParams;
};

}}} // namespace com::qelto::sip
