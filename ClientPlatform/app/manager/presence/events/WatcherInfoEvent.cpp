/*
 * Reads watcher-information documents into lists of watchers and writes a partial document that
 * approves the pending ones. Reading checks the root first, then walks each list and its watchers,
 * and stops at the first required value that is missing. Both directions work on the same version,
 * namespace and lists, so a parsed event can be built from directly. Failures found after the XML
 * has loaded go through Fail, which sets the error text and logs a redacted body.
 */
#include "manager/presence/events/WatcherInfoEvent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/xml/Markup.h"

namespace SipEvents {

CWatcherInfoEvent::CWatcherInfoEvent(int32_t version, const Utils::CStringW& state, const Utils::CStringW& xmlNamespace,
                                     const Utils::CArray<CWatcherList>& watcherLists)
    : m_version(version), m_state(state), m_namespace(xmlNamespace), m_watcherLists(watcherLists)
{
}

// The approved count runs on across calls: two pending watchers built twice give 4. The root's
// state is fixed, so m_state plays no part here.
Utils::CStringW CWatcherInfoEvent::build()
{
    XML::CMarkup xml;
    xml.AddElem(L"watcherinfo");
    xml.SetElemAttrib(L"xmlns", m_namespace.GetString());
    xml.SetElemAttrib(xml.GetMainPos(), L"version", m_version);
    xml.SetElemAttrib(L"state", L"partial");
    xml.IntoElem();
    for (unsigned i = 0; i < m_watcherLists.GetCount(); ++i) {
        const CWatcherList& list = *m_watcherLists.GetAt(static_cast<int>(i));
        // A list is written even when none of its watchers is pending, and then has no watcher
        // children.
        xml.AddElem(L"watcher-list");
        xml.SetElemAttrib(L"resource", list.resource.GetString());
        xml.SetElemAttrib(L"package", list.package.GetString());
        xml.IntoElem();
        for (unsigned w = 0; w < list.watchers.GetCount(); ++w) {
            const CWatcher& watcher = *list.watchers.GetAt(static_cast<int>(w));
            if (watcher.status != L"pending")
                continue;
            xml.AddElem(L"watcher", watcher.uri.GetString());
            xml.SetElemAttrib(L"id", watcher.id.GetString());
            xml.SetElemAttrib(L"event", L"approved");
            xml.SetElemAttrib(L"status", L"active");
            ++m_approvedCount;
        }
        xml.OutOfElem();
    }
    return L"<?xml version=\"1.0\"?>" + xml.GetDoc();
}

// Both formats must hold exactly one %ls, which receives the body. The constant false lets
// parseXML report and leave in one return statement.
bool CWatcherInfoEvent::Fail(const wchar_t* error, const wchar_t* log, const Utils::CStringW& body)
{
    SetError(error, body.GetString());
    Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, log, Utils::RedactXmlForLog(body).GetString());
    return false;
}

// Members are assigned as they are read, so a failure does not restore them: with a bad state, the
// version and namespace are already the new document's while m_state keeps its old value.
bool CWatcherInfoEvent::parseXML(const Utils::CStringW& body)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIPEVENTS, L"CWatcherInfoEvent::parseXML: Parsing %ls",
                           Utils::RedactXmlForLog(body).GetString());
    XML::CMarkup xml;
    // Reported without Fail because the message here is the parser's own error, not the body.
    if (!xml.SetDoc(body)) {
        SetError(L"%ls", xml.GetError().GetString());
        Utils::Log()->LogError(Utils::LOG_CAT_SIPEVENTS, L"CWatcherInfoEvent::parseXML: xml.SetDoc failed: %ls",
                               xml.GetError().GetString());
        return false;
    }
    if (!xml.FindElem(L"watcherinfo"))
        return Fail(L"WATCHERINFO Element not found in XML\n %ls",
                    L"CWatcherInfoEvent::parseXML: WATCHERINFO Element not found: %ls", body);
    // Not required: a document without a default namespace passes this step.
    m_namespace = xml.GetElemAttrib(L"xmlns");
    // Tested as text first, so that a missing version is rejected rather than converted to a
    // number.
    if (xml.GetElemAttrib(L"version").IsEmpty())
        return Fail(L"VERSION not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: VERSION not found in %ls", body);
    m_version = xml.GetAttribInt(L"version");
    const Utils::CStringW state = xml.GetElemAttrib(L"state");
    if (state != L"partial" && state != L"full")
        return Fail(L"STATE not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: STATE not found in %ls", body);
    m_state = state;

    xml.IntoElem();
    while (xml.FindElem(L"watcher-list")) {
        // Built locally and added only after its last watcher is read, so a bad watcher in the
        // second list drops that whole list but keeps the first.
        CWatcherList list;
        list.resource = xml.GetElemAttrib(L"resource");
        if (list.resource.IsEmpty())
            return Fail(L"RESOURCE not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: RESOURCE not found in %ls",
                        body);
        list.package = xml.GetElemAttrib(L"package");
        if (list.package.IsEmpty())
            return Fail(L"PACKAGE not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: PACKAGE not found in %ls",
                        body);
        xml.IntoElem();
        while (xml.FindElem(L"watcher")) {
            CWatcher watcher;
            // Each row refers to a field of this watcher, so the loop below fills the fields
            // through the table. Row order decides which error is reported: with both id and
            // status missing, it is the id.
            const struct {
                const wchar_t* name;
                Utils::CStringW& value;
                const wchar_t* error;
                const wchar_t* log;
            } required[] = {
                {L"id", watcher.id, L"ID not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: ID not found in %ls"},
                {L"event", watcher.event, L"EVENT not found in XML\n %ls",
                 L"CWatcherInfoEvent::parseXML: EVENT not found in %ls"},
                {L"status", watcher.status, L"STATUS not found in XML\n %ls",
                 L"CWatcherInfoEvent::parseXML: STATUS not found in %ls"},
            };
            for (const auto& attribute : required) {
                attribute.value = xml.GetElemAttrib(attribute.name);
                if (attribute.value.IsEmpty())
                    return Fail(attribute.error, attribute.log, body);
            }
            watcher.displayName = xml.GetElemAttrib(L"display-name");
            watcher.uri = xml.GetElemData();
            if (watcher.uri.IsEmpty())
                return Fail(L"URI not found in XML\n %ls", L"CWatcherInfoEvent::parseXML: URI not found in %ls", body);
            list.watchers.Add(watcher);
        }
        // Back to the level of the lists, so the outer search goes on with the next sibling.
        xml.OutOfElem();
        m_watcherLists.Add(list);
    }
    return true;
}

} // namespace SipEvents
