#pragma once
// Capability lists: Allow (methods) and Allow-Events (event packages) as
// sets of bits, Supported, Require and Unsupported as option tags, and
// Proxy-Require as its raw text.
#include "sip/core/OptionTag.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// Bit n stands for method n + 1 (INVITE is bit 0).
class AllowHeader : public Header {
public:
    AllowHeader() = default;
    explicit AllowHeader(RStore* store) : Header(store, ALLOW) {}

    uint32_t getMethods() const { return mMethods; }
    void setMethods(uint32_t methods) { mMethods = methods; }
    void allow(Method method) { mMethods |= bitOf(method); }
    bool isAllowed(Method method) const { return (mMethods & bitOf(method)) != 0; }

    // The header line is written in any case; 0 when it names no method.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    static uint32_t bitOf(Method method) {
        return method.getType() > Method::UNKNOWN && method.getType() < Method::COUNT ? 1u << (method.getType() - 1)
                                                                                     : 0;
    }
    uint32_t mMethods = 0;
};

// Bit n stands for entry n of the event-package table.
class AllowEventsHeader : public Header {
public:
    AllowEventsHeader() = default;
    explicit AllowEventsHeader(RStore* store) : Header(store, ALLOW_EVENTS) {}

    uint32_t getPackages() const { return mPackages; }
    void setPackages(uint32_t packages) { mPackages = packages; }
    void allow(EventPackage package) { mPackages |= 1u << package.getType(); }

    // Nothing at all for an empty set (answers 0).
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    uint32_t mPackages = 0;
};

class OptionTagHeader : public Header {
public:
    OptionTagHeader() = default;
    OptionTagHeader(RStore* store, Type type) : Header(store, type) {}

    OptionTag getOptionTag() const { return mOptionTag; }
    void setOptionTag(const OptionTag& tag) { mOptionTag = tag; }
    OptionTag& optionTag() { return mOptionTag; }

    // Supported and Require are written only with a known tag; Unsupported
    // also with unknown ones alone.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mOptionTag);
    }

protected:
    OptionTag mOptionTag;
};

class SupportedHeader : public OptionTagHeader {
public:
    SupportedHeader() = default;
    explicit SupportedHeader(RStore* store) : OptionTagHeader(store, SUPPORTED) {}
};

class RequireHeader : public OptionTagHeader {
public:
    RequireHeader() = default;
    explicit RequireHeader(RStore* store) : OptionTagHeader(store, REQUIRE) {}
};

class UnsupportedHeader : public OptionTagHeader {
public:
    UnsupportedHeader() = default;
    explicit UnsupportedHeader(RStore* store) : OptionTagHeader(store, UNSUPPORTED) {}
};

// The value kept as one text; an empty value fails.
class ProxyRequireHeader : public Header {
public:
    ProxyRequireHeader() = default;
    explicit ProxyRequireHeader(RStore* store) : Header(store, PROXY_REQUIRE) {}

    string8 getValue() const { return mValue; }
    void setValue(const char* value) { SetHeader(mValue, value); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mValue);
    }

private:
    rstring mValue;
};

}}} // namespace com::qelto::sip
