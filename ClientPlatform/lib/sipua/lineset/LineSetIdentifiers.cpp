// CLineSet: the Call-IDs, tags and Via branches of the line set's messages.
// Their random material comes from the kernel's cryptographic generator: a
// guessable Call-ID, tag or branch would let anyone off the path send
// requests into a dialog or forge responses. (OpenSSL's generator would first
// set up one of its own in each thread that asks, on the way of the first
// message the thread sends.)
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Random.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string>

namespace ZHSIP {

namespace {

// Eight random bytes; false (logged) when the generator fails.
bool RandomBytes(uint8_t (&bytes)[8])
{
    if (Utils::GetRandomBytes(bytes, sizeof bytes) == 0)
        return true;
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet: the random generator failed; no identifier made.\n");
    return false;
}

// An identifier is put together in a std::string and handed to its CStr in
// one piece: appended to the CStr a character at a time, every character
// measured the text and moved its terminator.
void AppendHex(std::string& text, uint64_t value)
{
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
}

void AppendBase36(std::string& text, uint64_t value)
{
    char digits[16];
    char* first = digits + sizeof digits;
    do {
        *--first = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        value /= 36;
    } while (value != 0);
    text.append(first, digits + sizeof digits);
}

// Appends the characters of the text that a tag, a branch or a Call-ID may
// carry (RFC 3261 token characters); a login name such as "sip:a@host"
// would otherwise put ":" and "@" into them.
void AppendTokenChars(std::string& text, const char* from)
{
    for (const char* c = from; c != nullptr && *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0 || std::strchr("-.!%*_+`'~", *c) != nullptr)
            text += *c;
    }
}

uint64_t Random64(const uint8_t (&bytes)[8])
{
    uint64_t value = 0;
    for (uint8_t byte : bytes)
        value = (value << 8) | byte;
    return value;
}

// A tag's text (the tail of Call-IDs and correlation IDs too) after what
// the text holds already; false when the generator failed.
bool AppendTag(std::string& text, const char* suffix, const CStr& loginName, const CStr& localAddress)
{
    uint8_t random[8];
    if (!RandomBytes(random))
        return false;
    AppendHex(text, Utils::GetTickCountMs());
    AppendHex(text, static_cast<uint64_t>(std::time(nullptr)) * (random[0] + 1u));
    AppendBase36(text, Random64(random));
    if (suffix != nullptr)
        text += suffix;
    AppendTokenChars(text, loginName.GetText());
    AppendTokenChars(text, localAddress.GetText());
    return true;
}

constexpr size_t kIdentifierRoom = 128;

// The line's number in hex, "_" and a tag: a Call-ID or a correlation ID.
void AssignLineTag(CStr& identifier, int32_t lineId, const char* suffix, const CStr& loginName,
                   const CStr& localAddress)
{
    std::string text;
    text.reserve(kIdentifierRoom);
    AppendHex(text, static_cast<uint32_t>(lineId));
    text += '_';
    identifier.Assign(AppendTag(text, suffix, loginName, localAddress) ? text.c_str() : nullptr);
}

} // namespace

bool CLineSet::GenerateTag(CStr& tag, const char* suffix)
{
    std::string text;
    text.reserve(kIdentifierRoom);
    const bool made = AppendTag(text, suffix, mLoginName, mLocalAddress);
    tag.Assign(made ? text.c_str() : nullptr);
    return made;
}

bool CLineSet::GenerateCallID(SessionCtxt& line, const char* suffix)
{
    AssignLineTag(line.mCallID, line.mLineID, suffix, mLoginName, mLocalAddress);
    return !line.mCallID.IsEmpty();
}

bool CLineSet::GenerateCorrelationID(SessionCtxt& line)
{
    AssignLineTag(line.mCorrelationID, line.mLineID, "_C", mLoginName, mLocalAddress);
    return !line.mCorrelationID.IsEmpty();
}

bool CLineSet::GenerateBranch(CStr& branch, int32_t number, const char* suffix)
{
    uint8_t random[8];
    if (!RandomBytes(random)) {
        branch.Assign(nullptr);
        return false;
    }
    std::string text;
    text.reserve(kIdentifierRoom);
    text = "z9hG4bK";
    AppendHex(text, static_cast<uint32_t>(number));
    text += '_';
    AppendHex(text, Utils::GetTickCountMs());
    AppendHex(text, Random64(random));
    if (suffix != nullptr)
        text += suffix;
    AppendTokenChars(text, mLoginName.GetText());
    branch.Assign(text.c_str());
    return true;
}

const char* CLineSet::BranchSuffix(const char* method)
{
    static const struct {
        const char* method;
        const char* suffix;
    } kSuffixes[] = {{"ACK", "_A"},     {"PRACK", "_P"},   {"REGISTER", "_R"}, {"INVITE", "_I"}, {"SUBSCRIBE", "_S"},
                     {"MESSAGE", "_M"}, {"REFER", "_Ref"}, {"NOTIFY", "_N"},   {"INFO", "_Info"}};
    for (const auto& entry : kSuffixes) {
        if (method != nullptr && std::strcmp(method, entry.method) == 0)
            return entry.suffix;
    }
    return "_Ch";
}

} // namespace ZHSIP
