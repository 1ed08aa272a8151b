#include "manager/signal/SipTraceText.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace SipTrace {

namespace {

constexpr const char* kStartLines[] = {
    "SIP/2.0 ",   "INVITE ", "REGISTER ", "BYE ",     "ACK ",    "CANCEL ", "OPTIONS ", "REFER ",
    "SUBSCRIBE ", "NOTIFY ", "PUBLISH ",  "MESSAGE ", "UPDATE ", "INFO ",   "PRACK ",
};
constexpr char kContentLength[] = "Content-Length:";
constexpr char kHeaderEnd[] = "\r\n\r\n";

bool IsLineSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool BeginsWithStartLine(const Utils::CStringA& piece)
{
    for (const char* start : kStartLines)
        if (piece.StartsWith(start))
            return true;
    return false;
}

// The declared body length: the leading decimal number of the header's
// value (sign allowed, clamped to 32 bits, 0 without digits); false when
// the value is empty.
bool ReadContentLength(const Utils::CStringA& piece, int pos, int64_t& declared)
{
    const char* text = piece.GetString();
    int at = pos + static_cast<int>(sizeof kContentLength) - 1;
    int end = piece.GetLength();
    while (at < end && IsLineSpace(text[at]))
        ++at;
    while (end > at && IsLineSpace(text[end - 1]))
        --end;
    if (at == end)
        return false;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    int64_t value = 0;
    for (; at < end && text[at] >= '0' && text[at] <= '9'; ++at)
        if (value <= INT32_MAX)
            value = value * 10 + (text[at] - '0');
    if (value > INT32_MAX)
        value = negative ? static_cast<int64_t>(INT32_MAX) + 1 : INT32_MAX;
    declared = negative ? -value : value;
    return true;
}

// The first occurrence of the start line at or after `from`; -1 when none.
// The "ACK " inside a "PRACK " start line is not an ACK's.
int FindStartLine(const Utils::CStringA& text, const char* start, int from)
{
    const bool ack = strcmp(start, "ACK ") == 0;
    int pos = text.Find(start, from);
    while (ack && pos >= 2 && text.GetAt(pos - 2) == 'P' && text.GetAt(pos - 1) == 'R')
        pos = text.Find(start, pos + 1);
    return pos;
}

} // namespace

int NextMessageStart(const Utils::CStringA& text)
{
    int next = 0;
    for (const char* start : kStartLines) {
        const int pos = FindStartLine(text, start, 1);
        if (pos > 0 && (next == 0 || pos < next))
            next = pos;
    }
    return next;
}

std::vector<Utils::CStringA> SplitMessages(const Utils::CStringA& text)
{
    std::vector<Utils::CStringA> pieces;
    Utils::CStringA rest = text;
    for (int cut; (cut = NextMessageStart(rest)) > 0;) {
        pieces.push_back(rest.Left(cut));
        rest = rest.Mid(cut);
    }
    if (!rest.IsEmpty())
        pieces.push_back(rest);
    return pieces;
}

bool IsCompleteMessage(const Utils::CStringA& piece)
{
    if (!BeginsWithStartLine(piece))
        return false;
    const int header = piece.Find(kContentLength);
    int64_t declared = 0;
    if (header < 0 || !ReadContentLength(piece, header, declared))
        return false;
    const int headerEnd = piece.Find(kHeaderEnd);
    if (headerEnd < 0)
        return false;
    // A negative length, read as an unsigned number, is never reached.
    const uint64_t body = static_cast<uint64_t>(piece.GetLength() - headerEnd) - (sizeof kHeaderEnd - 1);
    return body >= static_cast<uint64_t>(static_cast<uint32_t>(declared));
}

} // namespace SipTrace
