// The readers of a conference and of its description, host information and
// state.
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/ReadHelpers.h"

namespace SipEvents {

using namespace ConferenceRead;

// The prefixes must be set before the call, since child tags are compared with them. Nothing is
// cleared first: reading into an object already filled overwrites the single values it finds and
// appends to the lists. Nested conferences under sidebars-by-val come back through this same
// method.
void CConference_type::readXML(XML::CMarkup& xml)
{
    ReadOwnAttributes(xml, [&] {
        entity = xml.GetElemAttrib(L"entity");
        // Both flags are set even when the attribute is missing, so a conference that has been
        // read writes state and version back in any case.
        state = ElementStateFromText(xml.GetElemAttrib(L"state"));
        statePresent = true;
        version = xml.GetAttribIntOrZero(L"version");
        versionPresent = true;
    });
    const Utils::CStringW& p = conferenceInfoPrefix;
    // Taking the common base class lets one lambda prepare the entries of all three lists below,
    // whatever their type.
    const auto prefixOnly = [&](CRFC4575BaseDefinition& child) { child.conferenceInfoPrefix = p; };
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        // With the prefix "ci:", the tag "ci:users" matches "users" (3 + 5 = 8 characters), while
        // a bare "users" is skipped.
        if (IsTag(tag, p, L"conference-description")) {
            description.conferenceInfoPrefix = p;
            // The description hands this prefix on to its conference URIs and its extension, so it
            // has to arrive before the read.
            description.descriptionExtPrefix = descriptionExtPrefix;
            ReadInto(xml, description);
            descriptionPresent = true;
        } else if (IsTag(tag, p, L"host-info")) {
            hostInfo.conferenceInfoPrefix = p;
            ReadInto(xml, hostInfo);
            hostInfoPresent = true;
        } else if (IsTag(tag, p, L"conference-state")) {
            conferenceState.conferenceInfoPrefix = p;
            // Needed by the nested extended features, whose children are matched with the server
            // prefix and not with p.
            conferenceState.serverExtPrefix = serverExtPrefix;
            ReadInto(xml, conferenceState);
            conferenceStatePresent = true;
        } else if (IsTag(tag, p, L"users")) {
            ReadList(xml, p, L"user", users, prefixOnly);
        } else if (IsTag(tag, p, L"sidebars-by-ref")) {
            ReadList(xml, p, L"entry", sidebarsByRef, prefixOnly);
        } else if (IsTag(tag, p, L"sidebars-by-val")) {
            ReadList(xml, p, L"entry", sidebarsByVal, prefixOnly);
        }
    });
}

void CConference_description_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        // The return ends the visit of this child alone; the loop in ForEachChild goes on with the
        // next one.
        if (ReadTextChild(xml, tag, p,
                          {{L"display-text", &displayText}, {L"subject", &subject}, {L"free-text", &freeText}}))
            return;
        if (IsTag(tag, p, L"keywords")) {
            // One element gives one entry with its whole text, which is not split into words.
            keywords.Add(xml.GetElemData());
        } else if (IsTag(tag, p, L"conf-uris")) {
            ReadList(xml, p, L"entry", confUris, [&](CUri_type& uri) {
                // Both prefixes stay with the URI for writing: its standard children take the
                // first, its kw-passcode-type element the second.
                uri.conferenceInfoPrefix = p;
                uri.descriptionExtPrefix = descriptionExtPrefix;
            });
        } else if (IsTag(tag, p, L"service-uris")) {
            ReadList(xml, p, L"entry", serviceUris, [&](CUri_type& uri) { uri.conferenceInfoPrefix = p; });
        } else if (IsTag(tag, p, L"maximum-user-count")) {
            maximumUserCount = xml.GetDataIntOrZero();
            // The flag tells a count of zero from a count that was not given.
            maximumUserCountPresent = true;
        } else if (IsTag(tag, p, L"available-media")) {
            ReadList(xml, p, L"entry", availableMedia,
                     [&](CConference_medium_type& medium) { medium.conferenceInfoPrefix = p; });
        } else if (tag.Contains(L"kw-conference-description-ext")) {
            extension.conferenceInfoPrefix = descriptionExtPrefix;
            ReadInto(xml, extension);
            extensionPresent = true;
        }
    });
}

void CConference_medium_type::readXML(XML::CMarkup& xml)
{
    // The label is an attribute of the entry element itself, so the cursor has to leave the
    // element to reach it.
    ReadOwnAttributes(xml, [&] { label = xml.GetElemAttrib(L"label"); });
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p, {{L"display-text", &displayText}, {L"type", &type}}))
            return;
        if (IsTag(tag, p, L"status")) {
            status = MediaStatusFromText(xml.GetElemData());
            statusPresent = true;
        }
    });
}

void CHost_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p, {{L"display-text", &displayText}, {L"web-page", &webPage}}))
            return;
        if (IsTag(tag, p, L"uris"))
            ReadList(xml, p, L"entry", uris, [&](CUri_type& uri) { uri.conferenceInfoPrefix = p; });
    });
}

// Each value has a flag that is set when its element is met, so that the writer can leave out what
// the document did not state.
void CConference_state_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, p, L"user-count")) {
            userCount = xml.GetDataIntOrZero();
            userCountPresent = true;
        } else if (IsTag(tag, p, L"active")) {
            active = xml.GetDataBool();
            activePresent = true;
        } else if (IsTag(tag, p, L"locked")) {
            locked = xml.GetDataBool();
            lockedPresent = true;
        } else if (tag.Contains(L"extended-conference-features")) {
            extendedFeatures.conferenceInfoPrefix = serverExtPrefix;
            // ReadInto returns the cursor to this child, which lets the loop find its next
            // sibling.
            ReadInto(xml, extendedFeatures);
            extendedFeaturesPresent = true;
        }
    });
}

} // namespace SipEvents
