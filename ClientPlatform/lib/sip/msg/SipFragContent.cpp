/*
 * Holds a body that is either a status line, kept as a code and a reason phrase, or raw text kept
 * in the inherited data buffer. The status code decides between the two: while it is non-zero,
 * Build writes the status line and does not look at the buffer. The reason phrase lives in the
 * arena of the owning message, so a copy for another message needs its own. The stored data length
 * counts a closing zero, which is left out again when the text is written or parsed.
 */
#include "sip/msg/SipFragContent.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/WireForm.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

SipFragContent* SipFragContent::Create(_Message* message) { return allocate<SipFragContent>(message, message); }

SipFragContent* SipFragContent::Create(_Message* message, int32_t code, const char* reason) {
    SipFragContent* body = Create(message);
    if (body != nullptr)
        body->setResponseLine(code, reason);
    return body;
}

void SipFragContent::setReasonPhrase(const char* reason) {
    // Without an owning message there is no arena to copy into, so the phrase becomes null.
    mReasonPhrase = mMessage == nullptr ? rstring() : rstring::Copy(*mMessage, reason);
}

void SipFragContent::setResponseLine(int32_t code, const char* reason) {
    mStatusCode = code;
    setReasonPhrase(reason);
}

void SipFragContent::setBody(const char* text) {
    if (text == nullptr)
        return;
    const int32_t length = static_cast<int32_t>(strlen(text));
    // The length changes only once the space is reserved. A text of 5 characters gives an mLength
    // of 6, with the closing zero.
    if (reserveData(length, text))
        mLength = length + 1;
}

_Message* SipFragContent::getBodyAsMessage() const {
    if (mData == nullptr)
        return nullptr;
    _Message* message = _Message::Create(_Message::kArenaSize, _Message::kSlotCount);
    if (message != nullptr)
        message->Parse(mData, static_cast<int32_t>(strnlen(mData, static_cast<size_t>(mLength))));
    return message;
}

void SipFragContent::setBodyAsMessage(const Message& message) {
    if (message.get() == nullptr || mMessage == nullptr)
        return;
    Builder text;
    message.Build(&text);
    // The built text may span several segments: gather them into the arena.
    int32_t length = 0;
    // The first pass only adds up the sizes, so that one reservation holds everything. Segments of
    // 1000 and 200 bytes reserve 1200; the second is then copied to offset 1000, and mLength
    // becomes 1201.
    for (const Builder* segment = &text; segment != nullptr; segment = segment->getNextBuilder())
        length += segment->getSegmentLength();
    if (!reserveData(length, nullptr))
        return;
    int32_t at = 0;
    for (const Builder* segment = &text; segment != nullptr; segment = segment->getNextBuilder()) {
        memcpy(mData + at, segment->getSegmentBuffer(), static_cast<size_t>(segment->getSegmentLength()));
        at += segment->getSegmentLength();
    }
    mLength = length + 1;
}

int SipFragContent::Build(Builder& builder) const {
    if (mStatusCode != 0) {
        builder.Append("SIP/2.0 ");
        builder.Append(mStatusCode);
        builder.Append(' ');
        if (!mReasonPhrase.isNull())
            builder.Append(mReasonPhrase.getText(), mReasonPhrase.length());
        builder.AppendCRLF();
    } else if (mData != nullptr) {
        builder.Append(mData, static_cast<int32_t>(strnlen(mData, static_cast<size_t>(mLength))));
    }
    return 1;
}

bool SipFragContent::Parse(Parser& parser) {
    parser.ScanWhitespace();
    // The count is checked first because the compare could otherwise read past the end of the
    // input. White space skipped above is not part of text kept as data.
    if (parser.getCharsLeft() >= 7 && strncmp(parser.getCharPtr(), "SIP/2.0", 7) == 0) {
        parser.NextChar(7);
        mStatusCode = static_cast<int32_t>(parser.ParseInteger());
        mReasonPhrase = parser.ScanLineText(mMessage);
        return true;
    }
    // reserveData leaves a zero after the data, so the data reads as text.
    return UnknownContent::Parse(parser);
}

void SipFragContent::Clear() {
    UnknownContent::Clear();
    mStatusCode = 0;
    mReasonPhrase.Clear();
}

Content* SipFragContent::CopyTo(_Message* destination) const {
    SipFragContent* copy = static_cast<SipFragContent*>(copyAs<SipFragContent>(destination));
    if (copy == nullptr)
        return nullptr;
    // The characters belong to the source's message, so the copy gets its own in the destination's
    // arena. A null phrase stays null.
    if (!copy->mReasonPhrase.isNull())
        copy->mReasonPhrase = rstring::Copy(*destination, mReasonPhrase.getText(), mReasonPhrase.length());
    return copy;
}

void SipFragContent::ToWire() {
    UnknownContent::ToWire();
    // A string member added to this class needs a line both here and in FromWire; the status code
    // is a plain number and has none.
    mReasonPhrase.ToWire();
}

void SipFragContent::FromWire() {
    UnknownContent::FromWire();
    mReasonPhrase.FromWire();
}

}}} // namespace com::qelto::sip
