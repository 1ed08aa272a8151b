// The readers of a user and of its endpoints with their media and call
// information.
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/ReadHelpers.h"

namespace SipEvents {

using namespace ConferenceRead;

namespace {

// The entity and state attributes of a user or an endpoint; the state's
// present flag is set also when the attribute is missing.
void ReadEntityAndState(XML::CMarkup& xml, Utils::CStringW& entity, int32_t& state, bool& statePresent)
{
    // Reads from the current element, so it must run inside ReadOwnAttributes, while the cursor is
    // on the user or endpoint and not among its children.
    entity = xml.GetElemAttrib(L"entity");
    state = ElementStateFromText(xml.GetElemAttrib(L"state"));
    statePresent = true;
}

// An execution child of an endpoint, with the endpoint's prefix.
void ReadExecution(XML::CMarkup& xml, const Utils::CStringW& prefix, CExecution_type& execution, bool& present)
{
    execution.conferenceInfoPrefix = prefix;
    ReadInto(xml, execution);
    // Set even when the execution element is empty: the flag records the element, not its content.
    present = true;
}

// Fills the call directly, so it makes the steps into and out of the element itself that ReadInto
// makes for the other objects.
void ReadCallInfo(XML::CMarkup& xml, const Utils::CStringW& prefix, CCall_type& call)
{
    call.conferenceInfoPrefix = prefix;
    xml.IntoElem();
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (IsTag(tag, prefix, L"sip")) {
            // The dialog compares its children with its own copy of the prefix, so it is set
            // before the read.
            call.sip.conferenceInfoPrefix = prefix;
            ReadInto(xml, call.sip);
        } else {
            ReadTextChild(xml, tag, prefix, {{L"unused", &call.unused}});
        }
    });
    // Back on call-info, so that the endpoint's loop continues with the sibling after it.
    xml.OutOfElem();
}

} // namespace

void CUser_type::readXML(XML::CMarkup& xml)
{
    // Attributes come first, while the cursor can step out and in again; ForEachChild then starts
    // from the first child in any case.
    ReadOwnAttributes(xml, [&] { ReadEntityAndState(xml, entity, state, statePresent); });
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p, {{L"display-text", &displayText}, {L"cascaded-focus", &cascadedFocus}}))
            return;
        if (IsTag(tag, p, L"associated-aors")) {
            ReadList(xml, p, L"entry", associatedAors, [&](CUri_type& uri) { uri.conferenceInfoPrefix = p; });
        } else if (IsTag(tag, p, L"roles")) {
            // Roles are plain texts in entry elements under one roles element, hence ReadTexts; no
            // object is built for them.
            ReadTexts(xml, p, L"entry", roles);
        } else if (IsTag(tag, p, L"languages")) {
            // There are no entry elements here: each languages element adds its whole text as one
            // item.
            languages.Add(xml.GetElemData());
        } else if (IsTag(tag, p, L"endpoint")) {
            // Endpoints stand directly under the user with no list element around them, so each is
            // appended as it is met and ReadList does not fit.
            ReadAppended(xml, endpoints, [&](CEndpoint_type& endpoint) { endpoint.conferenceInfoPrefix = p; });
        } else if (tag.Contains(L"extended-user-features")) {
            // The features take the server prefix, since the fields inside them do not carry the
            // user's.
            extendedFeatures.conferenceInfoPrefix = serverExtPrefix;
            ReadInto(xml, extendedFeatures);
            extendedFeaturesPresent = true;
        }
    });
}

// Texts and lists are stored as found, while codes, executions and the call information also set a
// flag. The writer uses those flags to decide which elements to add.
void CEndpoint_type::readXML(XML::CMarkup& xml)
{
    ReadOwnAttributes(xml, [&] { ReadEntityAndState(xml, entity, state, statePresent); });
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p, {{L"display-text", &displayText}}))
            return;
        if (IsTag(tag, p, L"referred")) {
            ReadExecution(xml, p, referred, referredPresent);
        } else if (IsTag(tag, p, L"status")) {
            // A text outside the vocabulary is stored as -1 with the flag set, and is later
            // written as a status element with empty text. The two method fields below behave
            // alike.
            status = kEndpointStatusVocabulary.Code(xml.GetElemData());
            statusPresent = true;
        } else if (IsTag(tag, p, L"joining-method")) {
            joiningMethod = kJoiningMethodVocabulary.Code(xml.GetElemData());
            joiningMethodPresent = true;
        } else if (IsTag(tag, p, L"joining-info")) {
            ReadExecution(xml, p, joiningInfo, joiningInfoPresent);
        } else if (IsTag(tag, p, L"disconnection-method")) {
            disconnectionMethod = kDisconnectionMethodVocabulary.Code(xml.GetElemData());
            disconnectionMethodPresent = true;
        } else if (IsTag(tag, p, L"disconnection-info")) {
            ReadExecution(xml, p, disconnectionInfo, disconnectionInfoPresent);
        } else if (IsTag(tag, p, L"media")) {
            // Like the endpoints of a user, media elements have no list element around them; two
            // of them give two entries in document order.
            ReadAppended(xml, media, [&](CMedia_type& medium) { medium.conferenceInfoPrefix = p; });
        } else if (IsTag(tag, p, L"call-info")) {
            ReadCallInfo(xml, p, callInfo);
            callInfoPresent = true;
        }
    });
}

void CMedia_type::readXML(XML::CMarkup& xml)
{
    // Only the id is an attribute here; the label is a child element, unlike that of an available
    // medium, where it is an attribute.
    ReadOwnAttributes(xml, [&] { id = xml.GetElemAttrib(L"id"); });
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        if (ReadTextChild(xml, tag, p,
                          {{L"display-text", &displayText}, {L"type", &type}, {L"label", &label}, {L"src-id", &srcId}}))
            return;
        if (IsTag(tag, p, L"status")) {
            status = MediaStatusFromText(xml.GetElemData());
            statusPresent = true;
        }
    });
}

// Keeps four texts and no flags, so a missing element and an empty one look the same afterwards. A
// repeated element replaces the earlier text.
void CSip_dialog_id_type::readXML(XML::CMarkup& xml)
{
    const Utils::CStringW& p = conferenceInfoPrefix;
    ForEachChild(xml, [&](const Utils::CStringW& tag) {
        ReadTextChild(
            xml, tag, p,
            {{L"display-text", &displayText}, {L"call-id", &callId}, {L"from-tag", &fromTag}, {L"to-tag", &toTag}});
    });
}

} // namespace SipEvents
