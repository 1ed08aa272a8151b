#pragma once
// Content-Type: the media type, sub-type and charset live in the message
// (one value per message, read when a received body is made); the header
// keeps the boundary and the other parameters.
#include "sip/core/Parameters.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Header.h"
#include "sip/msg/HeaderMembers.h"

namespace com { namespace qelto { namespace sip {

class ContentTypeHeader : public Header, public Parameters {
public:
    ContentTypeHeader() = default;
    explicit ContentTypeHeader(RStore* store) : Header(store, CONTENT_TYPE), Parameters(1) {}

    MediaType getMediaType() const;
    ContentType getContentType() const;
    Charset getCharset() const;
    string8 getBoundary() const { return mBoundary; }
    void setMediaType(MediaType type);
    // Also forgets a stored sub-type name.
    void setMediaType(MediaType type, ContentType subType);
    void setContentType(ContentType subType);
    void setCharset(Charset charset);
    void setBoundary(const char* boundary) { SetHeader(mBoundary, boundary); }

    // Written this way only on its own: a message writes its Content-Type
    // line from its body.
    int Build(Builder& builder) const override;
    int Parse(Parser& parser) override;
    bool MapParam(const FastHash& name, const SubStr& value) override;
    SIP_HEADER_MEMBERS()

    template <class V>
    void Members(V& v) {
        v(static_cast<Parameters&>(*this));
        v(mBoundary);
    }

private:
    rstring mBoundary;
};

}}} // namespace com::qelto::sip
