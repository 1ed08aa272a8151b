#include "sip/core/Media.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/WireForm.h"

namespace com { namespace qelto { namespace sip {

void Media::setMedia(MediaType mediaType, ContentType contentType, Charset charset) {
    setMediaType(mediaType, contentType);
    mCharset = charset;
}

void Media::setMediaType(MediaType mediaType) {
    mMediaType = mediaType;
    mContentTypeName = nullptr;
}

void Media::setMediaType(MediaType mediaType, ContentType contentType) {
    setMediaType(mediaType);
    mContentType = contentType;
}

void Media::setContentTypeName(const char* name, RStoreBase& store) {
    mContentType = ContentType();
    mContentTypeName = store.AllocateString(name);
}

int Media::setMedia(const char* text, RStoreBase& store) {
    Parser parser(text);
    return Parse(parser, &store);
}

string8 Media::getContentTypeName() const {
    return mContentType != ContentType::UNKNOWN ? string8(mContentType.getName()) : string8(mContentTypeName);
}

void Media::Clear() {
    mMediaType = MediaType();
    mContentType = ContentType();
    mCharset = Charset();
    mContentTypeName = nullptr;
}

int Media::Parse(Parser& parser, RStoreBase* store) {
    mContentTypeName = nullptr;
    mCharset = Charset();
    parser.ScanWhitespace();
    if (!parser.ScanNameHash(CM_TOKEN))
        return 0;
    mMediaType = MediaType(parser.getName().getText());
    mContentType = ContentType();
    if (parser.ScanSeparator('/') && parser.ScanNameHash(CM_TOKEN)) {
        const FastHashBuffer& name = parser.getName();
        mContentType = ContentType(name.getText());
        if (mContentType == ContentType::UNKNOWN && store != nullptr)
            mContentTypeName = store->AllocateString(name.getText(), name.getLength());
    }
    return 1;
}

int Media::Build(Builder& builder) const {
    builder.Append(mMediaType.getName());
    builder.Append('/');
    builder.Append(getContentTypeName());
    if (mCharset != Charset::NONE)
        builder.AppendParameter("charset", mCharset.getName());
    return 1;
}

void Media::ToWire() { PointerToWire(mContentTypeName); }

void Media::FromWire() { PointerFromWire(mContentTypeName); }

}}} // namespace com::qelto::sip
