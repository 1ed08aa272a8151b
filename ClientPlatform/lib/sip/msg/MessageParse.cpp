// Reading a message from its text: start line, header lines, body framing.
#include "sip/msg/Message.h"

#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Content.h"
#include "sip/msg/CoreHeaders.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {
bool failed(const char* what) {
    logMissing(LOG_LEVEL_ERROR, what);
    return false;
}
} // namespace

SIPResult _Message::Parse(const char* text) {
    return Parse(text, text == nullptr ? 0 : static_cast<int32_t>(strlen(text)));
}

SIPResult _Message::Parse(const SubStr& text) { return Parse(text.Start, text.Length); }

SIPResult _Message::Parse(const char* text, int32_t length) {
    if (text == nullptr || length <= 0)
        return SIP_FAILED;
    Parser parser(text, length);
    parser.ScanWhitespace();
    bool ok;
    if (parser.getCharsLeft() >= 7 && strncmp(parser.getCharPtr(), "SIP/2.0", 7) == 0) {
        parser.NextChar(7);
        mVersion = 2;
        ok = parseResponse(parser);
    } else {
        mRequest = 1;
        ok = parseRequest(parser);
    }
    return ok ? SIP_COMPLETE : SIP_FAILED;
}

bool _Message::parseRequest(Parser& parser) {
    mMethod = parser.RequestMethod();
    if (mMethod == Method::UNKNOWN)
        return failed("Expected a known Method in the request line.");
    // A SIP Request-URI whose host did not parse (a port out of range, say)
    // would be written as "sip:", which no longer parses.
    if (!parser.RequestURI(mRequestURI) || (mRequestURI.isSipURI() && !mRequestURI.isValid()))
        return failed("Expected Request URI after method");
    parser.ScanWhitespace();
    if (parser.getCharsLeft() < 7 || strncmp(parser.getCharPtr(), "SIP/2.0", 7) != 0)
        return failed("Expected Sip version SIP/2.0");
    parser.NextChar(7);
    mVersion = 2;
    if (!parser.ParseCRLF())
        return failed("Expected cr/lf at end of request line.");
    if (!parseHeaders(parser))
        return false;
    if (!parser.ParseCRLF())
        return failed("Expected CR/LF (blank line) to terminate header section.");
    // Without a Content-Length header, the body of a datagram is the rest of
    // it (parseBody decides by the transport of the Via).
    if (mContentLength <= 0 && hasHeader(Header::CONTENT_LENGTH))
        return true;
    return parseBody(parser);
}

bool _Message::parseResponse(Parser& parser) {
    // Three digits of a known class: a longer number would not fit the
    // 16-bit code, and a code of 0 would make the message a request.
    parser.ScanWhitespace();
    const int32_t start = parser.getPosition();
    const uint32_t code = parser.ParseInteger();
    if (parser.getPosition() - start != 3 || code < 100 || code > 699)
        return failed("Expected a status code from 100 to 699");
    mStatusCode = static_cast<int16_t>(code);
    mReasonPhrase = parser.ScanLineText(this);
    if (!parser.ParseCRLF()) {
        logMissing(LOG_LEVEL_ERROR, "Expected CR/LF to terminate status line.");
        return failed("Expected Status Line to start response message.");
    }
    if (!parseHeaders(parser))
        return false;
    if (!parser.ParseCRLF())
        return failed("Expected CR/LF to terminate headers.");
    return parseBody(parser);
}

bool _Message::parseHeaders(Parser& parser) {
    for (;;) {
        switch (parseHeader(parser)) {
        case HEADER_PARSED:
            break;
        case HEADER_SECTION_END:
            return true;
        case HEADER_FAILED:
            // A line that failed may have been read up to its line end, where
            // its CR LF would pass for the blank line: the message fails here.
            return false;
        }
    }
}

_Message::HeaderResult _Message::parseHeader(Parser& parser) {
    // The name as written, looked up in any letter case.
    parser.ScanWhitespace();
    const int32_t length = parser.ScanToken();
    if (length == 0)
        return HEADER_SECTION_END;
    if (length >= FastHashBuffer::MAX_BUFFER_LEN) {
        logMissing(LOG_LEVEL_ERROR, "Header name too long");
        return HEADER_FAILED;
    }
    // The token in place (a copy right after the scanner wrote it would wait
    // for the write to land); nothing scans before it is used.
    const SubStr& name = parser.getSubStr();
    Header* header = parseCreateHeader(Header::lookup(name.Start, name.Length, true), name);
    if (header == nullptr)
        return HEADER_FAILED;
    if (!parser.ScanColon()) {
        logMissing(LOG_LEVEL_ERROR, "Expected ':' to follow header name");
        return HEADER_FAILED;
    }
    if (!header->Parse(parser)) {
        logMessage(LOG_LEVEL_ERROR, header->getLongName(), "Header not parsed correctly");
        return HEADER_FAILED;
    }
    if (!parser.ParseCRLF()) {
        logMessage(LOG_LEVEL_ERROR, header->getLongName(), "Parse failed early, Expected CR/LF to terminate header.");
        return HEADER_FAILED;
    }
    return HEADER_PARSED;
}

bool _Message::parseBody(Parser& parser) {
    // Lengths are compared in 64 bits; a Content-Length header never gives a
    // negative value (its parse fails), but a length set by hand might.
    int64_t length = mContentLength;
    const int64_t left = parser.getCharsLeft();
    if (length < 0)
        return failed("Content length wrong");
    const ViaHeader* via = getViaHeader();
    if (via != nullptr && via->getTransport() != Transport::UDP) {
        if (length == 0) {
            if (hasHeader(Header::CONTENT_TYPE) && !hasHeader(Header::CONTENT_LENGTH)) {
                logMessage(LOG_LEVEL_ERROR, "Missing content body", mContentMedia.getContentTypeName());
                return false;
            }
            return true;
        }
        if (length > left) {
            logMessage(LOG_LEVEL_ERROR, "_Message::parseBody", "Content Length does not match content-length header");
            return false;
        }
    } else {
        if (length == 0)
            length = left;
        else if (length != left) {
            logMessage(LOG_LEVEL_ERROR, "Content length wrong", "Length does not match UDP buffer space left");
            return false;
        }
        if (length == 0)
            return true;
    }
    Content* body = createBody(getContentTypeHeader(), static_cast<int32_t>(length));
    if (body == nullptr)
        return false;
    setBody(body);
    // The body reads exactly its own bytes.
    Parser bytes;
    bytes.Init(parser.getCharPtr(), static_cast<int32_t>(length), false);
    const bool ok = body->Parse(bytes);
    parser.NextChar(static_cast<int32_t>(length));
    if (!ok && mBodyTooDeep) {
        logMessage(LOG_LEVEL_ERROR, "_Message::parseBody", "Multipart body nested too deep: read without it");
        setBody(nullptr);
        return true;
    }
    return ok;
}

bool _Message::enterNestedBody() {
    if (mBodyNesting >= kMaxBodyNesting) {
        mBodyTooDeep = 1;
        return false;
    }
    ++mBodyNesting;
    return true;
}

}}} // namespace com::qelto::sip
