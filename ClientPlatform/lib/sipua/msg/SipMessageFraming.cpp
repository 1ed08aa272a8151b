// Stream framing: finding where a received message ends by its
// Content-Length, keeping the bytes of an incomplete message of a stream
// until the rest arrives, and handing each complete message to the decoder.
#include "sipua/msg/SipMessageFraming.h"

#include "core/base/LogCategories.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/SipAddress.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

namespace ZHSIP {

namespace {

using com::qelto::sip::NetAddress;
using com::qelto::sip::Transport;
using com::qelto::sip::TransportNames;

constexpr int32_t kBad = -1;
constexpr int32_t kIncomplete = 0;
constexpr int32_t kComplete = 1;

// The largest Content-Length taken; larger and negative values are refused.
constexpr int64_t kMaxContentLength = INT32_MAX - 1;

// Where the first message of a text ends.
struct SFrame {
    int32_t state = kIncomplete;
    // Complete: the length of the message, and the index of a following
    // message (0 when only line ends, spaces and NUL bytes follow).
    int32_t end = 0;
    int32_t next = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// When the line [start, end) is a Content-Length header (the long or the
// compact name in any case, white space allowed before the colon), the index
// after its colon; else -1.
int32_t ContentLengthValue(const char* text, int32_t start, int32_t end)
{
    while (start < end && text[start] == ' ')
        ++start;
    for (const char* name : {"content-length", "l"}) {
        const auto length = static_cast<int32_t>(strlen(name));
        if (end - start < length || strncasecmp(text + start, name, static_cast<size_t>(length)) != 0)
            continue;
        int32_t at = start + length;
        while (at < end && IsBlank(text[at]))
            ++at;
        if (at < end && text[at] == ':')
            return at + 1;
    }
    return -1;
}

// The decimal value from `at` (after blanks): -1 for a negative value or
// one above kMaxContentLength. No digits read as 0.
int64_t ReadContentLength(const char* text, int32_t at, int32_t end)
{
    while (at < end && IsBlank(text[at]))
        ++at;
    if (at < end && text[at] == '-')
        return -1;
    int64_t value = 0;
    for (; at < end && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > kMaxContentLength)
            return -1;
    }
    return value;
}

// Reads the header lines up to the empty one ("\r" ignored), takes the first
// Content-Length and checks that the body is all there. Nothing beyond
// `length` is read. A datagram may leave Content-Length out: its body is then
// the rest of the datagram. A stream must carry it.
SFrame FindFrame(const char* text, int32_t length, bool datagram)
{
    SFrame frame;
    int64_t contentLength = -1;
    int32_t lineStart = 0;
    bool afterLineEnd = false;
    bool blankLine = true;
    int32_t headerEnd = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != '\n') {
            blankLine = blankLine && text[i] == '\r';
            continue;
        }
        if (blankLine && afterLineEnd) {
            headerEnd = i;
            break;
        }
        const int32_t value = contentLength < 0 ? ContentLengthValue(text, lineStart, i) : -1;
        if (value >= 0) {
            contentLength = ReadContentLength(text, value, i);
            if (contentLength < 0) {
                MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                                      "CSipMessage::ScanBuffer: negative or oversized Content-Length refused\n");
                frame.state = kBad;
                return frame;
            }
        }
        afterLineEnd = true;
        blankLine = true;
        lineStart = i + 1;
    }
    if (headerEnd < 0)
        return frame;
    if (contentLength < 0) {
        if (!datagram) {
            frame.state = kBad;
            return frame;
        }
        frame.state = kComplete;
        frame.end = length;
        return frame;
    }
    const int64_t end = headerEnd + contentLength + 1;
    if (end > length)
        return frame;
    frame.state = kComplete;
    frame.end = static_cast<int32_t>(end);
    int32_t at = frame.end;
    while (at < length && (text[at] == '\0' || text[at] == '\n' || text[at] == '\r' || text[at] == ' '))
        ++at;
    if (at == length)
        return frame;
    // A datagram holds one message: bytes after its body are no message of
    // their own and are left unread.
    if (datagram)
        MessageLog().LogWarning(Utils::LOG_CAT_ZHSIP,
                                "CSipMessage::ScanBuffer: %d bytes after the body of a datagram discarded\n",
                                length - frame.end);
    else
        frame.next = at;
    return frame;
}

