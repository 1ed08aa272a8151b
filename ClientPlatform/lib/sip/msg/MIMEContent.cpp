#include "sip/msg/MIMEContent.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/Message.h"
#include "sip/msg/MultipartDelimiter.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr const char* kWhere = "MIMEContent::Parse";

// The position of the next delimiter ("--" and the whole boundary, at the
// start of the text or after CR LF) from `from` on, or -1; `at` gets where
// its CR LF (or the text) starts.
int32_t findDelimiter(const char* text, int32_t size, int32_t from, const char* boundary, int32_t boundaryLength,
                      int32_t& at) {
    for (int32_t i = from; i + 2 + boundaryLength <= size; ++i) {
        if (text[i] != '-' || text[i + 1] != '-' || memcmp(text + i + 2, boundary, static_cast<size_t>(boundaryLength)) != 0)
            continue;
        if (!endsMultipartDelimiter(text, size, i + 2 + boundaryLength))
            continue;
        if (i == 0) {
            at = 0;
            return i + 2 + boundaryLength;
        }
        if (i >= 2 && text[i - 2] == '\r' && text[i - 1] == '\n') {
            at = i - 2;
            return i + 2 + boundaryLength;
        }
    }
    return -1;
}

// Nothing but white space and line ends is left.
bool onlyLineEnds(const Parser& parser) {
    const char* rest = parser.getCharPtr();
    for (int32_t i = 0; i < parser.getCharsLeft(); ++i) {
        if (rest[i] != '\r' && rest[i] != '\n' && rest[i] != ' ' && rest[i] != '\t')
            return false;
    }
    return true;
}

bool fail(const char* what) {
    logMessage(LOG_LEVEL_ERROR, kWhere, what);
    return false;
}

std::mutex& boundaryLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

MIMEContent* MIMEContent::Create(_Message* message) {
    if (message == nullptr)
        return nullptr;
    Content* body = message->getContent();
    if (body != nullptr && body->getContentType() == ContentType::MIXED)
        return static_cast<MIMEContent*>(body);
    return allocate<MIMEContent>(message, message);
}

bool MIMEContent::addSubContent(Content* part) {
    if (part == nullptr || mMessage == nullptr)
        return false;
    Content** entry = mParts.Alloc();
    if (entry == nullptr) {
        if (!mParts.Grow(_Message::kGrowthStep, *mMessage))
            return false;
        entry = mParts.Alloc();
    }
    *entry = part;
    return true;
}

Content* MIMEContent::getSubContent(int32_t index) const {
    return index < 0 || index >= mParts.Count() ? nullptr : mParts[index];
}

Content* MIMEContent::getSubContent(ContentType type, int32_t index) const {
    for (int32_t i = 0; i < mParts.Count(); ++i) {
        if (mParts[i]->getContentType() == type && index-- == 0)
            return mParts[i];
    }
    return nullptr;
}

int32_t MIMEContent::getSubContentCount(ContentType type) const {
    if (type == ContentType::ANY)
        return mParts.Count();
    int32_t count = 0;
    for (int32_t i = 0; i < mParts.Count(); ++i)
        count += mParts[i]->getContentType() == type ? 1 : 0;
    return count;
}

string8 MIMEContent::getBoundary() {
    if (mBoundary.isNull())
        computeUniqueBoundary();
    return mBoundary;
}

void MIMEContent::setBoundary(const char* boundary) {
    mBoundary = mMessage == nullptr ? rstring() : rstring::Copy(*mMessage, boundary);
}

