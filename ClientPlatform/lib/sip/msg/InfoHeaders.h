#pragma once
// Alert-Info, Call-Info and Error-Info: a URI with parameters each; a
// comma-separated list becomes several headers.
#include "sip/core/Parameters.h"
#include "sip/core/RStore.h"
#include "sip/core/Tokens.h"
#include "sip/core/URI.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class AlertInfoHeader : public Header, public Parameters {
public:
    AlertInfoHeader() = default;
    explicit AlertInfoHeader(RStore* store) : Header(store, ALERT_INFO), Parameters(2), mURI(store) {}

    URI& getURI() { return mURI; }
    const URI& getURI() const { return mURI; }
    void setURI(const URI& uri) { mURI.Copy(uri); }
    // A complete value, angle brackets included, written in place of the URI.
    void setURI(const char* raw) { SetHeader(mRaw, raw); }
    QeltoAlert getQeltoAlert() const { return mAlert; }
    void setQeltoAlert(QeltoAlert alert) { mAlert = alert; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mURI);
        v(mRaw);
    }

private:
    URI mURI;
    QeltoAlert mAlert;
    rstring mRaw;
};

class CallInfoHeader : public Header, public Parameters {
public:
    CallInfoHeader() = default;
    explicit CallInfoHeader(RStore* store) : Header(store, CALL_INFO), Parameters(2), mURI(store) {}

    URI* getInfo() { return &mURI; }
    void setInfo(const URI* uri);
    // An address in angle brackets.
    void setInfo(const char* text);
    Purpose getPurpose() const { return mPurpose; }
    void setPurpose(Purpose purpose) { mPurpose = purpose; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mURI);
    }

private:
    URI mURI;
    Purpose mPurpose;
};

// Written as a bare URI; read in that form or in angle brackets.
class ErrorInfoHeader : public Header, public Parameters {
public:
    ErrorInfoHeader() = default;
    explicit ErrorInfoHeader(RStore* store) : Header(store, ERROR_INFO), Parameters(2), mURI(store) {}

    URI getErrorInfo() const { return mURI; }
    // Interface kept: the stack's users may set the header's URI.
    void setErrorInfo(const URI& uri) { mURI.Copy(uri); }
    string8 getMessage() const { return mMessage; }
    void setMessage(const char* text) { SetHeader(mMessage, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mURI);
        v(mMessage);
    }

private:
    int parseValue(Parser& parser);

    URI mURI;
    rstring mMessage;
};

}}} // namespace com::qelto::sip
