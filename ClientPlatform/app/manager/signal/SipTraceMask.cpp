#include "manager/signal/SipTraceMask.h"

#include "sipua/msg/SipLogMask.h"
#include "sipua/support/AgentPassword.h"

#include <cstring>
#include <string>

namespace SipTrace {

namespace {

constexpr char kMask[] = "***";
constexpr size_t kMaskLength = sizeof kMask - 1;

bool IsHex(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

bool IsAlphaNumeric(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// The end of the URI parameter value that starts at `at`: letters, digits,
// the unreserved marks, the parameter-unreserved characters, %-escapes and
// the vertical bar.
size_t ParameterValueEnd(const std::string& text, size_t at)
{
    while (at < text.size()) {
        const char ch = text[at];
        if (IsAlphaNumeric(ch) || (ch != 0 && strchr("-_.!~*'()[]/:&+$|", ch))) {
            ++at;
        } else if (ch == '%' && at + 2 < text.size() && IsHex(text[at + 1]) && IsHex(text[at + 2])) {
            at += 3;
        } else {
            break;
        }
    }
    return at;
}

// Every value of the agent-password parameter, as far as a URI parameter
// value reaches.
void MaskAgentPasswordValues(std::string& text)
{
    const size_t nameLength = sizeof ZHSIP::kAgentPasswordParameter - 1;
    size_t at = 0;
    while ((at = ZHSIP::FindAgentPassword(text.data(), text.size(), at)) != text.size()) {
        at += nameLength;
        if (at >= text.size() || text[at] != '=')
            continue;
        ++at;
        text.replace(at, ParameterValueEnd(text, at) - at, kMask);
        at += kMaskLength;
    }
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Whether an element's name (with or without a prefix) names a secret: a
// password, a CCMP conference password or an existing conference's pass
// code.
bool IsSecretElement(const std::string& name)
{
    const size_t colon = name.find(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    return local == "password" || local == "conference-password" || local == "existingConferencePasscode";
}

// The content of every secret element less the white space around it; an
// element that is never closed is masked to the end of the text (the trace
// may write a cut message).
void MaskPasswordElements(std::string& text)
{
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        const size_t nameEnd = text.find_first_of("> \t\r\n/", at + 1);
        if (nameEnd == std::string::npos || text[nameEnd] != '>') {
            ++at;
            continue;
        }
        const std::string name = text.substr(at + 1, nameEnd - at - 1);
        if (!IsSecretElement(name)) {
            at = nameEnd;
            continue;
        }
        size_t start = nameEnd + 1;
        size_t end = text.find("</" + name + ">", start);
        if (end == std::string::npos)
            end = text.size();
        while (start < end && IsSpace(text[start]))
            ++start;
        while (end > start && IsSpace(text[end - 1]))
            --end;
        text.replace(start, end - start, kMask);
        at = start + kMaskLength;
    }
}

// The key after every "inline:", up to "|", ";", white space or the end.
void MaskInlineKeys(std::string& text)
{
    static constexpr char kInline[] = "inline:";
    size_t at = 0;
    while ((at = text.find(kInline, at)) != std::string::npos) {
        at += sizeof kInline - 1;
        size_t end = text.find_first_of("|; \t\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        text.replace(at, end - at, kMask);
        at += kMaskLength;
    }
}

} // namespace

Utils::CStringA MaskSecrets(const Utils::CStringA& message)
{
    // The user agent's own redaction first (agent passwords, keys of crypto
    // attributes), then what the trace masks beyond it.
    std::string text = ZHSIP::MaskSipSecrets(message.GetString(), static_cast<size_t>(message.GetLength()));
    MaskAgentPasswordValues(text);
    MaskPasswordElements(text);
    MaskInlineKeys(text);
    return Utils::CStringA(std::move(text));
}

} // namespace SipTrace