void MIMEContent::computeUniqueBoundary() const {
    uint32_t number;
    {
        std::lock_guard<std::mutex> guard(boundaryLock());
        static std::minstd_rand generator(static_cast<uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        number = static_cast<uint32_t>(generator());
    }
    char text[32];
    snprintf(text, sizeof(text), "Boundary-%u", number);
    if (mMessage != nullptr)
        mBoundary = rstring::Copy(*mMessage, text);
}

int MIMEContent::Build(Builder& builder) const {
    if (mBoundary.isNull())
        computeUniqueBoundary();
    const char* boundary = mBoundary.getText() == nullptr ? "" : mBoundary.getText();
    for (int32_t i = 0; i < mParts.Count(); ++i) {
        const Content* part = mParts[i];
        if (part == nullptr)
            return 0;
        builder.Append("--");
        builder.Append(boundary);
        builder.AppendCRLF();
        part->buildHeaders(builder);
        // An empty part writes nothing and answers 0, which is no failure:
        // the parts after it and the closing delimiter still follow.
        if (!part->Build(builder) && !part->isEmpty())
            return 0;
        builder.AppendCRLF();
    }
    builder.Append("--");
    builder.Append(boundary);
    builder.Append("--");
    builder.AppendCRLF();
    return 1;
}

bool MIMEContent::Parse(Parser& parser) {
    if (mMessage == nullptr)
        return false;
    if (!mMessage->enterNestedBody())
        return fail("Multipart bodies nested too deep");
    struct Level {
        _Message* message;
        ~Level() { message->leaveNestedBody(); }
    } level{mMessage};
    const char* boundary = getBoundary().getText();
    const int32_t boundaryLength = boundary == nullptr ? 0 : static_cast<int32_t>(strlen(boundary));
    const char* text = parser.getCharPtr() - parser.getPosition();
    const int32_t size = parser.getSize();
    int32_t at = 0;
    int32_t next = findDelimiter(text, size, parser.getPosition(), boundary, boundaryLength, at);
    if (next < 0)
        return fail("Can't find starting boundary");
    parser.Backup(next);
    if (parser.AtEnd())
        return fail("Never found final boundary.");
    for (;;) {
        // The rest of the delimiter line.
        parser.ScanTo('\n');
        // The part's header lines, taken back out of the message's slots.
        Header* parts[kMaxPartHeaders];
        int32_t partCount = 0;
        const ContentTypeHeader* contentType = nullptr;
        for (;;) {
            parser.ScanWhitespace();
            if (!parser.ScanNameHash(CM_TOKEN))
                break;
            const FastHashBuffer& name = parser.getName();
            const Header::Type type = Header::toType(name);
            const int32_t before = mMessage->getHeaderCount(type == Header::NONE ? Header::EXTENSION : type);
            Header* header = mMessage->parseCreateHeader(type, SubStr(name.getBuffer(), name.getLength()));
            if (header == nullptr)
                return fail("Failed to parse MIME sub-content header");
            const Header::Type slot = header->getType();
            if (!parser.ScanColon())
                return fail("Expected ':' to follow header name");
            if (!header->Parse(parser)) {
                logMessage(LOG_LEVEL_ERROR, header->getLongName(), "Header not parsed correctly");
                return false;
            }
            if (!parser.ParseCRLF()) {
                logMessage(LOG_LEVEL_ERROR, header->getLongName(), "Parse failed early, Expected CR/LF to terminate header.");
                return false;
            }
            // A list value may have made several headers of the slot.
            const int32_t after = mMessage->getHeaderCount(slot);
            for (int32_t i = before; i < after; ++i) {
                if (partCount >= kMaxPartHeaders)
                    return fail("Too many header lines in a multipart part");
                parts[partCount++] = mMessage->getHeader(slot, i);
            }
            for (int32_t i = after - 1; i >= before; --i)
                mMessage->removeHeader(slot, i);
            if (slot == Header::CONTENT_TYPE)
                contentType = static_cast<const ContentTypeHeader*>(header);
        }
        if (!parser.ParseCRLF())
            return fail("Expected CR/LF (blank line) to terminate header section.");
        if (contentType == nullptr)
            return fail("Missing content-type header.");
        const int32_t start = parser.getPosition();
        next = findDelimiter(text, size, start, boundary, boundaryLength, at);
        if (next < 0)
            return fail("Can't find ending boundary");
        const int32_t length = at - start;
        Content* part = mMessage->createBody(contentType, length < 0 ? 0 : length);
        if (part == nullptr)
            return fail("Can't create sub-content - out of space.");
        for (int32_t i = 0; i < partCount; ++i)
            part->addPartHeader(parts[i]);
        Parser bytes;
        bytes.Init(text + start, length < 0 ? 0 : length, false);
        if (!part->Parse(bytes))
            return fail("Can't parse sub-content");
        addSubContent(part);
        parser.Backup(next);
        parser.ScanWhitespace();
        if (parser.IsMatch("--"))
            return true;
        if (onlyLineEnds(parser))
            return fail("Never found final boundary.");
    }
}

void MIMEContent::Clear() {
    mParts.Reset();
    mSecure = 0;
}

Content* MIMEContent::CopyTo(_Message* destination) const {
    MIMEContent* copy = allocate<MIMEContent>(destination, *this);
    if (copy == nullptr || !copy->Copy(destination))
        return nullptr;
    if (!mBoundary.isNull())
        copy->mBoundary = rstring::Copy(*destination, mBoundary.getText(), mBoundary.length());
    copy->mParts.Reset();
    for (int32_t i = 0; i < mParts.Count(); ++i) {
        Content* part = mParts[i]->CopyTo(destination);
        if (part != nullptr)
            copy->addSubContent(part);
    }
    return copy;
}

void MIMEContent::ToWire() {
    Content::ToWire();
    mContentId.ToWire();
    mBoundary.ToWire();
    Content** parts = mParts.getArray();
    for (int32_t i = 0; i < mParts.Count(); ++i) {
        parts[i]->ToWire();
        PointerToWire(parts[i]);
    }
    mParts.ToWire();
}

void MIMEContent::FromWire() {
    Content::FromWire();
    mContentId.FromWire();
    mBoundary.FromWire();
    mParts.FromWire();
    Content** parts = mParts.getArray();
    for (int32_t i = 0; i < mParts.Count(); ++i) {
        PointerFromWire(parts[i]);
        parts[i]->FromWire();
    }
}

}}} // namespace com::qelto::sip
