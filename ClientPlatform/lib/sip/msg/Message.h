#pragma once
// A SIP request or response: the start line, every header (filed in the
// slot of its type, in order of arrival or addition) and at most one
// top-level body, all inside one arena block that goes with the last
// reference. Text comes in through Parse and goes out through Build; users
// hold messages through the Message, Request and Response handles.
#include "sip/core/Media.h"
#include "sip/core/RStore.h"
#include "sip/core/StatusCode.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/Tokens.h"
#include "sip/core/URI.h"
#include "sip/msg/Header.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class Content;
class MIMEContent;
class SessionDescription;
class SipFragContent;
class SipMsgSummaryContent;
class QSIGContent;
class UnknownContent;
class RegInfoContent;
#include "sip/msg/HeaderClasses.inc"

// The result of parsing: a whole message, or a failure.
enum SIPResult : int32_t { SIP_FAILED = 0, SIP_PARTIAL = 1, SIP_COMPLETE = 2 };

class _Message : public RStore {
public:
    // A slot per header type, one spare and the body slot.
    static constexpr int32_t kSlotCount = Header::TYPE_COUNT + 2;
    // The top-level body is also filed in this slot (beyond the header
    // types), so that the arena's byte form converts it with the headers.
    static constexpr int32_t kBodySlot = kSlotCount - 1;
    static constexpr uint8_t kGrowthStep = 4;
    // Object, slot table and arena together.
    static constexpr int32_t kBlockSize = 20480;
    static constexpr int32_t kArenaSize = 20480;
    static constexpr int32_t kCloneArenaSize = 19436;
    // Create with a negative arena size: this less 8 bytes per slot.
    static constexpr int32_t kDefaultArenaBase = 20084;

    _Message(int32_t arenaSize, uint8_t step, int32_t slotCount);
    ~_Message() override;
    _Message(const _Message&) = delete;
    _Message& operator=(const _Message&) = delete;

    // A new message with one reference (its creator's); a negative arena
    // size makes the whole block 20480 bytes. Null when memory is short.
    static _Message* Create(int32_t arenaSize, int32_t slotCount);
    static int32_t getObjectCount();
    // Drops one reference; the last one releases the message.
    void Free();

    // ---- start line ----
    bool isRequest() const { return mRequest != 0; }
    bool isResponse() const { return mStatusCode != 0; }
    bool isValid() const { return getVectorsInUse() > 0; }
    bool isEmpty() const { return getVectorsInUse() == 0; }
    Method getMethod() const { return mMethod; }
    void setMethod(Method method);
    URI& getRequestURI() { return mRequestURI; }
    const URI& getRequestURI() const { return mRequestURI; }
    void setRequestURI(const URI* uri);
    int32_t getStatusCode() const { return mStatusCode; }
    void setStatusCode(int32_t code, const string8& reason);
    string8 getReasonPhrase() const { return mReasonPhrase; }
    void setReasonPhrase(const char* reason);
    StatusCodeType getType() const { return mStatusType; }
    void setType(StatusCodeType type) { mStatusType = type; }
    uint8_t getVersion() const { return mVersion == 0 ? 2 : mVersion; }
    // Multipart bodies nest at most kMaxBodyNesting deep. A message whose
    // body nests deeper is read without its body and says so here, so that
    // its receiver can refuse it; the parse never recurses further.
    static constexpr int32_t kMaxBodyNesting = 4;
    bool isBodyTooDeep() const { return mBodyTooDeep != 0; }
    // For a multipart body's parse: false (the message marked) when one
    // more level would nest too deep; each true is matched by a leave.
    bool enterNestedBody();
    void leaveNestedBody() { --mBodyNesting; }
    RStoreBase* getStore() { return this; }
    int32_t getContentLength() const { return mContentLength; }
    void setContentLength(int32_t length);

    // The content type that Content-Type headers store here.
    Media& getStoredMedia() { return mContentMedia; }
    const Media& getStoredMedia() const { return mContentMedia; }

    // ---- headers ----
    // A new header of that type appended to its slot (Call-ID and CSeq
    // answer the existing first one); null for the extension type (made by
    // name), another type, or when the arena is exhausted.
    Header* createHeader(Header::Type type);
    Header* getHeader(Header::Type type, int32_t index = 0) const;
    int32_t getHeaderCount(Header::Type type) const {
        const RStoreItem* slot = Vector(type);
        return slot == nullptr ? 0 : slot->getCount();
    }
    bool hasHeader(Header::Type type) const { return getHeaderCount(type) > 0; }
    // One instance (later ones move up), or the whole slot for a negative
    // index; 0 when the index is beyond the count.
    int removeHeader(Header::Type type, int32_t index);
    int removeLastHeader(Header::Type type);
    int reverseHeaderOrder(Header::Type type);
    // A new header of a type read from a header line: an extension header
    // named `name` (at most 53 characters) when the type is NONE.
    Header* parseCreateHeader(Header::Type type, const SubStr& name);
    // Copies instance `index` of `type` from another message (every instance
    // for a negative index); answers the last new header.
    Header* copyHeader(const _Message& other, Header::Type type, int32_t index);

    // createViaHeader() and the rest, one per header type, and
    // createExtensionHeader(name).
#include "sip/msg/MessageCreate.inc"

