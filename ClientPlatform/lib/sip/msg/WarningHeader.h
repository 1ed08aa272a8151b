#pragma once
// Warning: one or more values, each a three-digit code, the agent that added
// it and a quoted text, kept as WarningInfo items in the message's arena.
#include "sip/core/RStoreVector.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class WarningInfo : public VBase, public RStoreData {
public:
    WarningInfo() = default;
    WarningInfo(long code, const rstring& agent, const rstring& text, RStoreBase* store) {
        setInfo(code, agent, text, store);
    }

    long getCode() const { return mCode; }
    void setCode(long code) { mCode = static_cast<int32_t>(code); }
    string8 getHost() const { return mAgent; }
    string8 getText() const { return mText; }
    void setHost(const char* text, RStoreBase* store) { mAgent = copied(text, store); }
    void setText(const char* text, RStoreBase* store) { mText = copied(text, store); }
    void setInfo(long code, const rstring& agent, const rstring& text, RStoreBase* store);

    int Build(Builder& builder) const;
    int Parse(Parser& parser, RStoreBase* store);
    WarningInfo* CopyTo(RStoreBase* store) const;

    void ToWire() override;
    void FromWire() override;

private:
    static rstring copied(const char* text, RStoreBase* store);

    int32_t mCode = 0;
    rstring mAgent;
    rstring mText;
};

class WarningHeader : public Header {
public:
    WarningHeader() = default;
    explicit WarningHeader(RStore* store) : Header(store, WARNING) {}

    // A new empty item, or null when the arena is exhausted.
    WarningInfo* addWarningInfo();
    // The item at `index`: 0 or null beyond the last one.
    long getCode(int32_t index) const;
    string8 getHost(int32_t index) const;
    string8 getText(int32_t index) const;
    int32_t getCount() const { return mItems.getCount(); }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mItems);
    }

private:
    const WarningInfo* item(int32_t index) const;

    RStoreVector<WarningInfo> mItems;
};

}}} // namespace com::qelto::sip
