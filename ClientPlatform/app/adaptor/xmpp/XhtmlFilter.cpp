/*
 * Rebuilds untrusted markup as a new node tree instead of editing its text. CreateHtmlElement
 * parses the body, and FilterXhtml walks it recursively, making nodes only for listed elements and
 * attributes. The reader works on wide text, so names and values are converted to UTF-8 on the way
 * out.
 */
#include "adaptor/xmpp/XhtmlFilter.h"

#include "adaptor/xmpp/XMLElement.h"
#include "core/base/TextConversion.h"
#include "core/xml/Markup.h"

namespace Strophe {

namespace {

bool IsOneOf(const Utils::CStringW& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

bool IsSafeLink(const Utils::CStringW& href)
{
    Utils::CStringW lower = href;
    lower.MakeLower();
    for (const wchar_t* scheme : {L"http:", L"https:", L"mailto:", L"xmpp:"})
        if (lower.StartsWith(scheme))
            return true;
    return false;
}

void CopyAttribute(XML::CMarkup& reader, CXMLElement& element, const wchar_t* name)
{
    const Utils::CStringW value = reader.GetElemAttrib(name);
    if (value.IsEmpty() || (Utils::CStringW(name) == L"href" && !IsSafeLink(value)))
        return;
    element.SetAttribute(ToUtf8(Utils::CStringW(name)), ToUtf8(value));
}

// Copies the allowed content of the reader's current element into output.
void FilterXhtml(const CContext* context, CXMLElement& output, XML::CMarkup& reader)
{
    bool hadChildren = false;
    if (reader.IntoElem()) {
        while (reader.FindElem()) {
            // Set before the name is checked, so a dropped child counts too: a p holding "Hi" and
            // an img comes out empty.
            hadChildren = true;
            const Utils::CStringW name = reader.GetTagName();
            CXMLElement child(context, ToUtf8(name));
            if (IsOneOf(name, {L"p", L"blockquote", L"cite", L"li", L"ol", L"span", L"ul"})) {
                CopyAttribute(reader, child, L"style");
            } else if (name == L"a") {
                for (const wchar_t* attribute : {L"style", L"href", L"type"})
                    CopyAttribute(reader, child, attribute);
            } else if (!IsOneOf(name, {L"br", L"em", L"strong"})) {
                // Skips the recursion as well, so nothing below an unlisted element is visited.
                continue;
            }
            FilterXhtml(context, child, reader);
            output.AddChild(&child);
        }
        // Steps back to the parent, so that GetElemData below reads this element and the caller's
        // FindElem goes on with its next sibling.
        reader.OutOfElem();
    }
    if (hadChildren)
        return;
    const Utils::CStringA text = ToUtf8(reader.GetElemData());
    if (text.IsEmpty())
        return;
    CXMLElement node(context);
    node.SetText(text);
    output.AddChild(&node);
}

} // namespace

std::unique_ptr<CXMLElement> CreateHtmlElement(const CContext* context, const Utils::CStringA& htmlBody)
{
    if (!context)
        return nullptr;
    XML::CMarkup reader;
    reader.SetDoc(Utils::MultiByteToWideString(htmlBody));
    if (!reader.FindElem())
        return nullptr;
    auto html = std::make_unique<CXMLElement>(context, "html");
    html->SetNamespace(kXhtmlImNamespace);
    CXMLElement body(context, "body");
    body.SetNamespace(kXhtmlNamespace);
    if (reader.GetTagName() == L"body")
        FilterXhtml(context, body, reader);
    html->AddChild(&body);
    return html;
}

} // namespace Strophe
