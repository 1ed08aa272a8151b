#pragma once
// Strophe::CXMLElement: a handle on one reference-counted libstrophe node,
// through which the stanza classes build and read XML. Texts are UTF-8.
//
// Character data and attribute values are stored as they are meant: the
// library's writer escapes them once on the wire and its parser stores
// received ones unescaped, so no text is escaped in this layer (escaping
// here as well would write "&amp;lt;").
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <memory>
#include <strophe.h>
#include <vector>

namespace Strophe {

class CContext;

class CXMLElement {
public:
    // A new node without a name, or an element with the name, in the context.
    explicit CXMLElement(const CContext* context);
    CXMLElement(const CContext* context, const Utils::CStringA& name);
    // A handle on an existing node: takes one more reference on it.
    explicit CXMLElement(xmpp_stanza_t* node);
    virtual ~CXMLElement();
    CXMLElement(const CXMLElement&) = delete;
    CXMLElement& operator=(const CXMLElement&) = delete;

    // A new handle on the same node; null without a node.
    std::unique_ptr<CXMLElement> Clone() const;

    void SetName(const Utils::CStringA& name);
    Utils::CStringA GetName() const;
    void SetType(const Utils::CStringA& type) { SetAttribute("type", type); }
    Utils::CStringA GetType() const { return GetAttribute("type"); }
    void SetId(const Utils::CStringA& id) { SetAttribute("id", id); }
    Utils::CStringA GetId() const { return GetAttribute("id"); }
    void SetNamespace(const Utils::CStringA& ns);
    Utils::CStringA GetNamespace() const;
    // Makes the node a text node holding the text.
    void SetText(const Utils::CStringA& text);
    // The text content of the node and of the text nodes below it.
    Utils::CStringA GetText() const;
    bool IsTextNode() const;

    void SetAttribute(const Utils::CStringA& name, const Utils::CStringA& value);
    Utils::CStringA GetAttribute(const Utils::CStringA& name) const;
    bool HasAttribute(const Utils::CStringA& name) const;
    bool AttributeEquals(const Utils::CStringA& name, const Utils::CStringA& value) const;

    // Appends the child's node as the last child (the tree takes a
    // reference). The child is a node of no other tree: a node of a received
    // tree is appended with AddChildCopy.
    void AddChild(const CXMLElement* child);
    // Appends a deep copy of the child's subtree.
    void AddChildCopy(const CXMLElement* child);
    // Appends an element `name` holding one text node with the text (also an
    // empty one); an empty name adds nothing.
    void AddChildWithText(const CContext* context, const Utils::CStringA& name, const Utils::CStringA& text);
    bool HasChild(const Utils::CStringA& name) const;
    // The first direct child with the name, or in the namespace; null when none.
    std::unique_ptr<CXMLElement> GetChild(const Utils::CStringA& name) const;
    std::unique_ptr<CXMLElement> GetChildByNamespace(const Utils::CStringA& ns) const;
    // Every direct child, elements and text nodes, in document order.
    std::vector<std::unique_ptr<CXMLElement>> GetChildren() const;

    // The node and its subtree as XML text; empty when it cannot be written
    // (a node without a name, for one).
    Utils::CStringA ToText() const;

    xmpp_stanza_t* GetNode() const { return m_node; }

private:
    xmpp_stanza_t* m_node = nullptr;
};

// A received element read from XML text (tests and fixtures); null when the
// text is not one well-formed element.
std::unique_ptr<CXMLElement> ParseElement(const CContext* context, const Utils::CStringA& text);

// The UTF-8 form of a wide text; empty for a text that is not valid Unicode.
Utils::CStringA ToUtf8(const Utils::CStringW& text);

} // namespace Strophe
