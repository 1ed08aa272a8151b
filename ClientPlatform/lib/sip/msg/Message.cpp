#include "sip/msg/Message.h"

#include "sip/core/Builder.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Content.h"
#include "sip/msg/CoreHeaders.h"

#include <atomic>
#include <cstring>
#include <new>

namespace com { namespace qelto { namespace sip {

namespace {

// Messages alive in the process; an atomic counter, as every message made
// or freed on any thread passes here. Its order is the full one, as the lock
// it replaces gave: whoever reads a count also sees what the threads that
// made it did before.
std::atomic<int32_t>& objectCount() {
    static std::atomic<int32_t> count{0};
    return count;
}

} // namespace

// ---- life cycle ----

_Message::_Message(int32_t arenaSize, uint8_t step, int32_t slotCount)
    : RStore(slotCount, arenaSize, step, sizeof(_Message)), mRequestURI(this) {
    const int32_t count = objectCount().fetch_add(1) + 1;
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "_Message::constructor", "count=%d, this=%p", static_cast<int>(count),
                  static_cast<void*>(this));
}

_Message::~_Message() = default;

_Message* _Message::Create(int32_t arenaSize, int32_t slotCount) {
    if (arenaSize < 0)
        arenaSize = kDefaultArenaBase - 8 * slotCount;
    void* block = RStore::operator new(sizeof(_Message), arenaSize, slotCount);
    if (block == nullptr)
        return nullptr;
    return ::new (block) _Message(arenaSize, kGrowthStep, slotCount);
}

int32_t _Message::getObjectCount() { return objectCount().load(); }

void _Message::Free() {
    if (getRefCount() == 1) {
        const int32_t count = objectCount().fetch_sub(1) - 1;
        if (isLogged(LOG_LEVEL_DEBUG))
            logFormat(LOG_LEVEL_DEBUG, "_Message::Free", "count=%d", static_cast<int>(count));
    }
    RStore::Free();
}

// ---- start line ----

void _Message::setMethod(Method method) {
    mMethod = method;
    mRequest = 1;
}

void _Message::setRequestURI(const URI* uri) {
    if (uri != nullptr)
        mRequestURI.Copy(*uri);
}

void _Message::setStatusCode(int32_t code, const string8& reason) {
    mStatusCode = static_cast<int16_t>(code);
    setReasonPhrase(reason.getText());
}

void _Message::setReasonPhrase(const char* reason) {
    mReasonPhrase = rstring::Copy(*this, reason);
    mRequest = 0;
}

void _Message::setContentLength(int32_t length) {
    mContentLength = length;
    if (mBody != nullptr)
        mBody->setContentLength(length);
}

// ---- dialog identifier ----

string8 _Message::getDialogId(int answered) {
    if (mDialogIdText != nullptr && mDialogIdText[0] != '\0')
        return string8(mDialogIdText);
    const ToHeader* to = getToHeader();
    const CallIdHeader* callId = getCallIdHeader();
    if (to == nullptr || callId == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Can't compute Dialog Id", to == nullptr ? "To Header" : "CallId Header");
        return string8();
    }
    const FromHeader* from = getFromHeader();
    const string8 fromTag = from == nullptr ? string8() : from->getTag();
    string8 localTag;
    string8 remoteTag;
    if (answered != 0) {
        if (!to->hasTag()) {
            logMessage(LOG_LEVEL_ERROR, "Can't compute Dialog Id", "Local Tag missing");
            return string8();
        }
        localTag = to->getTag();
        remoteTag = fromTag;
    } else {
        localTag = fromTag;
        remoteTag = to->getTag();
        if (localTag.isNull() && remoteTag.isNull()) {
            logMessage(LOG_LEVEL_ERROR, "Can't compute Dialog Id", "Remote Tag missing");
            return string8();
        }
    }
    const string8 id = callId->getCallId();
    const int32_t idLength = id.isNull() ? 0 : id.length();
    const int32_t localLength = localTag.isNull() ? 0 : localTag.length();
    const int32_t remoteLength = remoteTag.isNull() ? 0 : remoteTag.length();
    char* text = Allocate(idLength + localLength + remoteLength + 1);
    if (text == nullptr)
        return string8();
    if (idLength > 0)
        memcpy(text, id.getText(), static_cast<size_t>(idLength));
    if (localLength > 0)
        memcpy(text + idLength, localTag.getText(), static_cast<size_t>(localLength));
    if (remoteLength > 0)
        memcpy(text + idLength + localLength, remoteTag.getText(), static_cast<size_t>(remoteLength));
    text[idLength + localLength + remoteLength] = '\0';
    // The hash covers the Call-ID alone.
    FastHash hash;
    hash.setHash(text, idLength);
    mDialogIdHash = hash.getHash();
    mDialogIdText = text;
    return string8(text);
}

uint32_t _Message::getDialogIdHash(int answered) {
    if (mDialogIdText == nullptr)
        getDialogId(answered);
    return mDialogIdHash;
}

// ---- handles ----

_Message* Message::createNew(int32_t arenaSize, int32_t slotCount) {
    _Message* message = _Message::Create(arenaSize, slotCount);
    if (isLogged(LOG_LEVEL_DEBUG))
        logFormat(LOG_LEVEL_DEBUG, "Message", "createNew msg=%p", static_cast<void*>(message));
    return message;
}

Message::Message(_Message* message) : mMessage(message) {
    if (mMessage != nullptr)
        mMessage->AddRef();
}

Message::Message(const Message& other) : Message(other.mMessage) {}

Message& Message::operator=(const Message& other) {
    if (this == &other || mMessage == other.mMessage)
        return *this;
    if (other.mMessage != nullptr)
        other.mMessage->AddRef();
    Delete();
    mMessage = other.mMessage;
    return *this;
}

Message Message::Create(int32_t arenaSize, int32_t slotCount) {
    Message handle;
    handle.mMessage = createNew(arenaSize, slotCount);
    return handle;
}

_Message* Message::operator->() {
    if (mMessage == nullptr)
        mMessage = createNew(_Message::kArenaSize, _Message::kSlotCount);
    return mMessage;
}

Message::operator Request() const { return Request(mMessage); }

Message::operator Response() const { return Response(mMessage); }

SIPResult Message::Parse(const char* text) {
    _Message* message = operator->();
    return message == nullptr ? SIP_FAILED : message->Parse(text);
}

SIPResult Message::Parse(const char* text, int32_t length) {
    _Message* message = operator->();
    return message == nullptr ? SIP_FAILED : message->Parse(text, length);
}

SIPResult Message::Parse(const SubStr& text) { return Parse(text.Start, text.Length); }

int Message::Build(Builder* builder) const { return mMessage == nullptr ? 0 : mMessage->Build(builder); }

void Message::Clear() {
    if (mMessage != nullptr)
        mMessage->Clear();
}

void Message::Delete() {
    if (mMessage != nullptr)
        mMessage->Free();
    mMessage = nullptr;
}

int32_t Message::getRefCnt() const { return mMessage == nullptr ? 0 : mMessage->getRefCount(); }

int Message::getTransactionKey(string8& key) const {
    const ViaHeader* via = mMessage == nullptr ? nullptr : mMessage->getViaHeader();
    if (via == nullptr || via->getBranch().isNull())
        return 0;
    key = via->getBranch();
    return 1;
}

Request::Request(Method method, const char* uri) {
    mMessage = createNew(_Message::kCloneArenaSize, _Message::kSlotCount);
    if (mMessage == nullptr)
        return;
    mMessage->setMethod(method);
    mMessage->getRequestURI().setURI(uri);
}

Response::Response(int32_t code, const string8& reason) {
    mMessage = createNew(_Message::kCloneArenaSize, _Message::kSlotCount);
    if (mMessage != nullptr)
        mMessage->setStatusCode(code, reason);
}

}}} // namespace com::qelto::sip
