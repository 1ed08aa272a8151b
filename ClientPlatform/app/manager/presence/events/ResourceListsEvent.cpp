// Writing of CResourceListsEvent.
#include "manager/presence/events/ResourceListsEvent.h"

#include "core/xml/Markup.h"

namespace SipEvents {
namespace {

constexpr const wchar_t* kResourceListsNamespace = L"urn:ietf:params:xml:ns:resource-lists";

} // namespace

Utils::CStringW CResourceListsEvent::build()
{
    XML::CMarkup xml;
    xml.AddElem(L"resource-lists");
    xml.SetElemAttrib(L"xmlns", kResourceListsNamespace);
    // The same namespace is bound twice, as default and as qz. An unprefixed XML attribute belongs
    // to no namespace, so the state, action and confirmation attributes below need the prefix.
    xml.SetElemAttrib(L"xmlns:qz", kResourceListsNamespace);
    xml.IntoElem();
    // Without lists the result is still a document, with an empty resource-lists element.
    for (unsigned i = 0; i < m_lists.GetCount(); ++i) {
        const CResourceList& list = *m_lists.GetAt(static_cast<int>(i));
        xml.AddElem(L"list");
        xml.SetElemAttrib(L"name", list.name.GetString());
        if (list.state == CResourceList::STATE_FULL)
            xml.SetElemAttrib(L"qz:state", L"full");
        else if (list.state == CResourceList::STATE_PARTIAL)
            xml.SetElemAttrib(L"qz:state", L"partial");
        xml.IntoElem();
        for (unsigned e = 0; e < list.entries.GetCount(); ++e) {
            const CResourceEntry& entry = *list.entries.GetAt(static_cast<int>(e));
            xml.AddElem(L"entry");
            xml.SetElemAttrib(L"uri", entry.uri.GetString());
            // The default action -1 is written as "add", so only a removal has to be set by the
            // caller.
            if (list.state == CResourceList::STATE_PARTIAL)
                xml.SetElemAttrib(L"qz:action", entry.action == 1 ? L"remove" : L"add");
            // Any value but 0 and 1, such as the default -1, leaves the attribute out.
            if (entry.confirmationHandling == 1)
                xml.SetElemAttrib(L"qz:acl-confirm-handling", L"prompt");
            else if (entry.confirmationHandling == 0)
                xml.SetElemAttrib(L"qz:acl-confirm-handling", L"block");
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    return L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n" + xml.GetDoc();
}

} // namespace SipEvents
