#include "core/data/LogRedaction.h"

#include "core/data/TagName.h"

#include <string>

namespace Utils {

namespace {

const wchar_t* const kMask = L"****";

bool IsNameEnd(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'/' || c == L'>';
}

// Index of the '>' that closes the tag opened at 'from', skipping quoted
// attribute values; npos when the tag is not closed.
std::wstring::size_type TagEnd(const std::wstring& s, std::wstring::size_type from)
{
    wchar_t quote = 0;
    for (auto k = from; k < s.size(); ++k) {
        if (quote) {
            if (s[k] == quote)
                quote = 0;
        } else if (s[k] == L'"' || s[k] == L'\'') {
            quote = s[k];
        } else if (s[k] == L'>') {
            return k;
        }
    }
    return std::wstring::npos;
}

} // namespace

bool IsSecretElementName(const wchar_t* name)
{
    std::wstring lower;
    for (; *name; ++name)
        lower += Data::LowerAscii(*name);
    for (const wchar_t* marker : {L"password", L"ha1", L"privatekey", L"masterkey", L"mastersalt"}) {
        if (lower.find(marker) != std::wstring::npos)
            return true;
    }
    return false;
}

CStringW RedactXmlForLog(const CStringW& document)
{
    const std::wstring s(document.GetString(), document.GetLength());
    std::wstring out;
    out.reserve(s.size());
    std::wstring::size_type i = 0;
    while (i < s.size()) {
        const bool startTag = s[i] == L'<' && i + 1 < s.size() && s[i + 1] != L'/' && s[i + 1] != L'!' &&
                              s[i + 1] != L'?';
        if (!startTag) {
            out += s[i++];
            continue;
        }
        auto nameEnd = i + 1;
        while (nameEnd < s.size() && !IsNameEnd(s[nameEnd]))
            ++nameEnd;
        const auto close = TagEnd(s, nameEnd);
        if (close == std::wstring::npos) {
            out.append(s, i, std::wstring::npos);
            break;
        }
        out.append(s, i, close + 1 - i);
        const bool secret = s[close - 1] != L'/' && IsSecretElementName(s.substr(i + 1, nameEnd - i - 1).c_str());
        i = close + 1;
        if (!secret)
            continue;
        // The element's data: a CDATA section or the text up to the next tag.
        static const std::wstring kCdataOpen = L"<![CDATA[";
        auto dataEnd = s.find(L'<', i);
        if (s.compare(i, kCdataOpen.size(), kCdataOpen) == 0) {
            const auto cdataClose = s.find(L"]]>", i + kCdataOpen.size());
            dataEnd = cdataClose == std::wstring::npos ? s.size() : cdataClose + 3;
        }
        if (dataEnd == std::wstring::npos)
            dataEnd = s.size();
        if (dataEnd > i)
            out += kMask;
        i = dataEnd;
    }
    return CStringW(out.c_str(), static_cast<int>(out.size()));
}

} // namespace Utils
