/*
 * Implements what message bodies share, and the body that keeps its bytes unread. A body takes its
 * memory from the message in mMessage, so the allocating methods give null or false while there is
 * none. For received data the length is set first, and Parse then copies that many bytes from the
 * parser. CopyTo first duplicates the object member by member in the other arena; Copy and
 * copyData then replace what still points into the source. ToWire and FromWire convert the same
 * pointers, one way and back.
 */
#include "sip/msg/Content.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"
#include "sip/msg/HeaderShapes.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

// ---- Content ----

Content::Content(_Message* message, MediaType mediaType, ContentType contentType)
    : Media(mediaType, contentType), mMessage(message) {}

RStoreBase* Content::getStore() const { return mMessage; }

char* Content::AllocateString(const char* text) {
    return mMessage == nullptr ? nullptr : mMessage->RStoreBase::AllocateString(text);
}

char* Content::AllocateString(const char* text, int32_t length) {
    return mMessage == nullptr || text == nullptr ? nullptr : mMessage->Builder::AllocateString(text, length);
}

char* Content::AllocateString(const SubStr& text) {
    return mMessage == nullptr ? nullptr : mMessage->RStoreBase::AllocateString(text);
}

// Compares addresses, so a part inside a multipart body gives false.
bool Content::isTopContent() const { return mMessage != nullptr && mMessage->getContent() == this; }

Header* Content::getHeader(Header::Type type, int32_t index) const {
    for (int32_t i = 0; i < mPartHeaders.getCount(); ++i) {
        Header* header = mPartHeaders.Item(i);
        // The index is counted down only on headers of the wanted type, because && skips the
        // decrement for the others. With types A, B, A, a search for A with index 1 returns the
        // third header. Too large an index gives null.
        if (header->getType() == type && index-- == 0)
            return header;
    }
    return nullptr;
}

int32_t Content::getHeaderCount(Header::Type type) const {
    int32_t count = 0;
    for (int32_t i = 0; i < mPartHeaders.getCount(); ++i)
        count += mPartHeaders.Item(i)->getType() == type ? 1 : 0;
    return count;
}

bool Content::addPartHeader(Header* header) {
    return mMessage != nullptr && header != nullptr && mPartHeaders.Allocate(*mMessage, header) != nullptr;
}

void Content::setContentId(const char* contentId) {
    // Without a message there is no arena for the text, and the id becomes null.
    mContentId = mMessage == nullptr ? rstring() : rstring::Copy(*mMessage, contentId);
}

int Content::buildHeaders(Builder& builder) const {
    // Content-Type comes from the body's own media type and not from a stored header;
    // buildPartHeaders skips a stored one so that the line is not written twice.
    builder.AppendHeaderName(Header::writtenName(Header::CONTENT_TYPE));
    buildMedia(builder);
    builder.AppendCRLF();
    buildPartHeaders(builder);
    return 1;
}

void Content::buildPartHeaders(Builder& builder) const {
    for (int32_t i = 0; i < mPartHeaders.getCount(); ++i) {
        const Header* header = mPartHeaders.Item(i);
        if (header->getType() != Header::CONTENT_TYPE)
            header->Build(builder);
    }
    // Written even when there are no part headers, as the blank line separates the header section
    // from the body.
    builder.AppendCRLF();
}

int Content::buildMedia(Builder& builder) const {
    builder.Append(getMediaType().getName());
    builder.Append('/');
    builder.Append(getContentTypeName());
    return 1;
}

int Content::Build(Builder&) const { return 1; }

// Runs on an object that is already a plain copy of the source, so its text and headers still
// belong to the source's message. The destination must not be null.
bool Content::Copy(_Message* destination) {
    // Has to come first: addPartHeader below allocates from mMessage, which until now is the
    // source's message.
    mMessage = destination;
    if (!mContentId.isNull()) {
        mContentId = rstring::Copy(*destination, mContentId.getText(), mContentId.length());
        // The id was not null before, so null text now means that the arena is full.
        if (mContentId.getText() == nullptr)
            return false;
    }
    const string8 name = getContentTypeName();
    // A known type is identified by its value alone; an unknown one has only its name, which needs
    // its own copy in the destination.
    if (getContentType() == ContentType::UNKNOWN && !name.isNull())
        setContentTypeName(name.getText(), *destination);
    // The part headers are made anew in the destination, as parsing makes
    // them, and taken back out of its slots.
    const RStoreVector<Header> source = mPartHeaders;
    // Starts an empty list, so that adding headers does not write into the list the source still
    // uses.
    mPartHeaders = RStoreVector<Header>();
    int32_t failed = 0;
    for (int32_t i = 0; i < source.getCount(); ++i) {
        const Header* header = source.Item(i);
        const Header::Type type = header->getType();
        // An extension header is identified by its name, so the type alone is not enough to make
        // one.
        Header* copy = type == Header::EXTENSION
                           ? destination->createExtensionHeader(static_cast<const ExtensionHeader*>(header)->getName())
                           : destination->createHeader(type);
        if (copy == nullptr) {
            ++failed;
            continue;
        }
        // Creating the header also filed it in the destination message. Left there, a part's
        // header would count as one of the message's own.
        destination->removeLastHeader(type);
        if (!copy->Copy(*header) || !addPartHeader(copy))
            ++failed;
    }
    // Headers that could not be copied are logged but do not fail the copy: the result is true
    // with those headers missing.
    if (failed > 0)
        logMessage(LOG_LEVEL_ERROR, "RStoreVector::CopyTo", failed == 1 ? "Failed to copy 1 item" : "Failed to copy items");
    return true;
}

