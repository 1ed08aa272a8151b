#include "message/tests/MessageXmlTesting.h"

namespace MessageXmlTesting {

namespace {

// Index after the element that starts at 'start' (its start tag's '<'),
// with the line break that follows it.
std::wstring::size_type ElementEnd(const std::wstring& document, std::wstring::size_type start)
{
    int depth = 0;
    std::wstring::size_type at = start;
    do {
        const auto open = document.find(L'<', at);
        const auto close = document.find(L'>', open);
        if (document[open + 1] == L'/')
            --depth;
        else if (document[close - 1] != L'/')
            ++depth;
        at = close + 1;
    } while (depth > 0);
    if (document.compare(at, 2, L"\r\n") == 0)
        at += 2;
    return at;
}

bool TagIs(const std::wstring& document, std::wstring::size_type open, const std::wstring& tag)
{
    const auto end = open + 1 + tag.size();
    return document.compare(open + 1, tag.size(), tag) == 0 && end < document.size() &&
           (document[end] == L'>' || document[end] == L'/' || document[end] == L' ');
}

std::wstring Without(const std::wstring& document, std::wstring::size_type start)
{
    if (start == std::wstring::npos)
        return document;
    return document.substr(0, start) + document.substr(ElementEnd(document, start));
}

} // namespace

std::wstring WithoutRootChild(const std::wstring& document, const std::wstring& tag)
{
    auto at = document.find(L'>') + 1;  // after the root's start tag
    while (true) {
        const auto open = document.find(L'<', at);
        if (open == std::wstring::npos || document[open + 1] == L'/')
            return document;
        if (TagIs(document, open, tag))
            return Without(document, open);
        at = ElementEnd(document, open);
    }
}

std::wstring WithoutElementAfter(const std::wstring& document, const std::wstring& after, const std::wstring& tag)
{
    auto at = document.find(after);
    while (at != std::wstring::npos) {
        at = document.find(L'<', at + 1);
        if (at != std::wstring::npos && TagIs(document, at, tag))
            return Without(document, at);
    }
    return document;
}

} // namespace MessageXmlTesting