    ViaHeader* getViaHeader(int32_t index = 0) const;
    FromHeader* getFromHeader(int32_t index = 0) const;
    ToHeader* getToHeader(int32_t index = 0) const;
    CallIdHeader* getCallIdHeader(int32_t index = 0) const;
    CSeqHeader* getCSeqHeader(int32_t index = 0) const;
    MaxForwardsHeader* getMaxForwardsHeader(int32_t index = 0) const;
    ContactHeader* getContactHeader(int32_t index = 0) const;
    RouteHeader* getRouteHeader(int32_t index = 0) const;
    RecordRouteHeader* getRecordRouteHeader(int32_t index = 0) const;
    ContentTypeHeader* getContentTypeHeader(int32_t index = 0) const;
    ContentLengthHeader* getContentLengthHeader(int32_t index = 0) const;
    // The n-th extension header of that name, without regard to case.
    ExtensionHeader* getExtensionHeader(const char* name, int32_t index = 0) const;
    bool removeExtensionHeader(const char* name);

    // Call-ID, local tag and remote tag; `answered` is non-zero on the side
    // that answered the dialog-creating request. Empty when a part is
    // missing.
    string8 getDialogId(int answered);
    uint32_t getDialogIdHash(int answered);

    // ---- bodies ----
    Content* getContent() const { return mBody; }
    bool addContent(Content* body);
    // Interface kept: the stack's users may set a body by this name too.
    bool setContent(Content* body) { return addContent(body); }
    void removeContent();
    Content* copyContent(const _Message& other);
    // The body object for received bytes, by the stored sub-type.
    Content* createBody(const ContentTypeHeader* header, int32_t length);
    MIMEContent* createMIMEContent(bool secure);
    SessionDescription* createSessionDescription();
    SipFragContent* createSipFragContent();
    SipFragContent* createSipFragContent(int32_t code, const char* reason);
    QSIGContent* createQSIGContent(int32_t length, const char* data);
    UnknownContent* createUnknownContent(const char* data, int32_t length, const char* media, const char* contentId);
    MIMEContent* getMIMEContent() const;
    SessionDescription* getSessionDescription() const;
    SipFragContent* getSipFragContent() const;
    QSIGContent* getQSIGContent() const;
    UnknownContent* getUnknownContent() const;
    Content* getOtherContent(ContentType type) const;
    SipMsgSummaryContent* getSipMsgSummaryContent() const;
    RegInfoContent* getRegInfoContent() const;

    // ---- text form ----
    // A whole message from the text (which need stay readable only during
    // the call); the text need not end in a zero.
    SIPResult Parse(const char* text, int32_t length);
    SIPResult Parse(const char* text);
    SIPResult Parse(const SubStr& text);
    int Build(Builder* builder) const;
    // A deep copy in a new message with one reference.
    _Message* clone() const;
    void Clear();

    void ToWire() override;
    void FromWire() override;

private:
    bool parseRequest(Parser& parser);
    bool parseResponse(Parser& parser);
    enum HeaderResult { HEADER_PARSED, HEADER_SECTION_END, HEADER_FAILED };
    // Header lines up to the blank line: false when one failed.
    bool parseHeaders(Parser& parser);
    HeaderResult parseHeader(Parser& parser);
    bool parseBody(Parser& parser);
    template <class T>
    T* create(Header::Type type);
    template <class T>
    T* firstOrCreate(Header::Type type);
    // The body, or the first part of a multipart body, of that sub-type.
    Content* findContent(ContentType type, bool searchParts) const;
    // Makes `body` (or none) the top-level body, in its slot too.
    void setBody(Content* body);

    URI mRequestURI;
    rstring mReasonPhrase;
    Content* mBody = nullptr;
    Method mMethod;
    StatusCodeType mStatusType;
    int16_t mStatusCode = 0;
    uint8_t mVersion = 0;
    uint8_t mRequest = 0;
    // The dialog identifier, once computed; its hash covers the Call-ID.
    uint32_t mDialogIdHash = 0;
    const char* mDialogIdText = nullptr;
    Media mContentMedia;
    int32_t mContentLength = 0;
    int32_t mBodyNesting = 0;
    uint8_t mBodyTooDeep = 0;
};

// A reference-counting handle on a message; an empty handle answers false or
// 0 to every query, and gets a message on demand through operator-> and
// Parse.
class Message {
public:
    Message() = default;
    explicit Message(_Message* message);
    Message(const Message& other);
    Message& operator=(const Message& other);
    ~Message() { Delete(); }

    static Message Create(int32_t arenaSize, int32_t slotCount);

    _Message* operator->();
    _Message* get() const { return mMessage; }
    operator class Request() const;
    operator class Response() const;

    SIPResult Parse(const char* text);
    SIPResult Parse(const char* text, int32_t length);
    SIPResult Parse(const SubStr& text);
    int Build(Builder* builder) const;
    void Clear();
    void Delete();

    int32_t getRefCnt() const;
    bool isEmpty() const { return mMessage == nullptr || mMessage->isEmpty(); }
    bool isValid() const { return mMessage != nullptr && mMessage->isValid(); }
    bool isRequest() const { return mMessage != nullptr && mMessage->isRequest(); }
    bool isResponse() const { return mMessage != nullptr && mMessage->isResponse(); }
    // The branch of the first Via: 1 when there is one.
    int getTransactionKey(string8& key) const;

protected:
    static _Message* createNew(int32_t arenaSize, int32_t slotCount);

    _Message* mMessage = nullptr;
};

// The status code of the handle's message, 0 for a null handle or a request.
inline int32_t statusOf(const Message& message) {
    return message.get() == nullptr ? 0 : message.get()->getStatusCode();
}

class Request : public Message {
public:
    Request() = default;
    explicit Request(_Message* message) : Message(message) {}
    // A new request with the method and the Request-URI read from the text.
    Request(Method method, const char* uri);
    bool isValid() const { return Message::isValid() && mMessage->isRequest(); }
};

class Response : public Message {
public:
    Response() = default;
    explicit Response(_Message* message) : Message(message) {}
    Response(int32_t code, const string8& reason);
    bool isValid() const { return Message::isValid() && mMessage->isResponse(); }
};

}}} // namespace com::qelto::sip
