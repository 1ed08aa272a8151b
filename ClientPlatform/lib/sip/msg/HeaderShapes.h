#pragma once
// The generic header shapes that concrete headers build on: an address with
// header parameters, a media range with parameters, one token with
// parameters, and headers kept as raw text (known ones by type, unknown ones
// by their name as received).
#include "sip/core/Address.h"
#include "sip/core/Media.h"
#include "sip/core/Parameters.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class AddressHeader : public Header, public Address {
public:
    AddressHeader() = default;
    AddressHeader(RStore* store, Type type, int16_t paramCount);

    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()
    // The parameters after the address: each is offered to MapHeaderParam
    // (where a class takes its own, such as a tag) and otherwise kept. False
    // when the list cannot grow.
    bool ParseParams(Parser& parser, char separator);
    // A header parameter the class keeps in a member; the URI's own
    // parameters go to MapParam. `quoted`: the value was read from a quoted
    // string (its content, without the quotes); otherwise it is a run of
    // parameter characters.
    virtual bool MapHeaderParam(const FastHash& name, const SubStr& value, bool quoted);
    // Points `destination`'s address at its own store and copies `source`'s
    // address and header parameters into it.
    virtual int Copy(const AddressHeader& source, AddressHeader& destination);

    Parameters& getHeaderParams() { return mHeaderParams; }
    const Parameters& getHeaderParams() const { return mHeaderParams; }

    template <class V>
    void Members(V& v) {
        v(static_cast<Address&>(*this));
        v(mHeaderParams);
    }

protected:
    Parameters mHeaderParams;
};

class MediaTypeHeader : public Header, public Parameters, public Media {
public:
    MediaTypeHeader() = default;
    MediaTypeHeader(RStore* store, Type type) : Header(store, type), Parameters(2) {}

    // The media range and its parameters, without name or line end.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(static_cast<Media&>(*this));
    }
};

class EncodingHeader : public Header, public Parameters {
public:
    EncodingHeader() = default;
    EncodingHeader(RStore* store, Type type) : Header(store, type), Parameters(4) {}

    string8 getEncoding() const { return mEncoding; }
    void setEncoding(const char* encoding) { SetHeader(mEncoding, encoding); }

    // The token and the parameters, without name or line end.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mEncoding);
    }

protected:
    rstring mEncoding;
};

class BaseExtensionHeader : public Header {
public:
    BaseExtensionHeader() = default;
    BaseExtensionHeader(RStore* store, Type type) : Header(store, type) {}

    string8 getValue() const { return mValue; }
    void setValue(const char* value) { SetHeader(mValue, value); }

    // The registry's lower-case name, ": ", the value and CRLF.
    int Build(Builder& builder) const override;
    // The rest of the line, white space runs and folds as one space.
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(mValue);
    }

protected:
    // The rest of the line into the value.
    int parseValue(Parser& parser);

    rstring mValue;
};

class ExtensionHeader : public BaseExtensionHeader {
public:
    ExtensionHeader() = default;
    explicit ExtensionHeader(RStore* store) : BaseExtensionHeader(store, EXTENSION) {}

    string8 getName() const { return mName; }
    void setName(const char* name) { SetHeader(mName, name); }

    // The name as received or given, ": ", the value and CRLF.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        BaseExtensionHeader::Members(v);
        v(mName);
    }

private:
    rstring mName;
};

}}} // namespace com::qelto::sip
