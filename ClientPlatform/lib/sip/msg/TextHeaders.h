/*
 * Gives each header typed accessors over a few shared ways of storing a value. The text headers
 * keep one string in a common base that also writes it and, except for the call-id list, parses
 * it, so a subclass adds little more than its type and accessor names. The privacy header is a
 * parameter list as well, which lets the parameter parser hand it one word at a time.
 */
#pragma once
// Headers kept as one text (Subject, Organization, Server, User-Agent,
// In-Reply-To) and the two with a small vocabulary: Priority and Privacy.
#include "sip/core/Parameters.h"
#include "sip/core/Privacy.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

// The value as one text, written as it is.
class TextHeader : public Header {
public:
    TextHeader() = default;
    // The shared Parse tells the subclasses apart by this type alone: it selects the log text and
    // makes an empty Organization fail.
    TextHeader(RStore* store, Type type) : Header(store, type) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mText);
    }

protected:
    // Protected because the accessors of the subclasses and the Parse of InReplyToHeader use it
    // directly. Null means no text.
    rstring mText;
};

class SubjectHeader : public TextHeader {
public:
    SubjectHeader() = default;
    explicit SubjectHeader(RStore* store) : TextHeader(store, SUBJECT) {}
    string8 getSubject() const { return mText; }
    void setSubject(const char* text) { SetHeader(mText, text); }
};

// An empty value fails.
class OrganizationHeader : public TextHeader {
public:
    OrganizationHeader() = default;
    explicit OrganizationHeader(RStore* store) : TextHeader(store, ORGANIZATION) {}
    string8 getOrganization() const { return mText; }
    void setOrganization(const char* text) { SetHeader(mText, text); }
};

class ServerHeader : public TextHeader {
public:
    ServerHeader() = default;
    explicit ServerHeader(RStore* store) : TextHeader(store, SERVER) {}
    // The whole text, not just its first product: "Name/1.0 (note)" comes back complete.
    string8 getProduct() const { return mText; }
    void setProduct(const char* text) { SetHeader(mText, text); }
};

class UserAgentHeader : public TextHeader {
public:
    UserAgentHeader() = default;
    explicit UserAgentHeader(RStore* store) : TextHeader(store, USER_AGENT) {}
    string8 getProduct() const { return mText; }
    void setProduct(const char* text) { SetHeader(mText, text); }
};

// One call-id per header; a comma-separated list makes several.
class InReplyToHeader : public TextHeader {
public:
    InReplyToHeader() = default;
    explicit InReplyToHeader(RStore* store) : TextHeader(store, IN_REPLY_TO) {}
    string8 getCallId() const { return mText; }
    void setCallId(const char* text) { SetHeader(mText, text); }

    // The base would keep the whole line, commas included, as one text. Build needs no
    // counterpart, since each header holds a single value.
    int Parse(Parser& parser) override;
};

class PriorityHeader : public Header {
public:
    PriorityHeader() = default;
    explicit PriorityHeader(RStore* store) : Header(store, PRIORITY) {}

    Priority getPriority() const { return mPriority; }
    void setPriority(Priority priority) { mPriority = priority; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V&) {}

private:
    Priority mPriority;
};

class PrivacyHeader : public Header, public Parameters {
public:
    PrivacyHeader() = default;
    // Parameters gets no store here; Parse passes it the header's store when it is needed.
    explicit PrivacyHeader(RStore* store) : Header(store, PRIVACY), Parameters(2) {}

    Privacy getPrivacy() const { return mPrivacy; }
    void setPrivacy(Privacy::Type bits) { mPrivacy = bits; }
    // Empties the privacy value only; words kept as parameters stay in the list.
    void clear() { mPrivacy.clear(); }

    // "none", or the set values in bit order joined by ";".
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    // True means that the word was taken into mPrivacy; false leaves it in the parameter list.
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
    }

private:
    Privacy mPrivacy;
};

}}} // namespace com::qelto::sip
