#pragma once
// Finds the namespace prefixes of a conference-information document in its
// raw text, before any element is read, and fills a prefix set with them
// (each the declared name followed by ":", empty when not found):
// - conference-info: empty when the text declares that namespace as the
//   default one (exactly xmlns="urn:ietf:params:xml:ns:conference-info");
//   otherwise the name before ="<that namespace>", after the last colon;
// - xcon: the same for ="urn:ietf:params:xml:ns:xcon-conference-info";
// - the maker's conferences schema, description extension and server
//   extension: found by the endings of their URIs, the name of the xmlns:
//   declaration that the ending's attribute starts with (the declaration
//   is taken to start after the nearest white space before the ending;
//   without white space before it, no prefix).
#include "manager/presence/events/conference/ConferenceBase.h"

namespace SipEvents {

void DetectConferenceInfoPrefixes(const Utils::CStringW& text, CRFC4575BaseDefinition& prefixes);

// The two rules above, for documents that carry further namespaces (CCMP
// messages): the prefix bound by ="<uri>" (the name between the last colon
// before it and it), and the prefix of the xmlns: declaration whose URI
// ends in `ending`; each with its ":", empty when not found.
Utils::CStringW PrefixBeforeUri(const Utils::CStringW& text, const wchar_t* uri);
Utils::CStringW PrefixBeforeEnding(const Utils::CStringW& text, const wchar_t* ending);

} // namespace SipEvents
