/*
 * Stores the identity of a dialog as three texts, Call-ID, to-tag and from-tag, with the other
 * parameters in the Parameters base. The common class does the storing and the parameter mapping,
 * and the two derived classes choose the header type and do their own building and parsing.
 */
#pragma once
// Replaces and Join: an existing dialog named by its Call-ID and tags.
#include "sip/core/Parameters.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class DialogIdHeader : public Header, public Parameters {
public:
    DialogIdHeader() = default;
    DialogIdHeader(RStore* store, Type type, int16_t paramCount) : Header(store, type), Parameters(paramCount) {}

    string8 getCallId() const { return mCallId; }
    // As with the tag setters, null changes nothing, so a value once set cannot be cleared this
    // way.
    void setCallId(const char* text) { SetHeader(mCallId, text); }
    string8 getToTag() const { return mToTag; }
    void setToTag(const char* text) { SetHeader(mToTag, text); }
    string8 getFromTag() const { return mFromTag; }
    void setFromTag(const char* text) { SetHeader(mFromTag, text); }

    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        // All three texts are listed here for both derived classes; a text field added to one of
        // them would need a Members of its own.
        v(static_cast<Parameters&>(*this));
        v(mToTag);
        v(mFromTag);
        v(mCallId);
    }

protected:
    // The name, call-id and tags; the caller adds its own and ends the line.
    void buildStart(Builder& builder) const;

    // Null until set or parsed, and buildStart leaves a null one out.
    rstring mToTag;
    rstring mFromTag;
    rstring mCallId;
};

class ReplacesHeader : public DialogIdHeader {
public:
    ReplacesHeader() = default;
    explicit ReplacesHeader(RStore* store) : DialogIdHeader(store, REPLACES, 1) {}

    int getEarlyOnly() const { return mEarlyOnly; }
    void setEarlyOnly(int earlyOnly) { mEarlyOnly = earlyOnly; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    // The parent's Members: this class adds plain values only.
    SIP_HEADER_MEMBERS()

private:
    // Zero means that the flag is not set; Build writes ";early-only" for other values.
    int32_t mEarlyOnly = 0;
};

// Needs no MapParam of its own: the tags are taken by DialogIdHeader, and it has no further
// fields.
class JoinHeader : public DialogIdHeader {
public:
    JoinHeader() = default;
    explicit JoinHeader(RStore* store) : DialogIdHeader(store, JOIN, 2) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
};

}}} // namespace com::qelto::sip
