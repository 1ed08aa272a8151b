#pragma once
// Headers whose value is one name-address: asserted and preferred
// identities, the called party, Refer-To, Referred-By, Reply-To and
// Diversion with its redirection parameters.
#include "sip/msg/HeaderShapes.h"

namespace com { namespace qelto { namespace sip {

// An identity list: each comma-separated address becomes a header of its
// own; parameters are kept but not written.
class IdentityHeader : public AddressHeader {
public:
    IdentityHeader() = default;
    IdentityHeader(RStore* store, Type type) : AddressHeader(store, type, 2) {}

    const Address& getAddress() const { return *this; }
    Address& getAddress() { return *this; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
};

class PAssertedIdentityHeader : public IdentityHeader {
public:
    PAssertedIdentityHeader() = default;
    explicit PAssertedIdentityHeader(RStore* store) : IdentityHeader(store, P_ASSERTED_IDENTITY) {}
};

class PPreferredIdentityHeader : public IdentityHeader {
public:
    PPreferredIdentityHeader() = default;
    explicit PPreferredIdentityHeader(RStore* store) : IdentityHeader(store, P_PREFERRED_IDENTITY) {}
};

// One address and generic parameters.
class PlainAddressHeader : public AddressHeader {
public:
    PlainAddressHeader() = default;
    PlainAddressHeader(RStore* store, Type type) : AddressHeader(store, type, 2) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
};

class PCalledPartyIDHeader : public PlainAddressHeader {
public:
    PCalledPartyIDHeader() = default;
    explicit PCalledPartyIDHeader(RStore* store) : PlainAddressHeader(store, P_CALLED_PARTY_ID) {}
};

class ReferToHeader : public PlainAddressHeader {
public:
    ReferToHeader() = default;
    explicit ReferToHeader(RStore* store) : PlainAddressHeader(store, REFER_TO) {}
};

class ReplyToHeader : public PlainAddressHeader {
public:
    ReplyToHeader() = default;
    explicit ReplyToHeader(RStore* store) : PlainAddressHeader(store, REPLY_TO) {}
};

class ReferredByHeader : public AddressHeader {
public:
    ReferredByHeader() = default;
    explicit ReferredByHeader(RStore* store) : AddressHeader(store, REFERRED_BY, 2) {}

    string8 getCid() const { return mCid; }
    void setCid(const char* cid) { SetHeader(mCid, cid); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapHeaderParam(const FastHash& name, const SubStr& value, bool quoted) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        AddressHeader::Members(v);
        v(mCid);
    }

private:
    rstring mCid;
};

class DiversionHeader : public AddressHeader {
public:
    DiversionHeader() = default;
    explicit DiversionHeader(RStore* store) : AddressHeader(store, DIVERSION, 2) {}

    string8 getReason() const { return mReason; }
    void setReason(const char* text) { SetHeader(mReason, text); }
    string8 getPrivacy() const { return mPrivacy; }
    void setPrivacy(const char* text) { SetHeader(mPrivacy, text); }
    string8 getScreen() const { return mScreen; }
    void setScreen(const char* text) { SetHeader(mScreen, text); }
    unsigned long getCounter() const { return mCounter; }
    void setCounter(unsigned long counter) { mCounter = static_cast<uint32_t>(counter); }
    unsigned long getLimit() const { return mLimit; }
    void setLimit(unsigned long limit) { mLimit = static_cast<uint32_t>(limit); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapHeaderParam(const FastHash& name, const SubStr& value, bool quoted) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        AddressHeader::Members(v);
        v(mReason);
        v(mPrivacy);
        v(mScreen);
    }

private:
    int parseValue(Parser& parser);

    rstring mReason;
    uint32_t mCounter = 0;
    uint32_t mLimit = 0;
    rstring mPrivacy;
    rstring mScreen;
};

}}} // namespace com::qelto::sip
