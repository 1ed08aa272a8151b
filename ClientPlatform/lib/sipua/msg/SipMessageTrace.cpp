// The traces of raw SIP texts: whole messages in the SIPMESSAGE category,
// received buffers in the ZHSIP category, both through the log mask.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sipua/msg/SipLogMask.h"
#include "sipua/msg/SipMessageLog.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// A message up to this length is one line; a longer one goes in parts, the
// first with the prefix and kFirstChunk characters, the others kChunk.
constexpr size_t kWholeMessage = 936;
constexpr size_t kFirstChunk = 920;
constexpr size_t kChunk = 923;

size_t Length(int32_t length)
{
    return length > 0 ? static_cast<size_t>(length) : 0;
}

} // namespace

char CSipMessage::LogSipMessage(const char* text, int32_t length, bool transmit)
{
    Utils::CLogger& log = MessageLog();
    if (!log.IsLogEnabled(Utils::LOG_CAT_SIPMESSAGE, Utils::LOG_INFO))
        return '\n';
    const char* prefix = transmit ? "TX " : "RX ";
    // A message is shown up to its first NUL byte.
    const std::string masked = MaskSipSecrets(text, Length(length));
    const std::string shown(masked.c_str());
    if (shown.size() <= kWholeMessage) {
        log.LogInfo(Utils::LOG_CAT_SIPMESSAGE, "\n%s%s\n", prefix, shown.c_str());
        return '\n';
    }
    const int parts = static_cast<int>((shown.size() + kChunk + 2) / kChunk);
    size_t at = 0;
    for (int part = 1; part <= parts && at < shown.size(); ++part) {
        const size_t size = part == 1 ? kFirstChunk : kChunk;
        const std::string chunk = shown.substr(at, size);
        log.LogInfo(Utils::LOG_CAT_SIPMESSAGE, "[Part %02d of %02d]\n%s%s", part, parts, part == 1 ? prefix : "",
                    chunk.c_str());
        at += size;
    }
    return '\n';
}

// The buffer is copied before it is masked, so the caller's buffer is never
// written and its size need not leave room for a terminator.
void CSipMessage::LogSipBuffer(const char* text, int32_t length, int32_t /*size*/)
{
    // Every message sent or received on the user agent's own sockets passes
    // here: without the trace it is neither copied nor masked.
    if (!MessageLog().IsLogEnabled(Utils::LOG_CAT_ZHSIP, Utils::LOG_INFO))
        return;
    const std::string masked = MaskSipSecrets(text, Length(length));
    // Each NUL-separated piece is a line of its own.
    for (size_t at = 0; at < masked.size();) {
        const char* piece = masked.c_str() + at;
        const size_t pieceLength = strlen(piece);
        if (pieceLength > 0)
            MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "%s", piece);
        at += pieceLength + 1;
    }
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "\n");
}

} // namespace ZHSIP
