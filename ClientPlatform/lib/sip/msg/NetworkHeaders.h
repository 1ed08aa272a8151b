#pragma once
// Private network headers (P-Charging-Vector with its parameters; four kept
// as raw text), Resource-Priority and User-to-User.
#include "sip/msg/HeaderShapes.h"

namespace com { namespace qelto { namespace sip {

class PChargingVectorHeader : public Header, public Parameters {
public:
    PChargingVectorHeader() = default;
    explicit PChargingVectorHeader(RStore* store) : Header(store, P_CHARGING_VECTOR), Parameters(2) {}

    string8 getIcidValue() const { return mIcidValue; }
    void setIcidValue(const char* text) { SetHeader(mIcidValue, text); }
    string8 getIcidGeneratedAt() const { return mIcidGeneratedAt; }
    void setIcidGeneratedAt(const char* text) { SetHeader(mIcidGeneratedAt, text); }
    string8 getOrigIOI() const { return mOrigIOI; }
    void setOrigIOI(const char* text) { SetHeader(mOrigIOI, text); }
    string8 getTermIOI() const { return mTermIOI; }
    void setTermIOI(const char* text) { SetHeader(mTermIOI, text); }

    int Build(Builder& builder) const override;
    // Fails without an icid value.
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mIcidValue);
        v(mIcidGeneratedAt);
        v(mOrigIOI);
        v(mTermIOI);
    }

private:
    rstring mIcidValue;
    rstring mIcidGeneratedAt;
    rstring mOrigIOI;
    rstring mTermIOI;
};

// The value as raw text under the registry's lower-case name.
class RawNetworkHeader : public BaseExtensionHeader {
public:
    RawNetworkHeader() = default;
    RawNetworkHeader(RStore* store, Type type) : BaseExtensionHeader(store, type) {}

    int Parse(Parser& parser) override;
};

class PChargingFunctionAddressesHeader : public RawNetworkHeader {
public:
    PChargingFunctionAddressesHeader() = default;
    explicit PChargingFunctionAddressesHeader(RStore* store)
        : RawNetworkHeader(store, P_CHARGING_FUNCTION_ADDRESSES) {}
};

class PAccessNetworkInfoHeader : public RawNetworkHeader {
public:
    PAccessNetworkInfoHeader() = default;
    explicit PAccessNetworkInfoHeader(RStore* store) : RawNetworkHeader(store, P_ACCESS_NETWORK_INFO) {}
};

class PAssociatedURIHeader : public RawNetworkHeader {
public:
    PAssociatedURIHeader() = default;
    explicit PAssociatedURIHeader(RStore* store) : RawNetworkHeader(store, P_ASSOCIATED_URI) {}
};

class PVisitedNetworkIDHeader : public RawNetworkHeader {
public:
    PVisitedNetworkIDHeader() = default;
    explicit PVisitedNetworkIDHeader(RStore* store) : RawNetworkHeader(store, P_VISITED_NETWORK_ID) {}
};

// The received value is kept whole and split into namespace and priority,
// which are what is written; each value of a list is a header of its own.
class ResourcePriorityHeader : public Header {
public:
    ResourcePriorityHeader() = default;
    explicit ResourcePriorityHeader(RStore* store) : Header(store, RESOURCE_PRIORITY) {}

    string8 getNamespace_Priority() const { return mNamespacePriority; }
    void setNamespace(const char* text) { SetHeader(mNamespace, text); }
    void setPriority(const char* text) { SetHeader(mPriority, text); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mNamespacePriority);
        v(mNamespace);
        v(mPriority);
    }

private:
    int parseValue(Parser& parser);

    rstring mNamespacePriority;
    rstring mNamespace;
    rstring mPriority;
};

class UserToUserHeader : public Header, public Parameters {
public:
    enum UUIEncoding : int32_t { NONE = 0, HEX = 1 };

    UserToUserHeader() = default;
    explicit UserToUserHeader(RStore* store) : Header(store, USER_TO_USER), Parameters(2) {}

    string8 getUUIData() const { return mData; }
    void setUUIData(const char* text) { SetHeader(mData, text); }
    UUIEncoding getEncoding() const { return mEncoding; }
    void setEncoding(UUIEncoding encoding) { mEncoding = encoding; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mData);
    }

private:
    rstring mData;
    UUIEncoding mEncoding = NONE;
};

}}} // namespace com::qelto::sip
