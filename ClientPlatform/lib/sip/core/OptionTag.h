#pragma once
// The option tags of Supported, Require, Proxy-Require and Unsupported as a
// bit set: bit i is entry i of the table. Tags outside the table are kept as
// text, comma-separated, when a store is given.
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class RStoreBase;

class OptionTag {
public:
    enum Type : uint32_t {
        NONE = 0,
        REL100 = 1u << 0, EARLY_SESSION = 1u << 1, EVENTLIST = 1u << 2, FEATURE_REF = 1u << 3,
        FROM_CHANGE = 1u << 4, GRUU = 1u << 5, HISTINFO = 1u << 6, JOIN = 1u << 7, NOREFERSUB = 1u << 8,
        PATH = 1u << 9, PRECONDITION = 1u << 10, PREF = 1u << 11, PRIVACY = 1u << 12, REPLACES = 1u << 13,
        RESOURCE_PRIORITY = 1u << 14, SDP_ANAT = 1u << 15, SEC_AGREE = 1u << 16, TDIALOG = 1u << 17,
        TIMER = 1u << 18, ANSWERMODE = 1u << 19,
    };
    // Room for the unknown tags of one header, separators included.
    static constexpr int32_t kUnknownBufferSize = 100;

    OptionTag() = default;
    explicit OptionTag(uint32_t bits) : mBits(bits) {}
    explicit OptionTag(const char* text);
    OptionTag(const OptionTag& other) = default;
    OptionTag& operator=(const OptionTag& other) = default;
    OptionTag& operator=(uint32_t bits);
    OptionTag& operator=(const SubStr& text);

    bool operator==(const OptionTag& other) const { return mBits == other.mBits; }
    bool operator==(Type type) const { return mBits == type; }
    OptionTag& operator|=(Type type) {
        mBits |= type;
        return *this;
    }
    operator Type() const { return static_cast<Type>(mBits); }
    uint32_t getBits() const { return mBits; }
    string8 getUnknown() const { return mUnknown; }

    // A comma-separated list; unknown tags are kept in `store` when given.
    // False when a tag was unknown.
    bool Parse(Parser& parser, RStoreBase* store);
    // The known tags in bit order, then the unknown text; no spaces.
    int Build(Builder& builder) const;
    // Moves the unknown text into `store`: 1, or 0 when it is exhausted.
    int CopyTo(RStoreBase& store) { return mUnknown.getText() == nullptr ? 1 : mUnknown.CopyTo(store); }
    // Byte form of the unknown text.
    void ToWire() { mUnknown.ToWire(); }
    void FromWire() { mUnknown.FromWire(); }

private:
    uint32_t mBits = 0;
    rstring mUnknown;
};

}}} // namespace com::qelto::sip
