#include "manager/presence/events/conference/PrefixDetection.h"

#include "manager/presence/events/conference/ConferenceNamespaces.h"

#include <string>
#include <string_view>

namespace SipEvents {
namespace {

using View = std::wstring_view;

Utils::CStringW Prefix(View name)
{
    return Utils::CStringW(std::wstring(name) + L":");
}

// The prefix bound by ="<uri>": the text between the last colon before it
// and it; empty when the declaration is missing or at the very start.
Utils::CStringW PrefixInViewBeforeUri(View text, const wchar_t* uri)
{
    const std::wstring pattern = L"=\"" + std::wstring(uri) + L"\"";
    const size_t at = text.find(pattern);
    if (at == View::npos || at == 0)
        return Utils::CStringW();
    const size_t colon = text.rfind(L':', at - 1);
    if (colon == View::npos)
        return Utils::CStringW();
    return Prefix(text.substr(colon + 1, at - colon - 1));
}

bool IsWhiteSpace(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// The prefix of the xmlns: declaration whose URI ends in `ending`: from the
// nearest white space before the ending, the name after the first "xmlns:"
// up to the next "=".
Utils::CStringW PrefixInViewBeforeEnding(View text, const wchar_t* ending)
{
    const size_t at = text.find(ending);
    if (at == View::npos || at == 0)
        return Utils::CStringW();
    size_t space = at;
    while (space > 0 && !IsWhiteSpace(text[space - 1]))
        --space;
    if (space == 0)
        return Utils::CStringW();
    const View declaration = L"xmlns:";
    const size_t xmlns = text.find(declaration, space - 1);
    if (xmlns == View::npos)
        return Utils::CStringW();
    const size_t nameStart = xmlns + declaration.size();
    const size_t equals = text.find(L'=', nameStart);
    if (equals == View::npos)
        return Utils::CStringW();
    return Prefix(text.substr(nameStart, equals - nameStart));
}

} // namespace

void DetectConferenceInfoPrefixes(const Utils::CStringW& body, CRFC4575BaseDefinition& prefixes)
{
    const View text(body.GetString(), static_cast<size_t>(body.GetLength()));
    const std::wstring defaultDeclaration = L"xmlns=\"" + std::wstring(kConferenceInfoNamespace) + L"\"";
    prefixes.conferenceInfoPrefix = text.find(defaultDeclaration) == View::npos
                                        ? PrefixInViewBeforeUri(text, kConferenceInfoNamespace)
                                        : Utils::CStringW();
    prefixes.xconPrefix = PrefixInViewBeforeUri(text, kXconConferenceInfoNamespace);
    prefixes.conferencesSchemaPrefix = PrefixInViewBeforeEnding(text, kConferencesSchemaEnding);
    prefixes.descriptionExtPrefix = PrefixInViewBeforeEnding(text, kDescriptionExtEnding);
    prefixes.serverExtPrefix = PrefixInViewBeforeEnding(text, kServerExtEnding);
}

Utils::CStringW PrefixBeforeUri(const Utils::CStringW& text, const wchar_t* uri)
{
    return PrefixInViewBeforeUri(View(text.GetString(), static_cast<size_t>(text.GetLength())), uri);
}

Utils::CStringW PrefixBeforeEnding(const Utils::CStringW& text, const wchar_t* ending)
{
    return PrefixInViewBeforeEnding(View(text.GetString(), static_cast<size_t>(text.GetLength())), ending);
}

} // namespace SipEvents
