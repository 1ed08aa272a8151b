#include "adaptor/xmpp/TraceMasking.h"

#include <string>

namespace Strophe {

namespace {

std::string LocalName(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The start of the end tag of `name` at or after position; npos when none.
size_t FindEndTag(const std::string& text, size_t position, const std::string& name)
{
    for (size_t close = text.find("</", position); close != std::string::npos; close = text.find("</", close + 2)) {
        const size_t nameEnd = text.find_first_of(" \t\r\n>", close + 2);
        if (nameEnd == std::string::npos)
            return std::string::npos;
        if (LocalName(text.substr(close + 2, nameEnd - close - 2)) == name)
            return close;
    }
    return std::string::npos;
}

// Masks the content of every element `name` (with or without a prefix).
void MaskElements(std::string& text, const std::string& name)
{
    const size_t maskLength = std::char_traits<char>::length(kCredentialMask);
    size_t position = 0;
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', position)) {
        const size_t tagEnd = text.find('>', open);
        if (tagEnd == std::string::npos)
            return;
        position = tagEnd + 1;
        const size_t nameEnd = text.find_first_of(" \t\r\n/>", open + 1);
        if (LocalName(text.substr(open + 1, nameEnd - open - 1)) != name || text[tagEnd - 1] == '/')
            continue;
        const size_t close = FindEndTag(text, position, name);
        // A trace cut off inside the element is masked to its end.
        text.replace(position, close == std::string::npos ? std::string::npos : close - position, kCredentialMask);
        position += maskLength;
    }
}

} // namespace

Utils::CStringA MaskCredentials(const Utils::CStringA& text)
{
    std::string masked(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (const char* name : {"password", "auth", "response"})
        MaskElements(masked, name);
    return Utils::CStringA(std::move(masked));
}

} // namespace Strophe
