/*
 * Rewrites a string's text by building the result in a separate buffer and assigning it at the
 * end, so the source stays intact while it is read. The escaping functions share Escape and differ
 * in the predicate or in the part of the text they give it. Because "%" passes through unescaped,
 * UrlUnescape does not restore every text: "%41" is escaped to itself but unescaped to "A".
 */
#include "sipua/support/UrlEscape.h"

#include "sipua/support/Str.h"

#include "core/base/HexDigit.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

const char kReserved[] = "@:;?&/=+$,*# ";

bool IsReserved(char c)
{
    // strchr also finds the terminator of its string, so a zero character has to be ruled out
    // first.
    return c != '\0' && std::strchr(kReserved, c) != nullptr;
}

// The text with every character for which `escaped` holds written as "%XX".
template <typename Predicate>
std::string Escape(const char* text, Predicate escaped)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (; *text != '\0'; ++text) {
        // Unsigned, so that both table indexes stay within 0 to 15; "@" is 0x40 and gives "%40".
        const auto byte = static_cast<unsigned char>(*text);
        if (escaped(*text)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += *text;
        }
    }
    return out;
}

} // namespace

void UrlEscape(CStr& text)
{
    text.Assign(Escape(text.GetText(), IsReserved).c_str());
}

void UrlEscapeChar(CStr& text, char character)
{
    if (!IsReserved(character))
        return;
    text.Assign(Escape(text.GetText(), [character](char c) { return c == character; }).c_str());
}

void EscapeUserPart(CStr& text)
{
    const char* user = text.GetText();
    if (*user != '+') {
        UrlEscape(text);
        return;
    }
    text.Assign(("+" + Escape(user + 1, IsReserved)).c_str());
}

void UrlUnescape(CStr& text)
{
    const std::string in = text.GetText();
    std::string out;
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '%') {
            out += in[i++];
            continue;
        }
        if (in.size() - i < 3) {
            ++i;
            continue;
        }
        const int high = Utils::HexDigitValue(in[i + 1]);
        const int low = Utils::HexDigitValue(in[i + 2]);
        if (high >= 0 && low >= 0 && (high | low) != 0)
            out += static_cast<char>(high * 16 + low);
        i += 3;
    }
    text.Assign(out.c_str());
}

} // namespace ZHSIP
