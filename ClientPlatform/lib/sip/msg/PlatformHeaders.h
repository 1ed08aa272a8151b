#pragma once
// Headers of the system's own servers: the application platform's feature,
// request-id and response-id headers, and the location headers P-Location
// and AP-Loc.
#include "sip/core/Parameters.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// A feature offered on a call; read only (Build writes nothing).
class QeltoTramelFeatureHeader : public Header, public Parameters {
public:
    QeltoTramelFeatureHeader() = default;
    explicit QeltoTramelFeatureHeader(RStore* store) : Header(store, QELTO_TRAMEL_FEATURE) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mNamespace);
        v(mFeatureId);
        v(mCaption);
        v(mInvokeURI);
        v(mDisplayFormat);
        v(mOS);
        v(mAppParams);
    }

    rstring mNamespace;
    rstring mFeatureId;
    rstring mCaption;
    rstring mInvokeURI;
    rstring mDisplayFormat;
    rstring mOS;
    rstring mAppParams;
    int32_t mScreenPop = 0;
    int32_t mAutoInvoke = 0;

private:
    int parseValue(Parser& parser);
};

// Read only (Build writes nothing).
class QeltoTramelRequestIdHeader : public Header {
public:
    QeltoTramelRequestIdHeader() = default;
    explicit QeltoTramelRequestIdHeader(RStore* store) : Header(store, QELTO_TRAMEL_REQUEST_ID) {}

    string8 getSnapinName() const { return mSnapinName; }
    void setSnapinName(const char* text) { SetHeader(mSnapinName, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mSnapinName);
    }

private:
    rstring mSnapinName;
};

// Written only: it has no registry name, so it is never parsed.
class QeltoTramelResponseIdHeader : public Header {
public:
    QeltoTramelResponseIdHeader() = default;
    explicit QeltoTramelResponseIdHeader(RStore* store) : Header(store, QELTO_TRAMEL_RESPONSE_ID) {}

    string8 getSnapinName() const { return mSnapinName; }
    void setSnapinName(const char* text) { SetHeader(mSnapinName, text); }
    string8 getStationId() const { return mStationId; }
    void setStationId(const char* text) { SetHeader(mStationId, text); }
    string8 getAgentId() const { return mAgentId; }
    void setAgentId(const char* text) { SetHeader(mAgentId, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mSnapinName);
        v(mStationId);
        v(mAgentId);
    }

private:
    rstring mSnapinName;
    rstring mStationId;
    rstring mAgentId;
};

class PLocationHeader : public Header, public Parameters {
public:
    PLocationHeader() = default;
    explicit PLocationHeader(RStore* store) : Header(store, P_LOCATION), Parameters(2) {}

    string8 getProductName() const { return mProductName; }
    void setProductName(const char* text) { SetHeader(mProductName, text); }
    string8 getOrigLocName() const { return mOrigLocName; }
    void setOrigLocName(const char* text) { SetHeader(mOrigLocName, text); }
    string8 getTermLocName() const { return mTermLocName; }
    void setTermLocName(const char* text) { SetHeader(mTermLocName, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mProductName);
        v(mOrigLocName);
        v(mTermLocName);
    }

private:
    rstring mProductName;
    rstring mOrigLocName;
    rstring mTermLocName;
};

class APLocHeader : public Header {
public:
    APLocHeader() = default;
    explicit APLocHeader(RStore* store) : Header(store, AP_LOC) {}

    string8 getProduct() const { return mProduct; }
    void setProduct(const char* text) { SetHeader(mProduct, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mProduct);
    }

private:
    rstring mProduct;
};

}}} // namespace com::qelto::sip
