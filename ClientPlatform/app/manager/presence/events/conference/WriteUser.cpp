// The writers of a user and of its endpoints with their media. Their
// elements carry the user's prefix; the children of the call information
// carry none.
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"
#include "manager/presence/events/conference/WriteHelpers.h"

namespace SipEvents {

using namespace ConferenceWrite;

namespace {

// Leaves out an element whose text would be empty; on reading, the text then keeps its default.
void AddTextIfAny(XML::CMarkup& xml, const Utils::CStringW& name, const Utils::CStringW& text)
{
    if (!text.IsEmpty())
        xml.AddElem(name.GetString(), text.GetString());
}

// Sets the attribute on the current element, so it has to be called inside WriteOwnAttributes,
// before the cursor goes back among the children.
void AddStateIfPresent(XML::CMarkup& xml, int32_t state, bool present)
{
    if (present)
        xml.SetElemAttrib(L"state", ElementStateToText(state).GetString());
}

// The flag alone decides: a present code outside the vocabulary, such as -1, still gives an
// element, with empty text.
void AddCodeIfPresent(XML::CMarkup& xml, const Utils::CStringW& name, const CVocabulary& vocabulary, int32_t code,
                      bool present)
{
    if (present)
        xml.AddElem(name.GetString(), vocabulary.Text(code).GetString());
}

void WriteExecutionIfPresent(XML::CMarkup& xml, const Utils::CStringW& p, const wchar_t* name,
                             CExecution_type& execution, bool present)
{
    if (!present)
        return;
    // The execution builds its children's names from its own prefix, so it takes the endpoint's
    // just before it is written.
    execution.conferenceInfoPrefix = p;
    WriteInto(xml, p + name, execution);
}

void WriteCallInfo(XML::CMarkup& xml, const Utils::CStringW& p, const CCall_type& call)
{
    // The prefix may make a name that cannot be added. Returning here keeps the children below
    // from landing in the endpoint itself.
    if (!AddInto(xml, p + L"call-info"))
        return;
    xml.AddElem(L"sip");
    xml.IntoElem();
    // These texts are written even when empty, unlike the texts of the user, the endpoint and the
    // media.
    xml.AddElem(L"display-text", call.sip.displayText.GetString());
    xml.AddElem(L"call-id", call.sip.callId.GetString());
    xml.AddElem(L"from-tag", call.sip.fromTag.GetString());
    xml.AddElem(L"to-tag", call.sip.toTag.GetString());
    // Leaves sip first, so that unused becomes its sibling inside call-info and not its child.
    xml.OutOfElem();
    xml.AddElem(L"unused", call.unused.GetString());
    xml.OutOfElem();
}

} // namespace

void CUser_type::writeXML(XML::CMarkup& xml)
{
    // The writer is called with the cursor inside the user element, while attributes can be set
    // only from outside it.
    WriteOwnAttributes(xml, [&] {
        xml.SetElemAttrib(L"entity", entity.GetString());
        AddStateIfPresent(xml, state, statePresent);
    });
    const Utils::CStringW& p = conferenceInfoPrefix;
    AddTextIfAny(xml, p + L"display-text", displayText);
    // Here p names the list and its entry elements; what stands inside each entry follows the
    // prefix the URI already carries.
    if (associatedAors.GetCount())
        WriteList(xml, p + L"associated-aors", p + L"entry", associatedAors, KeepPrefixes);
    // The count is tested first, so no empty roles element is added. If the element cannot be
    // added, the whole block is skipped, including the step out.
    if (roles.GetCount() && AddInto(xml, p + L"roles")) {
        for (unsigned i = 0; i < roles.GetCount(); ++i)
            xml.AddElem((p + L"entry").GetString(), roles.GetAt(static_cast<int>(i))->GetString());
        xml.OutOfElem();
    }
    for (unsigned i = 0; i < languages.GetCount(); ++i)
        xml.AddElem((p + L"languages").GetString(), languages.GetAt(static_cast<int>(i))->GetString());
    AddTextIfAny(xml, p + L"cascaded-focus", cascadedFocus);
    for (unsigned i = 0; i < endpoints.GetCount(); ++i) {
        CEndpoint_type& endpoint = *endpoints.GetAt(static_cast<int>(i));
        // Set on every write, so an endpoint added by code or read under another prefix comes out
        // with the user's.
        endpoint.conferenceInfoPrefix = p;
        WriteInto(xml, p + L"endpoint", endpoint);
    }
    if (extendedFeaturesPresent) {
        extendedFeatures.conferenceInfoPrefix = serverExtPrefix;
        // Called directly because the features' writer adds the extended-user-features element
        // itself.
        extendedFeatures.writeXML(xml);
    }
}

// Adds children in a fixed order, not in the order they were read. Every part is optional, so an
// endpoint with nothing set is written as a bare element.
void CEndpoint_type::writeXML(XML::CMarkup& xml)
{
    WriteOwnAttributes(xml, [&] {
        // An endpoint without an entity gets no attribute, whereas a user's entity is written even
        // when empty.
        if (!entity.IsEmpty())
            xml.SetElemAttrib(L"entity", entity.GetString());
        AddStateIfPresent(xml, state, statePresent);
    });
    const Utils::CStringW& p = conferenceInfoPrefix;
    AddTextIfAny(xml, p + L"display-text", displayText);
    WriteExecutionIfPresent(xml, p, L"referred", referred, referredPresent);
    AddCodeIfPresent(xml, p + L"status", kEndpointStatusVocabulary, status, statusPresent);
    AddCodeIfPresent(xml, p + L"joining-method", kJoiningMethodVocabulary, joiningMethod, joiningMethodPresent);
    WriteExecutionIfPresent(xml, p, L"joining-info", joiningInfo, joiningInfoPresent);
    AddCodeIfPresent(xml, p + L"disconnection-method", kDisconnectionMethodVocabulary, disconnectionMethod,
                     disconnectionMethodPresent);
    WriteExecutionIfPresent(xml, p, L"disconnection-info", disconnectionInfo, disconnectionInfoPresent);
    for (unsigned i = 0; i < media.GetCount(); ++i) {
        CMedia_type& medium = *media.GetAt(static_cast<int>(i));
        // The medium names its children with its own prefix, which has to equal the one used for
        // its element here.
        medium.conferenceInfoPrefix = p;
        WriteInto(xml, p + L"media", medium);
    }
    if (callInfoPresent)
        WriteCallInfo(xml, p, callInfo);
}

void CMedia_type::writeXML(XML::CMarkup& xml)
{
    // The id is written even when empty; the child elements below depend on their text or flag.
    WriteOwnAttributes(xml, [&] { xml.SetElemAttrib(L"id", id.GetString()); });
    const Utils::CStringW& p = conferenceInfoPrefix;
    AddTextIfAny(xml, p + L"display-text", displayText);
    AddTextIfAny(xml, p + L"type", type);
    AddTextIfAny(xml, p + L"label", label);
    AddTextIfAny(xml, p + L"src-id", srcId);
    AddCodeIfPresent(xml, p + L"status", kMediaStatusVocabulary, status, statusPresent);
}

} // namespace SipEvents
