#pragma once
// Message bodies. A message holds at most one top-level body; a multipart
// body holds further bodies as its parts, each with the header lines that
// came with it. Bodies live in their message's arena and are never released
// one by one.
#include "sip/core/Media.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/String8.h"
#include "sip/core/VBase.h"
#include "sip/msg/Header.h"

#include <cstdint>
#include <new>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class _Message;

// A body is an arena object like a header: the message files its top-level
// body in an item vector, so the arena's byte form reaches it.
class Content : public Media, public VBase {
public:
    Content() = default;
    Content(_Message* message, MediaType mediaType, ContentType contentType);
    Content(const Content& other) = default;
    Content& operator=(const Content& other) = default;
    ~Content() override = default;

    _Message* getMessage() const { return mMessage; }
    // Interface kept: the stack's users may tie a body to its message.
    void setMessage(_Message* message) { mMessage = message; }
    RStoreBase* getStore() const;
    char* AllocateString(const char* text);
    char* AllocateString(const char* text, int32_t length);
    char* AllocateString(const SubStr& text);
    bool isTopContent() const;

    // The part headers (when this body is a part of a multipart body).
    Header* getHeader(Header::Type type, int32_t index = 0) const;
    int32_t getHeaderCount(Header::Type type) const;
    // Keeps a header (already taken out of its message's slot) for the part.
    bool addPartHeader(Header* header);
    int32_t getPartHeaderCount() const { return mPartHeaders.getCount(); }

    virtual string8 getContentId() const { return mContentId; }
    virtual int32_t getContentIdLength() const { return mContentId.length(); }
    void setContentId(const char* contentId);

    // The part's header section: Content-Type, the other part headers, the
    // blank line.
    virtual int buildHeaders(Builder& builder) const;
    // type/sub-type.
    virtual int buildMedia(Builder& builder) const;
    virtual int Build(Builder& builder) const;
    virtual void Clear() = 0;
    // A copy in another message's arena, owned by it; the source stays as
    // it is. Null when that arena is exhausted.
    virtual Content* CopyTo(_Message* destination) const = 0;
    void FromWire() override;
    // Reads the body from the parser, which holds exactly its bytes.
    virtual bool Parse(Parser& parser) = 0;
    void ToWire() override;
    virtual int32_t getContentLength() const = 0;
    virtual bool isEmpty() const = 0;
    virtual void setContentLength(int32_t length) = 0;

protected:
    // An object of class T in the message's arena; null when exhausted.
    template <class T, class... Args>
    static T* allocate(_Message* message, Args&&... args);
    // Makes `destination` the owner and gives it its own copy of the content
    // id and of the part headers.
    bool Copy(_Message* destination);
    // The part headers other than Content-Type, then the blank line.
    void buildPartHeaders(Builder& builder) const;

    _Message* mMessage = nullptr;
    rstring mContentId;
    RStoreVector<Header> mPartHeaders;
};

// Opaque bytes, kept as received (with a zero after them).
class UnknownContent : public Content {
public:
    UnknownContent() = default;
    explicit UnknownContent(_Message* message) : Content(message, MediaType(), ContentType()) {}
    UnknownContent(_Message* message, MediaType mediaType, ContentType contentType)
        : Content(message, mediaType, contentType) {}

    // A body of `length` bytes (copied from `data` when given) whose media
    // is read from `media` ("type/sub-type"); not attached to the message.
    static UnknownContent* Create(_Message* message, const char* media, int32_t length, const char* data);

    virtual const char* getContentBuffer() const { return mData; }
    int32_t getContentLength() const override { return mLength; }
    void setContentLength(int32_t length) override { mLength = length; }
    bool isEmpty() const override { return mLength == 0; }

    int Build(Builder& builder) const override;
    bool Parse(Parser& parser) override;
    void Clear() override;
    Content* CopyTo(_Message* destination) const override;
    void ToWire() override;
    void FromWire() override;

protected:
    // Copies the data into this body's arena: false when exhausted.
    bool copyData();
    // `length` bytes of the arena (and a zero after them) as the data.
    bool reserveData(int32_t length, const char* bytes);
    template <class T>
    Content* copyAs(_Message* destination) const;

    char* mData = nullptr;
    int32_t mLength = 0;
};

// A registration-information body: declared, never made by the stack.
class RegInfoContent : public Content {
public:
    void Clear() override;
    int32_t getContentLength() const override { return 0; }
    bool isEmpty() const override { return true; }
    void setContentLength(int32_t) override {}
    Content* CopyTo(_Message*) const override { return nullptr; }
    bool Parse(Parser&) override { return false; }
};

}}} // namespace com::qelto::sip

#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

template <class T, class... Args>
T* Content::allocate(_Message* message, Args&&... args) {
    if (message == nullptr)
        return nullptr;
    void* place = message->AllocateAligned(static_cast<int32_t>(sizeof(T)), true);
    return place == nullptr ? nullptr : ::new (place) T(static_cast<Args&&>(args)...);
}

template <class T>
Content* UnknownContent::copyAs(_Message* destination) const {
    T* copy = allocate<T>(destination, static_cast<const T&>(*this));
    if (copy == nullptr)
        return nullptr;
    if (!copy->Copy(destination) || !copy->copyData())
        return nullptr;
    return copy;
}

}}} // namespace com::qelto::sip
