/*
 * Cuts SIP addresses into parts and builds texts from them again. The SplitUri with five arguments
 * does the cutting, and the shorter overloads hand it throwaway variables. CompleteUri rebuilds a
 * dialled text from the parts, while ComparableSipUri writes them in one normal form so that
 * CompareUris needs only a string comparison. IsIPv4Address, IsHostText and GetListCid look at the
 * raw characters without splitting.
 */
#include "sipua/support/UriText.h"

#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <string_view>

namespace ZHSIP {

namespace {

// The parameter is a copy, so lowering it in place leaves the caller's text as it was.
std::string Lowered(std::string text)
{
    ToLower(text.data());
    return text;
}

// The schemes whose URIs are not taken apart.
struct SOtherScheme {
    const char* word;
    int32_t code;
};
const SOtherScheme kOtherSchemes[] = {
    {"http", kSchemeHttp},   {"https", kSchemeHttps},   {"tel", kSchemeTel},
    {"vivad", kSchemeVivad}, {"mailto", kSchemeMailto},
};

// Whether the text is the lower-case word, ignoring the case of ASCII
// letters.
bool IsWord(std::string_view text, const char* word)
{
    // The word's terminator bounds the loop: "sips" against "sip" stops at index 3, and "si"
    // against "sip" passes the loop but fails the last test, since word[2] is 'p'.
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char lowered = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (word[i] == '\0' || lowered != word[i])
            return false;
    }
    return word[i] == '\0';
}

// A part of a text as a string's whole text; an empty part empties it, as
// the assignment of an empty text does.
void AssignPart(CStr& target, std::string_view part)
{
    if (part.empty())
        target.Assign(nullptr);
    else
        target.AssignN(part.data(), static_cast<int32_t>(part.size()));
}

} // namespace

bool ComparableSipUri(const char* text, std::string& output)
{
    CStr user;
    CStr host;
    int32_t port = 0;
    const int32_t scheme = SplitUri(text, user, host, port);
    if (scheme != kSchemeSip && scheme != kSchemeSips)
        return false;
    output = scheme == kSchemeSips ? "sips:" : "sip:";
    if (!IsBlank(user.GetText())) {
        output += user.GetText();
        output += '@';
    }
    output += Lowered(host.GetText());
    output += ':';
    output += std::to_string(port != 0 ? port : (scheme == kSchemeSips ? 5061 : 5060));
    return true;
}

int32_t SplitUri(const char* text, CStr& user, CStr& host, int32_t& port, CStr& parameters)
{
    // The outputs are emptied before the text is read, so the text must not belong to one of them.
    user.Assign(nullptr);
    host.Assign(nullptr);
    port = 0;
    parameters.Assign(nullptr);
    if (IsBlank(text))
        return kSchemeNone;

    // The parts are cut out of the text in place.
    std::string_view rest(text);
    int32_t scheme = kSchemeSip;
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view word = rest.substr(0, colon);
        if (IsWord(word, "sip") || IsWord(word, "sips")) {
            scheme = IsWord(word, "sip") ? kSchemeSip : kSchemeSips;
            rest.remove_prefix(colon + 1);
        } else {
            for (const SOtherScheme& other : kOtherSchemes)
                if (IsWord(word, other.word))
                    return other.code;
        }
    }

    // The user is cut off first so that a ";" or ":" inside it is not taken for a separator:
    // "sip:a;b@h:5070;x=1" gives user "a;b", parameters "x=1", port 5070 and host "h".
    const size_t at = rest.find('@');
    if (at != std::string_view::npos) {
        AssignPart(user, rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    const size_t semicolon = rest.find(';');
    if (semicolon != std::string_view::npos) {
        AssignPart(parameters, rest.substr(semicolon + 1));
        rest = rest.substr(0, semicolon);
    }
    // Without a blank, find gives npos and substr keeps the whole rest. The parameters are already
    // cut off, so blanks inside them survive.
    rest = rest.substr(0, rest.find(' '));
    const size_t portColon = rest.find(':');
    if (portColon != std::string_view::npos) {
        // The port's own text alone: what follows the part is not read.
        port = TextToInt(std::string(rest.substr(portColon + 1)).c_str());
        rest = rest.substr(0, portColon);
    }
    AssignPart(host, rest);
    return scheme;
}

int32_t SplitUri(const char* text, CStr& user, CStr& host, int32_t& port)
{
    CStr parameters;
    return SplitUri(text, user, host, port, parameters);
}

int32_t SplitUri(const char* text, CStr& user, CStr& host)
{
    int32_t port = 0;
    return SplitUri(text, user, host, port);
}

int32_t CompleteUri(CStr& text, const char* defaultDomain, int32_t defaultPort, const char* prefix)
{
    if (IsBlank(text.GetText()))
        return 0;
    // Points into the string's own buffer, so the string must stay unchanged until the new text is
    // complete.
    const char* start = text.GetText();
    while (*start == ' ')
        ++start;
    // The longest scheme known here, "mailto:", has its colon at index 6, the last one tested. A
    // short host with a port, such as "pbx:5070", stops here too and stays unchanged.
    for (int i = 0; i < 7 && start[i] != '\0'; ++i)
        if (start[i] == ':')
            return 1;

    CStr user;
    CStr host;
    CStr parameters;
    int32_t port = 0;
    if (SplitUri(start, user, host, port, parameters) == kSchemeNone || IsBlank(host.GetText()))
        return 0;

    std::string uri = prefix != nullptr ? prefix : "";
    if (IsBlank(user.GetText()) && !IsBlank(defaultDomain) && port == 0) {
        uri += host.GetText();
        uri += '@';
        uri += Lowered(defaultDomain);
        if (defaultPort > 0)
            uri += ':' + std::to_string(defaultPort);
    } else {
        if (!IsBlank(user.GetText())) {
            uri += user.GetText();
            uri += '@';
        }
        uri += Lowered(host.GetText());
        if (port > 0)
            uri += ':' + std::to_string(port);
        else if (defaultPort > 0)
            uri += ':' + std::to_string(defaultPort);
        // With prefix "sip:", "1234@PBX;x=1" becomes "sip:1234@pbx:5060;x=1" for default port
        // 5060, but "sip:1234@pbx" for default port 0.
        if (!IsBlank(parameters.GetText()) && defaultPort > 0) {
            uri += ';';
            uri += parameters.GetText();
        }
    }
    text.Assign(uri.c_str());
    return 1;
}

bool CompareUris(const char* first, const char* second)
{
    std::string firstForm;
    std::string secondForm;
    return ComparableSipUri(first, firstForm) && ComparableSipUri(second, secondForm) && firstForm == secondForm;
}

bool IsIPv4Address(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    const char* colon = std::strchr(text, ':');
    const std::string address = colon != nullptr ? std::string(text, colon) : std::string(text);
    in_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

bool IsHostText(const char* text)
{
    if (text == nullptr)
        return false;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

void GetListCid(const char* text, CStr& output)
{
    if (text != nullptr && std::strlen(text) > 9 && std::strstr(text, "list=cid:") != nullptr)
        output.Assign(text + 8);
}

} // namespace ZHSIP
