#pragma once
// A media type value: type, sub-type (a ContentType, or a stored name for a
// sub-type outside the table) and charset.
#include "sip/core/String8.h"
#include "sip/core/Tokens.h"

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class RStoreBase;

class Media {
public:
    Media() = default;
    Media(MediaType mediaType, ContentType contentType) : mMediaType(mediaType), mContentType(contentType) {}

    void setMedia(MediaType mediaType, ContentType contentType, Charset charset);
    void setMediaType(MediaType mediaType);
    void setMediaType(MediaType mediaType, ContentType contentType);
    void setContentType(ContentType contentType) { mContentType = contentType; }
    void setCharset(Charset charset) { mCharset = charset; }
    // Content type 0 with the name copied into the store.
    void setContentTypeName(const char* name, RStoreBase& store);
    // Reads "type/sub-type" from the text.
    int setMedia(const char* text, RStoreBase& store);

    MediaType getMediaType() const { return mMediaType; }
    ContentType getContentType() const { return mContentType; }
    Charset getCharset() const { return mCharset; }
    // The table's name, or the stored one for a sub-type outside the table.
    string8 getContentTypeName() const;
    void Clear();

    // type["/"sub-type], names folded to lower case; a sub-type outside the
    // table is kept by name when a store is given. 1 when a type was read.
    int Parse(Parser& parser, RStoreBase* store);
    // type/sub-type and, with a charset, ";charset=<name>".
    int Build(Builder& builder) const;

    void ToWire();
    void FromWire();

private:
    MediaType mMediaType;
    ContentType mContentType;
    Charset mCharset;
    const char* mContentTypeName = nullptr;
};

}}} // namespace com::qelto::sip
