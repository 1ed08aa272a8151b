#include "sipua/msg/SipLogMask.h"

#include <cstring>
#include <strings.h>

namespace ZHSIP {

namespace {

constexpr char kMask[] = "***";
constexpr char kInline[] = "inline:";

// Whether the text at `at` begins with `word`, without regard to case.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word)
{
    const size_t length = strlen(word);
    return at + length <= text.size() && strncasecmp(text.data() + at, word, length) == 0;
}

// The first position at or after `from` (and before `end`) where `word`
// begins, without regard to case; npos when none.
size_t FindNoCase(const std::string& text, const char* word, size_t from, size_t end)
{
    const size_t length = strlen(word);
    for (size_t at = from; at + length <= end; ++at) {
        if (strncasecmp(text.data() + at, word, length) == 0)
            return at;
    }
    return std::string::npos;
}

// Replaces the value that starts at `start` and runs up to the first of the
// stop characters (or the text's end) with the mask; the position after it.
size_t MaskValue(std::string& text, size_t start, const char* stops)
{
    size_t end = start;
    while (end < text.size() && text[end] != '\0' && strchr(stops, text[end]) == nullptr)
        ++end;
    text.replace(start, end - start, kMask);
    return start + sizeof kMask - 1;
}

void MaskAgentPasswords(std::string& text)
{
    const size_t nameLength = sizeof kAgentPasswordParameter - 1;
    size_t at = 0;
    while ((at = FindAgentPassword(text.data(), text.size(), at)) != text.size()) {
        at += nameLength;
        if (at < text.size() && text[at] == '=')
            at = MaskValue(text, at + 1, ";>?&,\" \t\r\n");
    }
}

// Whether the line from `start` is a crypto attribute, offered directly or
// as an attribute capability.
bool IsCryptoLine(const std::string& text, size_t start, size_t end)
{
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (StartsWithNoCase(text, start, "a=crypto:"))
        return true;
    return StartsWithNoCase(text, start, "a=acap:") && FindNoCase(text, "crypto:", start, end) != std::string::npos;
}

// The position of the key of an SDP encryption-key line ("k=clear:",
// "k=base64:", "k=uri:"; the method before the ":"), npos when the line is
// none or carries no key ("k=prompt").
size_t EncryptionKeyStart(const std::string& text, size_t start, size_t end)
{
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (!StartsWithNoCase(text, start, "k="))
        return std::string::npos;
    const size_t colon = text.find(':', start);
    return colon < end ? colon + 1 : std::string::npos;
}

void MaskCryptoKeys(std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(std::string("\n\0", 2), start);
        if (end == std::string::npos)
            end = text.size();
        if (IsCryptoLine(text, start, end)) {
            size_t at = start;
            while ((at = FindNoCase(text, kInline, at, end)) != std::string::npos) {
                const size_t before = text.size();
                at = MaskValue(text, at + sizeof kInline - 1, "|; \t\r\n");
                end = end + text.size() - before;
            }
        } else if (const size_t key = EncryptionKeyStart(text, start, end); key != std::string::npos) {
            const size_t before = text.size();
            MaskValue(text, key, "\r\n");
            end = end + text.size() - before;
        }
        start = end + 1;
    }
}

} // namespace

std::string MaskSipSecrets(const char* text, size_t length)
{
    std::string masked = text == nullptr ? std::string() : std::string(text, length);
    MaskAgentPasswords(masked);
    MaskCryptoKeys(masked);
    return masked;
}

} // namespace ZHSIP
