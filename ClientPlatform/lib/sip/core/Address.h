#pragma once
// A name-addr: an optional display name and a URI, written as
// "display name" <uri>. The display name is kept without its quotes.
#include "sip/core/URI.h"

namespace com { namespace qelto { namespace sip {

class Address : public URI {
public:
    Address() = default;
    explicit Address(RStoreBase* store) : URI(store) {}
    Address(const Address& other) = default;
    Address& operator=(const Address& other) {
        Copy(other);
        return *this;
    }

    // A display name, then the URI in angle brackets.
    int Parse(Parser& parser);
    int Parse(const SubStr& text);
    // A quoted string (escapes kept) or the tokens up to '<'; always 1.
    int ParseDisplayName(Parser& parser);
    // The value of From, To, Contact and the like: a display name with a
    // bracketed URI, a bare URI of a known scheme (the scanner stops before
    // its ';' parameters, which belong to the header), or a display name
    // alone.
    int ParseNameOrAddress(Parser& parser);

    int Build(Builder& builder) const;
    int Copy(const Address& other);

    // Both hosts present and equal without regard to case.
    bool operator==(const Address& other) const;

    string8 getDisplayName() const { return mDisplayName; }
    void setDisplayName(const char* name);
    void setAddress(const URI* uri, const char* displayName);

    void ToWire() override;
    void FromWire() override;

private:
    rstring mDisplayName;
};

}}} // namespace com::qelto::sip