// A datagram holds whole messages: there, incomplete is bad.
int32_t Outcome(const SFrame& frame, int32_t transport)
{
    if (frame.state == kIncomplete && transport == kTransportUdp)
        return kBad;
    return frame.state;
}

} // namespace

CSipMessageFraming::CSipMessageFraming(ISipMessageDecoder& decoder, const sSipTransportInfo& source)
    : m_decoder(&decoder), m_source(source)
{
}

int32_t CSipMessageFraming::ScanBuffer(const char* text, int32_t length, int32_t& next) const
{
    const SFrame frame =
        text == nullptr || length <= 0 ? SFrame() : FindFrame(text, length, m_source.mTransport == kTransportUdp);
    next = frame.next;
    return Outcome(frame, m_source.mTransport);
}

int32_t CSipMessageFraming::ParseSipBuffer(const char* bytes, int32_t length, int32_t maxSize, int32_t& next)
{
    next = -1;
    m_framingLost = false;
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseSipBuffer()\n");
    // Where the message ends is unknown: whatever follows on a stream may
    // start anywhere inside it.
    const auto loseFraming = [this] {
        m_kept.clear();
        m_framingLost = true;
    };
    if (bytes == nullptr || length < 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseSipBuffer: Bad SIP msg\n");
        loseFraming();
        return kBad;
    }
    const char* text = bytes;
    int32_t textLength = length;
    const auto kept = static_cast<int32_t>(m_kept.size());
    if (kept > 0) {
        const int64_t total = static_cast<int64_t>(kept) + length;
        if (total >= maxSize) {
            MessageLog().LogError(
                Utils::LOG_CAT_ZHSIP,
                "CSipMessage::ParseSipBuffer: SIP msg too large. Message size= %lld. Max allowed= %d\n",
                static_cast<long long>(total), maxSize);
            loseFraming();
            return kBad;
        }
        m_kept.insert(m_kept.end(), bytes, bytes + length);
        text = m_kept.data();
        textLength = static_cast<int32_t>(total);
    } else if (length >= maxSize) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::ParseSipBuffer: SIP msg too large. Message size= %d. Max allowed= %d.\n",
                              length, maxSize);
        m_framingLost = true;
        return kBad;
    }

    const int32_t transport = m_source.mTransport;
    const SFrame frame = textLength > 0 ? FindFrame(text, textLength, transport == kTransportUdp) : SFrame();
    const int32_t result = Outcome(frame, transport);
    if (result == kComplete) {
        // The transport code goes to the stack as held; the stack gives the
        // address back with the message it raises.
        NetAddress source(m_source.mRemoteAddress, static_cast<uint16_t>(m_source.mRemotePort),
                          Transport(static_cast<TransportNames::Type>(transport)), nullptr);
        source.setUserData(m_source.mConnection);
        // Only the message's own bytes go to the decoder: a datagram's parse
        // takes every byte it is given as the body.
        const bool decoded = m_decoder->decodeMessage(text, static_cast<uint32_t>(frame.end), source) == 1;
        m_kept.clear();
        // The offset counts in this call's bytes, after the kept ones. A
        // refused message was framed all the same: a stream goes on after it.
        if (frame.next > 0)
            next = frame.next - kept;
        if (!decoded) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseSipBuffer: Bad SIP msg. \n");
            return kBad;
        }
        return kComplete;
    }
    if (result == kBad) {
        loseFraming();
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::ParseSipBuffer: Bad SIP msg\n");
        return kBad;
    }
    if (kept == 0)
        m_kept.assign(bytes, bytes + length);
    return kIncomplete;
}

} // namespace ZHSIP
