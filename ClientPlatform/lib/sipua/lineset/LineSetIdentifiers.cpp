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

void AppendHex(CStr& text, uint64_t value)
{
    char digits[24];
    *std::to_chars(digits, digits + sizeof digits - 1, value, 16).ptr = '\0';
    text.Append(digits);
}

void AppendBase36(CStr& text, uint64_t value)
{
    char digits[16];
    int32_t n = 0;
    do {
        digits[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        value /= 36;
    } while (value != 0);
    while (n > 0)
        text.AppendChar(digits[--n]);
}

// Appends the characters of the text that a tag, a branch or a Call-ID may
// carry (RFC 3261 token characters); a login name such as "sip:a@host"
// would otherwise put ":" and "@" into them.
void AppendTokenChars(CStr& text, const char* from)
{
    for (const char* c = from; c != nullptr && *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0 || std::strchr("-.!%*_+`'~", *c) != nullptr)
            text.AppendChar(*c);
    }
}

uint64_t Random64(const uint8_t (&bytes)[8])
{
    uint64_t value = 0;
    for (uint8_t byte : bytes)
        value = (value << 8) | byte;
    return value;
}

} // namespace

bool CLineSet::GenerateTag(CStr& tag, const char* suffix)
{
    tag.Assign(nullptr);
    uint8_t random[8];
    if (!RandomBytes(random))
        return false;
    AppendHex(tag, Utils::GetTickCountMs());
    AppendHex(tag, static_cast<uint64_t>(std::time(nullptr)) * (random[0] + 1u));
    AppendBase36(tag, Random64(random));
    if (suffix != nullptr)
        tag.Append(suffix);
    AppendTokenChars(tag, mLoginName.GetText());
    AppendTokenChars(tag, mLocalAddress.GetText());
    return true;
}

bool CLineSet::GenerateCallID(SessionCtxt& line, const char* suffix)
{
    CStr rest;
    line.mCallID.Assign(nullptr);
    if (!GenerateTag(rest, suffix))
        return false;
    AppendHex(line.mCallID, static_cast<uint32_t>(line.mLineID));
    line.mCallID.AppendChar('_');
    line.mCallID.Append(rest.GetText());
    return true;
}

bool CLineSet::GenerateCorrelationID(SessionCtxt& line)
{
    CStr rest;
    line.mCorrelationID.Assign(nullptr);
    if (!GenerateTag(rest, "_C"))
        return false;
    AppendHex(line.mCorrelationID, static_cast<uint32_t>(line.mLineID));
    line.mCorrelationID.AppendChar('_');
    line.mCorrelationID.Append(rest.GetText());
    return true;
}

bool CLineSet::GenerateBranch(CStr& branch, int32_t number, const char* suffix)
{
    branch.Assign(nullptr);
    uint8_t random[8];
    if (!RandomBytes(random))
        return false;
    branch.Assign("z9hG4bK");
    AppendHex(branch, static_cast<uint32_t>(number));
    branch.AppendChar('_');
    AppendHex(branch, Utils::GetTickCountMs());
    AppendHex(branch, Random64(random));
    if (suffix != nullptr)
        branch.Append(suffix);
    AppendTokenChars(branch, mLoginName.GetText());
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
