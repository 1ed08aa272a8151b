/*
 * Wraps libstrophe nodes in handles that own one reference each, so several handles and a parent
 * tree can share a node, and the last release frees it. Lookups return new handles on existing
 * nodes, so a change made through one handle shows in the others. A handle may hold no node, for
 * instance when the context is missing; its methods then do nothing or return an empty, false or
 * null result.
 */
#include "adaptor/xmpp/XMLElement.h"

#include "adaptor/xmpp/Context.h"
#include "core/base/TextConversion.h"

#include <string>
#include <utility>

namespace Strophe {

namespace {

// Takes over a string the library allocated: the result is built first, then the original is freed
// through the node's context. A null text becomes an empty string. Names and attribute values must
// not pass through here, since the node still owns them.
Utils::CStringA TakeLibraryText(xmpp_stanza_t* node, char* text)
{
    Utils::CStringA result(text ? text : "");
    if (text)
        xmpp_free(xmpp_stanza_get_context(node), text);
    return result;
}

} // namespace

CXMLElement::CXMLElement(const CContext* context)
{
    if (context && context->GetContext())
        m_node = xmpp_stanza_new(context->GetContext());
}

CXMLElement::CXMLElement(const CContext* context, const Utils::CStringA& name) : CXMLElement(context)
{
    SetName(name);
}

// xmpp_stanza_clone raises the reference count and copies nothing; the destructor's release
// balances it, and the caller keeps its own reference.
CXMLElement::CXMLElement(xmpp_stanza_t* node) : m_node(node ? xmpp_stanza_clone(node) : nullptr) {}

CXMLElement::~CXMLElement()
{
    if (m_node)
        xmpp_stanza_release(m_node);
}

std::unique_ptr<CXMLElement> CXMLElement::Clone() const
{
    return m_node ? std::make_unique<CXMLElement>(m_node) : nullptr;
}

void CXMLElement::SetName(const Utils::CStringA& name)
{
    if (m_node)
        xmpp_stanza_set_name(m_node, name.GetString());
}

Utils::CStringA CXMLElement::GetName() const
{
    const char* name = m_node ? xmpp_stanza_get_name(m_node) : nullptr;
    return Utils::CStringA(name ? name : "");
}

void CXMLElement::SetNamespace(const Utils::CStringA& ns)
{
    if (m_node)
        xmpp_stanza_set_ns(m_node, ns.GetString());
}

Utils::CStringA CXMLElement::GetNamespace() const
{
    const char* ns = m_node ? xmpp_stanza_get_ns(m_node) : nullptr;
    return Utils::CStringA(ns ? ns : "");
}

void CXMLElement::SetText(const Utils::CStringA& text)
{
    if (m_node)
        xmpp_stanza_set_text(m_node, text.GetString());
}

Utils::CStringA CXMLElement::GetText() const
{
    return m_node ? TakeLibraryText(m_node, xmpp_stanza_get_text(m_node)) : Utils::CStringA();
}

bool CXMLElement::IsTextNode() const
{
    return m_node && xmpp_stanza_is_text(m_node);
}

void CXMLElement::SetAttribute(const Utils::CStringA& name, const Utils::CStringA& value)
{
    if (m_node && !name.IsEmpty())
        xmpp_stanza_set_attribute(m_node, name.GetString(), value.GetString());
}

Utils::CStringA CXMLElement::GetAttribute(const Utils::CStringA& name) const
{
    const char* value = m_node ? xmpp_stanza_get_attribute(m_node, name.GetString()) : nullptr;
    return Utils::CStringA(value ? value : "");
}

bool CXMLElement::HasAttribute(const Utils::CStringA& name) const
{
    return m_node && xmpp_stanza_get_attribute(m_node, name.GetString()) != nullptr;
}

bool CXMLElement::AttributeEquals(const Utils::CStringA& name, const Utils::CStringA& value) const
{
    // A missing attribute equals nothing, not even an empty value, a difference that the result of
    // GetAttribute does not show.
    const char* own = m_node ? xmpp_stanza_get_attribute(m_node, name.GetString()) : nullptr;
    return own && value == own;
}

void CXMLElement::AddChild(const CXMLElement* child)
{
    if (m_node && child && child->m_node)
        xmpp_stanza_add_child(m_node, child->m_node);
}

void CXMLElement::AddChildCopy(const CXMLElement* child)
{
    if (!m_node || !child || !child->m_node)
        return;
    // The copy starts with one reference owned here, and the final 0 hands it to the tree instead
    // of taking another. Plain xmpp_stanza_add_child would leave an extra reference and leak the
    // copy.
    if (xmpp_stanza_t* copy = xmpp_stanza_copy(child->m_node))
        xmpp_stanza_add_child_ex(m_node, copy, 0);
}

void CXMLElement::AddChildWithText(const CContext* context, const Utils::CStringA& name, const Utils::CStringA& text)
{
    if (name.IsEmpty())
        return;
    // libstrophe keeps character data in separate text nodes, hence the second node. Once added,
    // each node's count goes from 1 to 2, and back to 1 when the local handles end, leaving the
    // tree as owner.
    CXMLElement child(context, name);
    CXMLElement content(context);
    content.SetText(text);
    child.AddChild(&content);
    AddChild(&child);
}

bool CXMLElement::HasChild(const Utils::CStringA& name) const
{
    return m_node && xmpp_stanza_get_child_by_name(m_node, name.GetString()) != nullptr;
}

std::unique_ptr<CXMLElement> CXMLElement::GetChild(const Utils::CStringA& name) const
{
    xmpp_stanza_t* child = m_node ? xmpp_stanza_get_child_by_name(m_node, name.GetString()) : nullptr;
    return child ? std::make_unique<CXMLElement>(child) : nullptr;
}

std::unique_ptr<CXMLElement> CXMLElement::GetChildByNamespace(const Utils::CStringA& ns) const
{
    xmpp_stanza_t* child = m_node ? xmpp_stanza_get_child_by_ns(m_node, ns.GetString()) : nullptr;
    return child ? std::make_unique<CXMLElement>(child) : nullptr;
}

std::vector<std::unique_ptr<CXMLElement>> CXMLElement::GetChildren() const
{
    std::vector<std::unique_ptr<CXMLElement>> children;
    // Each handle takes its own reference, so a returned child can outlive the parent's handle.
    for (xmpp_stanza_t* child = m_node ? xmpp_stanza_get_children(m_node) : nullptr; child;
         child = xmpp_stanza_get_next(child))
        children.push_back(std::make_unique<CXMLElement>(child));
    return children;
}

Utils::CStringA CXMLElement::ToText() const
{
    char* text = nullptr;
    size_t length = 0;
    if (!m_node || xmpp_stanza_to_text(m_node, &text, &length) != XMPP_EOK)
        return Utils::CStringA();
    Utils::CStringA result;
    result.AssignBuffer(text, static_cast<int>(length));
    xmpp_free(xmpp_stanza_get_context(m_node), text);
    return result;
}

std::unique_ptr<CXMLElement> ParseElement(const CContext* context, const Utils::CStringA& text)
{
    if (!context || !context->GetContext())
        return nullptr;
    xmpp_stanza_t* node = xmpp_stanza_new_from_string(context->GetContext(), text.GetString());
    if (!node)
        return nullptr;
    // The parsed node starts with one reference; the handle makes it 2 and the release brings it
    // back to 1. Releasing first would free the node before the handle could hold it.
    auto element = std::make_unique<CXMLElement>(node);
    xmpp_stanza_release(node);
    return element;
}

Utils::CStringA ToUtf8(const Utils::CStringW& text)
{
    std::string out;
    // A failed conversion discards the whole buffer, so callers never get partial text.
    if (!Utils::AppendUtf8(out, text.GetString(), static_cast<size_t>(text.GetLength())))
        return Utils::CStringA();
    return Utils::CStringA(std::move(out));
}

} // namespace Strophe
