/*
 * Declares the caller preference headers. ContactPrefsHeader holds what Accept-Contact and
 * Reject-Contact have in common, with parsing included, and leaves Build to them;
 * AcceptContactHeader adds the two reactions. Request-Disposition stands apart from these and
 * keeps its whole state in one word of bits, which Parse adds to and Build walks through.
 */
#pragma once
// Caller preferences: Accept-Contact and Reject-Contact (a wildcard with
// feature parameters, including the call server's line and reactions) and
// Request-Disposition (directives for proxies as a set of bits).
#include "sip/core/Parameters.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// A Build in a derived class has to call buildStart first, since that writes the header name and
// the "*", then add the flags in its own form and finish with Parameters::Build and the line end.
class ContactPrefsHeader : public Header, public Parameters {
public:
    ContactPrefsHeader() = default;
    ContactPrefsHeader(RStore* store, Type type, int16_t paramCount) : Header(store, type), Parameters(paramCount) {}

    long getQeltoZQLine() const { return mLine; }
    void setQeltoZQLine(long line) { mLine = static_cast<int16_t>(line); }
    int getRequire() const { return mRequire; }
    // Any non-zero argument is stored as 1, so the getter gives 0 or 1.
    void setRequire(int on) { mRequire = on != 0; }
    int getExplicit() const { return mExplicit; }
    void setExplicit(int on) { mExplicit = on != 0; }

    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // The line and the flags are plain values and need no visit; a member that owns text would
        // have to be added here.
        v(static_cast<Parameters&>(*this));
    }

protected:
    // "*" and the line parameter; the flags are the caller's.
    void buildStart(Builder& builder) const;

    // Zero means that no line is set. The largest line that fits is 32767.
    int16_t mLine = 0;
    uint8_t mRequire = 0;
    uint8_t mExplicit = 0;
};

class AcceptContactHeader : public ContactPrefsHeader {
public:
    AcceptContactHeader() = default;
    explicit AcceptContactHeader(RStore* store) : ContactPrefsHeader(store, ACCEPT_CONTACT, 3) {}

    Reaction getQeltoZQTermReaction() const { return mTermReaction; }
    void setQeltoZQTermReaction(Reaction reaction) { mTermReaction = reaction; }
    Reaction getQeltoZQOrigReaction() const { return mOrigReaction; }
    void setQeltoZQOrigReaction(Reaction reaction) { mOrigReaction = reaction; }

    int Build(Builder& builder) const override;
    // Has to fall back to the parent's mapping, or the line and the two flags would no longer
    // reach their members.
    bool MapParam(const FastHash& name, const SubStr& value) override;
    // The parent's Members: this class adds plain values only.
    SIP_HEADER_MEMBERS()

private:
    Reaction mTermReaction;
    Reaction mOrigReaction;
};

class RejectContactHeader : public ContactPrefsHeader {
public:
    RejectContactHeader() = default;
    explicit RejectContactHeader(RStore* store) : ContactPrefsHeader(store, REJECT_CONTACT, 2) {}

    int Build(Builder& builder) const override;
};

class RequestDispositionHeader : public Header {
public:
    // Each directive is the bit at the index of its table entry: FORK is 1 << 4 and entry 4.
    // Opposites such as FORK and NO_FORK are separate bits, so setting one does not clear the
    // other.
    enum Directive : uint32_t {
        NONE = 0, PROXY = 1u << 0, REDIRECT = 1u << 1, CANCEL = 1u << 2, NO_CANCEL = 1u << 3, FORK = 1u << 4,
        NO_FORK = 1u << 5, RECURSE = 1u << 6, NO_RECURSE = 1u << 7, PARALLEL = 1u << 8, SEQUENTIAL = 1u << 9,
        QUEUE = 1u << 10, NO_QUEUE = 1u << 11,
    };
    // Bounds the table in both directions, so it has to grow together with the enum and the table
    // when a directive is added.
    static constexpr int32_t kDirectiveCount = 12;
    // The directive names: entry n is bit n.
    static const FastHash* const mDirectiveMap;

    RequestDispositionHeader() = default;
    explicit RequestDispositionHeader(RStore* store) : Header(store, REQUEST_DISPOSITION) {}

    Directive getDirective() const { return static_cast<Directive>(mDirective); }
    // Replaces the whole set, where Parse only adds to it. A combination such as PROXY | FORK is
    // an integer and has to be cast back to Directive.
    void setDirective(Directive directive) { mDirective = directive; }

    int Build(Builder& builder) const override;
    // Bits already set stay set.
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    uint32_t mDirective = NONE;
};

}}} // namespace com::qelto::sip
