/*
 * Gives access to a message's media type, sub-type and charset through its Content-Type header.
 * The getters, setters, Build and Parse all reach the one stored media of the message, so a change
 * made through this header is a change to the message. Parse fills that media first and then reads
 * the parameters, of which MapParam sends the charset to the message and keeps the boundary in the
 * header.
 */
#include "sip/msg/ContentTypeHeader.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

MediaType ContentTypeHeader::getMediaType() const {
    // The store doubles as the message, so it must be tested before getMessage is used. A header
    // without one answers with a default MediaType; the other getters do the same, and the setters
    // then do nothing.
    return mStore == nullptr ? MediaType() : getMessage()->getStoredMedia().getMediaType();
}

ContentType ContentTypeHeader::getContentType() const {
    return mStore == nullptr ? ContentType() : getMessage()->getStoredMedia().getContentType();
}

Charset ContentTypeHeader::getCharset() const {
    return mStore == nullptr ? Charset() : getMessage()->getStoredMedia().getCharset();
}

void ContentTypeHeader::setMediaType(MediaType type) {
    if (mStore != nullptr)
        getMessage()->getStoredMedia().setMediaType(type);
}

void ContentTypeHeader::setMediaType(MediaType type, ContentType subType) {
    if (mStore != nullptr)
        getMessage()->getStoredMedia().setMediaType(type, subType);
}

void ContentTypeHeader::setContentType(ContentType subType) {
    if (mStore != nullptr)
        getMessage()->getStoredMedia().setContentType(subType);
}

void ContentTypeHeader::setCharset(Charset charset) {
    if (mStore != nullptr)
        getMessage()->getStoredMedia().setCharset(charset);
}

int ContentTypeHeader::Build(Builder& builder) const {
    appendName(builder);
    if (mStore != nullptr) {
        const Media& media = getMessage()->getStoredMedia();
        builder.Append(media.getMediaType().getName());
        builder.Append('/');
        builder.Append(media.getContentTypeName());
        // The charset is written only when it is neither NONE nor UTF_8, so a UTF-8 body gets a
        // line without a charset parameter.
        if (media.getCharset() != Charset::NONE && media.getCharset() != Charset::UTF_8)
            builder.AppendParameter("charset", media.getCharset().getName());
    }
    if (!mBoundary.isNull())
        builder.AppendParameter("boundary", mBoundary.getText());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ContentTypeHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ContentTypeHeader::Parse", "");
    // Without a store there is no message to receive the media type, so nothing is read from the
    // parser.
    if (mStore == nullptr)
        return 0;
    parser.ScanWhitespace();
    getMessage()->getStoredMedia().Parse(parser, mStore);
    Parameters::ParseAfter(parser, *mStore, ';');
    return 1;
}

bool ContentTypeHeader::MapParam(const FastHash& name, const SubStr& value) {
    const char* text = name.getText();
    if (text == nullptr)
        return false;
    if (strncmp(text, "charset", 7) == 0) {
        const Charset charset(value);
        setCharset(charset);
        // An unknown charset is logged but still counts as taken: NONE replaces the message's
        // earlier charset, and Build then writes none.
        if (charset == Charset::NONE)
            logMessage(LOG_LEVEL_ERROR, "ContentTypeHeader::MapParam", "Unknown character set");
        return true;
    }
    if (strncmp(text, "boundary", 8) == 0) {
        // ScanParam has already taken a quoted value from inside its quotes.
        mBoundary = copyOf(value);
        return true;
    }
    return false;
}

SIP_HEADER_MEMBER_CODE(ContentTypeHeader)

}}} // namespace com::qelto::sip
