// The writers of a conference and of its description, host information and
// state. The description's children, the host information's children and
// the available media carry no prefix; the other standard elements carry
// the conference's.
#include "manager/presence/events/conference/ConferenceNamespaces.h"
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/WriteHelpers.h"

namespace SipEvents {

using ConferenceWrite::AddInto;
using ConferenceWrite::WriteInto;
using ConferenceWrite::WriteOwnAttributes;

namespace {

// A list element holding one entry element per URI, each written with the
// URI's own prefixes.
void WriteUriList(XML::CMarkup& xml, const Utils::CStringW& listName, const Utils::CStringW& entryName,
                  Utils::CArray<CUri_type>& uris)
{
    if (!AddInto(xml, listName))
        return;
    for (unsigned i = 0; i < uris.GetCount(); ++i)
        WriteInto(xml, entryName, *uris.GetAt(static_cast<int>(i)));
    xml.OutOfElem();
}

void WriteHostInfo(XML::CMarkup& xml, const Utils::CStringW& p, CHost_type& host)
{
    if (!AddInto(xml, p + L"host-info"))
        return;
    xml.AddElem(L"display-text", host.displayText.GetString());
    xml.AddElem(L"web-page", host.webPage.GetString());
    WriteUriList(xml, L"uris", L"entry", host.uris);
    xml.OutOfElem();
}

void WriteConferenceState(XML::CMarkup& xml, const Utils::CStringW& p, CConference_state_type& state)
{
    if (!AddInto(xml, p + L"conference-state"))
        return;
    state.conferenceInfoPrefix = p;
    if (state.userCountPresent)
        xml.AddElemUInt((p + L"user-count").GetString(), static_cast<uint32_t>(state.userCount));
    if (state.activePresent)
        xml.AddElemBool((p + L"active").GetString(), state.active);
    if (state.lockedPresent)
        xml.AddElemBool((p + L"locked").GetString(), state.locked);
    if (state.extendedFeaturesPresent) {
        state.extendedFeatures.conferenceInfoPrefix = state.serverExtPrefix;
        state.extendedFeatures.writeXML(xml);
    }
    xml.OutOfElem();
}

void WriteAvailableMedia(XML::CMarkup& xml, Utils::CArray<CConference_medium_type>& media)
{
    if (!AddInto(xml, L"available-media"))
        return;
    for (unsigned i = 0; i < media.GetCount(); ++i) {
        const CConference_medium_type& medium = *media.GetAt(static_cast<int>(i));
        xml.AddElem(L"entry");
        xml.SetElemAttrib(L"label", medium.label.GetString());
        xml.IntoElem();
        xml.AddElem(L"display-text", medium.displayText.GetString());
        xml.AddElem(L"type", medium.type.GetString());
        if (medium.statusPresent)
            xml.AddElem(L"status", MediaStatusToText(medium.status).GetString());
        xml.OutOfElem();
    }
    xml.OutOfElem();
}

} // namespace

void CConference_type::writeXML(XML::CMarkup& xml)
{
    WriteOwnAttributes(xml, [&] {
        xml.SetElemAttrib(L"entity", entity.GetString());
        if (statePresent)
            xml.SetElemAttrib(L"state", ElementStateToText(state).GetString());
        if (versionPresent)
            xml.SetAttribUInt(L"version", static_cast<uint32_t>(version));
    });
    const Utils::CStringW& p = conferenceInfoPrefix;
    if (descriptionPresent) {
        description.conferenceInfoPrefix = p;
        WriteInto(xml, p + L"conference-description", description);
    }
    if (hostInfoPresent)
        WriteHostInfo(xml, p, hostInfo);
    if (conferenceStatePresent)
        WriteConferenceState(xml, p, conferenceState);
    if (users.GetCount() && AddInto(xml, p + L"users")) {
        for (unsigned i = 0; i < users.GetCount(); ++i) {
            CUser_type& user = *users.GetAt(static_cast<int>(i));
            user.conferenceInfoPrefix = p;
            WriteInto(xml, p + L"user", user);
        }
        xml.OutOfElem();
    }
    if (sidebarsByRef.GetCount()) {
        for (unsigned i = 0; i < sidebarsByRef.GetCount(); ++i)
            sidebarsByRef.GetAt(static_cast<int>(i))->conferenceInfoPrefix = p;
        WriteUriList(xml, p + L"sidebars-by-ref", p + L"entry", sidebarsByRef);
    }
    if (sidebarsByVal.GetCount() && AddInto(xml, p + L"sidebars-by-val")) {
        for (unsigned i = 0; i < sidebarsByVal.GetCount(); ++i) {
            CConference_type& sidebar = *sidebarsByVal.GetAt(static_cast<int>(i));
            sidebar.conferenceInfoPrefix = p;
            WriteInto(xml, p + L"entry", sidebar);
        }
        xml.OutOfElem();
    }
}

void CConference_description_type::writeXML(XML::CMarkup& xml)
{
    // The extension prefix is used only inside this element (the extension
    // and the pass-code types of the conference URIs): the element binds it,
    // so that the written document reads back whatever encloses it.
    const Utils::CStringW& q = descriptionExtPrefix;
    if (q.GetLength() > 1 && q.GetAt(q.GetLength() - 1) == L':') {
        WriteOwnAttributes(xml, [&] {
            xml.SetElemAttrib((L"xmlns:" + q.Left(q.GetLength() - 1)).GetString(), kDescriptionExtNamespace);
        });
    }
    xml.AddElem(L"display-text", displayText.GetString());
    xml.AddElem(L"subject", subject.GetString());
    xml.AddElem(L"free-text", freeText.GetString());
    for (unsigned i = 0; i < keywords.GetCount(); ++i)
        xml.AddElem(L"keywords", keywords.GetAt(static_cast<int>(i))->GetString());
    WriteUriList(xml, L"conf-uris", L"entry", confUris);
    WriteUriList(xml, L"service-uris", L"entry", serviceUris);
    if (maximumUserCountPresent)
        xml.AddElemUInt(L"maximum-user-count", static_cast<uint32_t>(maximumUserCount));
    WriteAvailableMedia(xml, availableMedia);
    // The extension is the last child, its name and its fields' names
    // prefixed with the extension prefix.
    if (extensionPresent) {
        extension.conferenceInfoPrefix = q;
        WriteInto(xml, q + L"kw-conference-description-ext", extension);
    }
}

} // namespace SipEvents
