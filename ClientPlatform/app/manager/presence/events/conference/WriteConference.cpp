// The writers of a conference and of its description, host information and
// state. The description's children, the host information's children and
// the available media carry no prefix; the other standard elements carry
// the conference's.
#include "manager/presence/events/conference/ConferenceNamespaces.h"
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/WriteHelpers.h"

namespace SipEvents {

using namespace ConferenceWrite;

namespace {

void WriteHostInfo(XML::CMarkup& xml, const Utils::CStringW& p, CHost_type& host)
{
    if (!AddInto(xml, p + L"host-info"))
        return;
    xml.AddElem(L"display-text", host.displayText.GetString());
    xml.AddElem(L"web-page", host.webPage.GetString());
    WriteList(xml, L"uris", L"entry", host.uris, KeepPrefixes);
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
    const auto givePrefix = [&](CRFC4575BaseDefinition& child) { child.conferenceInfoPrefix = p; };
    if (descriptionPresent) {
        description.conferenceInfoPrefix = p;
        WriteInto(xml, p + L"conference-description", description);
    }
    if (hostInfoPresent)
        WriteHostInfo(xml, p, hostInfo);
    if (conferenceStatePresent)
        WriteConferenceState(xml, p, conferenceState);
    if (users.GetCount())
        WriteList(xml, p + L"users", p + L"user", users, givePrefix);
    if (sidebarsByRef.GetCount())
        WriteList(xml, p + L"sidebars-by-ref", p + L"entry", sidebarsByRef, givePrefix);
    // Each nested conference is written by this writer, its attributes on
    // its entry element.
    if (sidebarsByVal.GetCount())
        WriteList(xml, p + L"sidebars-by-val", p + L"entry", sidebarsByVal, givePrefix);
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
    WriteList(xml, L"conf-uris", L"entry", confUris, KeepPrefixes);
    WriteList(xml, L"service-uris", L"entry", serviceUris, KeepPrefixes);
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
