#pragma once
// The XHTML-IM element of a message built from the XML text of an XHTML
// "body": only p, blockquote, cite, li, ol, span and ul (with "style"), a
// (with "style", "href" and "type"; a link only to http, https, mailto or
// xmpp) and br, em and strong (no attributes) are kept; every other element
// goes with all it holds, and an element with child elements keeps no text
// of its own.
#include "core/base/StringA.h"

#include <memory>

namespace Strophe {

class CContext;
class CXMLElement;

constexpr const char* kXhtmlImNamespace = "http://jabber.org/protocol/xhtml-im";
constexpr const char* kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

// "html" holding the filtered "body"; null when the text holds no element
// (a root other than "body" gives an empty "body").
std::unique_ptr<CXMLElement> CreateHtmlElement(const CContext* context, const Utils::CStringA& htmlBody);

} // namespace Strophe