void Content::ToWire() {
    Media::ToWire();
    // FromWire must convert each pointer that is converted here, or it would be left in wire form.
    PointerToWire(mMessage);
    mPartHeaders.ToWire();
}

void Content::FromWire() {
    Media::FromWire();
    PointerFromWire(mMessage);
    mPartHeaders.FromWire();
}

// ---- UnknownContent ----

UnknownContent* UnknownContent::Create(_Message* message, const char* media, int32_t length, const char* data) {
    // The message is passed twice: first as the arena to allocate from, then as the constructor's
    // argument.
    UnknownContent* body = allocate<UnknownContent>(message, message, MediaType(), ContentType());
    if (body == nullptr)
        return nullptr;
    logFormat(LOG_LEVEL_DEBUG, "UnkownContent::Create", "body length=%d at %p", static_cast<int>(length),
              static_cast<void*>(body));
    // When there is no room for the data the body is still returned, but with null data and length
    // 0.
    if (length > 0 && !body->reserveData(length, data))
        logMessage(LOG_LEVEL_ERROR, "UnknownContent::Create", "failed to allocate space for unknown content");
    if (media != nullptr)
        body->setMedia(media, *message);
    return body;
}

// A negative length or a missing message leaves the body as it was, while a full arena empties it.
// The members change only after the bytes are copied, so the source may be the body's own mData,
// as in copyData.
bool UnknownContent::reserveData(int32_t length, const char* bytes) {
    if (mMessage == nullptr || length < 0)
        return false;
    // One byte more than the length, for the zero that ends the data; mLength does not count it.
    char* data = mMessage->Allocate(length + 1);
    if (data == nullptr) {
        mData = nullptr;
        mLength = 0;
        return false;
    }
    if (bytes != nullptr)
        memcpy(data, bytes, static_cast<size_t>(length));
    else
        memset(data, 0, static_cast<size_t>(length));
    data[length] = '\0';
    mData = data;
    mLength = length;
    return true;
}

bool UnknownContent::copyData() {
    if (mData == nullptr)
        return true;
    // mData still points at the source's bytes here; afterwards the copy has its own.
    return reserveData(mLength, mData);
}

int UnknownContent::Build(Builder& builder) const {
    // Returns 0 when there is nothing to write, for example when a length was set but no data was
    // stored.
    if (mLength <= 0 || mData == nullptr)
        return 0;
    builder.Append(mData, mLength);
    return 1;
}

bool UnknownContent::Parse(Parser& parser) {
    if (mLength == 0)
        return true;
    // With a length of 10 and 7 characters left the parse fails before anything is copied or
    // consumed.
    if (parser.getCharsLeft() < mLength) {
        logMessage(LOG_LEVEL_ERROR, "UnknownContent::Parse", "Content Length does not match content-length header");
        return false;
    }
    const char* bytes = parser.getCharPtr();
    if (!reserveData(mLength, bytes)) {
        logMessage(LOG_LEVEL_ERROR, "UnknownContent::Parse", "Failed to allocate space for content");
        return false;
    }
    // The parser moves on only after the copy has succeeded.
    parser.NextChar(mLength);
    return true;
}

void UnknownContent::Clear() {
    // Only the references are dropped; the bytes stay in the arena.
    mData = nullptr;
    mLength = 0;
    mPartHeaders = RStoreVector<Header>();
    mContentId.Clear();
}

Content* UnknownContent::CopyTo(_Message* destination) const { return copyAs<UnknownContent>(destination); }

void UnknownContent::ToWire() {
    Content::ToWire();
    PointerToWire(mData);
    // Content's own conversion does not cover the content id, so it is done here and undone in
    // FromWire.
    mContentId.ToWire();
}

void UnknownContent::FromWire() {
    Content::FromWire();
    PointerFromWire(mData);
    mContentId.FromWire();
}

// ---- RegInfoContent ----

void RegInfoContent::Clear() {
    mPartHeaders = RStoreVector<Header>();
    mContentId.Clear();
}

}}} // namespace com::qelto::sip
