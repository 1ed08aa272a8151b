#include "core/data/LogRedaction.h"

#include "core/data/TagName.h"

#include <cwchar>
#include <string>
#include <vector>

namespace Utils {

namespace {

using Pos = std::wstring::size_type;
constexpr Pos kNone = std::wstring::npos;
const wchar_t* const kMask = L"****";

// One element of the document and where its content lies.
struct SElement {
    std::wstring name;
    Pos contentBegin;  // just past the start tag
    Pos contentEnd;    // at the end tag; the document's end for an element never closed
    int parent;        // index of the enclosing element, -1 at the top
};

bool IsNameEnd(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'/' || c == L'>';
}

// Index of the '>' that closes the tag opened at 'from', skipping quoted
// attribute values; kNone when the tag is not closed.
Pos TagEnd(const std::wstring& s, Pos from)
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
    return kNone;
}

// One past the first 'close' at or after 'from'; kNone when there is none.
Pos PastClose(const std::wstring& s, Pos from, const wchar_t* close)
{
    const Pos at = s.find(close, from);
    return at == kNone ? kNone : at + std::wcslen(close);
}

// Every element in document order. An end tag closes the innermost open
// element of its name (and any left open inside it); one without such an
// element is ignored. A construct that is never closed ends the scan, and
// the elements still open then reach to the end of the document.
std::vector<SElement> Elements(const std::wstring& s)
{
    std::vector<SElement> elements;
    std::vector<int> open;
    for (Pos i = s.find(L'<'); i != kNone; i = s.find(L'<', i)) {
        Pos next;
        if (s.compare(i, 4, L"<!--") == 0) {
            next = PastClose(s, i + 4, L"-->");
        } else if (s.compare(i, 9, L"<![CDATA[") == 0) {
            next = PastClose(s, i + 9, L"]]>");
        } else if (s.compare(i, 2, L"<?") == 0) {
            next = PastClose(s, i + 2, L"?>");
        } else {
            const bool endTag = s.compare(i, 2, L"</") == 0;
            const Pos nameBegin = i + (endTag ? 2 : 1);
            Pos nameEnd = nameBegin;
            while (nameEnd < s.size() && !IsNameEnd(s[nameEnd]))
                ++nameEnd;
            const Pos close = TagEnd(s, nameEnd);
            next = close == kNone ? kNone : close + 1;
            const std::wstring name = s.substr(nameBegin, nameEnd - nameBegin);
            if (close == kNone || s.compare(i, 2, L"<!") == 0) {
                // not closed, or a declaration such as a document type
            } else if (endTag) {
                for (auto k = open.size(); k-- > 0;) {
                    if (elements[open[k]].name != name)
                        continue;
                    for (auto j = k; j < open.size(); ++j)
                        elements[open[j]].contentEnd = i;
                    open.resize(k);
                    break;
                }
            } else {
                const bool empty = s[close - 1] == L'/';
                elements.push_back({name, close + 1, empty ? close + 1 : kNone, open.empty() ? -1 : open.back()});
                if (!empty)
                    open.push_back(static_cast<int>(elements.size() - 1));
            }
        }
        if (next == kNone)
            break;
        i = next;
    }
    for (int k : open)
        elements[k].contentEnd = s.size();
    return elements;
}

// The flag's text without surrounding white space.
std::wstring FlagText(const std::wstring& s, const SElement& flag)
{
    const std::wstring text = s.substr(flag.contentBegin, flag.contentEnd - flag.contentBegin);
    const Pos first = text.find_first_not_of(L" \t\r\n");
    return first == kNone ? std::wstring() : text.substr(first, text.find_last_not_of(L" \t\r\n") + 1 - first);
}

// Which elements hold a secret: those named as one, the "input" of an item
// whose "isPassword" flag is anything but "false", and the "value" of a
// name-value pair whose "name" names a secret (a feature attribute such as
// the agent password).
std::vector<bool> SecretElements(const std::wstring& s, const std::vector<SElement>& elements)
{
    std::vector<bool> passwordItem(elements.size(), false);
    std::vector<bool> secretPair(elements.size(), false);
    for (const SElement& e : elements) {
        if (e.parent < 0)
            continue;
        if (Data::SameTag(e.name.c_str(), L"isPassword") && FlagText(s, e) != L"false")
            passwordItem[e.parent] = true;
        if (Data::SameTag(e.name.c_str(), L"name") && IsSecretElementName(FlagText(s, e).c_str()))
            secretPair[e.parent] = true;
    }
    std::vector<bool> secret(elements.size(), false);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const SElement& e = elements[k];
        secret[k] = IsSecretElementName(e.name.c_str()) ||
                    (e.parent >= 0 && passwordItem[e.parent] && Data::SameTag(e.name.c_str(), L"input")) ||
                    (e.parent >= 0 && secretPair[e.parent] && Data::SameTag(e.name.c_str(), L"value"));
    }
    return secret;
}

} // namespace

bool IsSecretElementName(const wchar_t* name)
{
    std::wstring lower;
    for (; *name; ++name)
        lower += Data::LowerAscii(*name);
    for (const wchar_t* marker : {L"password", L"ha1", L"privatekey", L"masterkey", L"mastersalt", L"pincode",
                                  L"moderatorcode", L"participantcode", L"conferencepasscode"}) {
        if (lower.find(marker) != std::wstring::npos)
            return true;
    }
    return false;
}

CStringW RedactXmlForLog(const CStringW& document)
{
    const std::wstring s(document.GetString(), document.GetLength());
    const std::vector<SElement> elements = Elements(s);
    const std::vector<bool> secret = SecretElements(s, elements);

    std::wstring out;
    out.reserve(s.size());
    Pos copied = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const SElement& e = elements[k];
        // Elements inside one already masked are gone with it.
        if (!secret[k] || e.contentBegin < copied || e.contentEnd == e.contentBegin)
            continue;
        out.append(s, copied, e.contentBegin - copied);
        out += kMask;
        copied = e.contentEnd;
    }
    out.append(s, copied, kNone);
    return CStringW(out.c_str(), static_cast<int>(out.size()));
}

} // namespace Utils
