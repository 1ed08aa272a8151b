#pragma once
// From and To (an address with a tag), Route and Record-Route (address
// lists; Record-Route keeps its header parameters but never writes them).
#include "sip/msg/HeaderShapes.h"

namespace com { namespace qelto { namespace sip {

// From and To share everything but their type and name.
class TaggedAddressHeader : public AddressHeader {
public:
    TaggedAddressHeader() = default;
    TaggedAddressHeader(RStore* store, Type type) : AddressHeader(store, type, 2) {}

    string8 getTag() const { return mTag; }
    bool hasTag() const { return mTag.getText() != nullptr; }
    // Null removes the tag.
    void setTag(const char* tag);
    const Address& getAddress() const { return *this; }
    Address& getAddress() { return *this; }

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    // Takes the parameter named "tag".
    bool MapHeaderParam(const FastHash& name, const SubStr& value, bool quoted) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        AddressHeader::Members(v);
        v(mTag);
    }

private:
    rstring mTag;
};

class FromHeader : public TaggedAddressHeader {
public:
    FromHeader() = default;
    explicit FromHeader(RStore* store) : TaggedAddressHeader(store, FROM) {}
};

class ToHeader : public TaggedAddressHeader {
public:
    ToHeader() = default;
    explicit ToHeader(RStore* store) : TaggedAddressHeader(store, TO) {}
};

// Route and Record-Route: one address per header, a comma making the next.
class RouteHeader : public AddressHeader {
public:
    RouteHeader() = default;
    explicit RouteHeader(RStore* store) : AddressHeader(store, ROUTE, 2) {}

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;

protected:
    RouteHeader(RStore* store, Type type) : AddressHeader(store, type, 2) {}
    // One value of the list, the address and its parameters; false when its
    // address does not parse.
    bool parseValue(Parser& parser);
};

class RecordRouteHeader : public RouteHeader {
public:
    RecordRouteHeader() = default;
    explicit RecordRouteHeader(RStore* store) : RouteHeader(store, RECORD_ROUTE) {}

    // The address only: the header parameters are not written.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
};

}}} // namespace com::qelto::sip
