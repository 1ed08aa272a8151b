// Reading an answer: its prefixes, the envelope and header, each kind's
// body; the recognition of its kind.
#include "adaptor/signal/ccmp/CCMPResponse.h"

#include "adaptor/signal/ccmp/CCMPNamespaces.h"
#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/presence/events/conference/PrefixDetection.h"

namespace CCMP {

namespace {

// Turns the raw text of a CCMP answer into a typed object. GetResponseType() cuts the message type
// out by plain text search, ResponseKindFromType() turns it into a kind, and CreateResponse()
// builds the object for that kind. Deserialize() then runs ReadHeader(), which leaves m_document
// on the body element, and the virtual ReadBody(), which starts from that position. The document
// position and the prefixes found in the text are the state these steps share, so their order
// matters.
struct SResponseType {
    const wchar_t* text;
    int32_t kind;
};

// The whole text is compared, not a beginning, so the order of rows is free and the singular
// "ccmp-blueprint-" row cannot catch the plural one.
const SResponseType kResponseTypes[] = {
    {L"ccmp-blueprints-response-message-type", RESPONSE_BLUEPRINTS},
    {L"ccmp-blueprint-response-message-type", RESPONSE_BLUEPRINT},
    {L"ccmp-confs-response-message-type", RESPONSE_CONFS},
    {L"ccmp-conf-response-message-type", RESPONSE_CONF},
    {L"ccmp-users-response-message-type", RESPONSE_USERS},
    {L"ccmp-user-response-message-type", RESPONSE_USER},
    {L"ccmp-sidebarsByVal-response-message-type", RESPONSE_SIDEBARS_BY_VAL},
    {L"ccmp-sidebarsByRef-response-message-type", RESPONSE_SIDEBARS_BY_REF},
    {L"ccmp-sidebarByVal-response-message-type", RESPONSE_SIDEBAR_BY_VAL},
    {L"ccmp-sidebarByRef-response-message-type", RESPONSE_SIDEBAR_BY_REF},
};

const wchar_t kTypeAttribute[] = L"xsi:type=";
const wchar_t kTypeEnding[] = L"response-message-type";
// These two lengths must match the literals above, because GetResponseType() uses them as offsets
// into the text.
constexpr int kTypeAttributeLength = 9;
constexpr int kTypeEndingLength = 21;

} // namespace

// Searches the raw text rather than m_document, so the document position is not moved. The last
// two prefixes are found by the ending of the namespace URI instead of the whole URI.
void CBaseCCMPResponse::DiscoverPrefixes(const Utils::CStringW& text)
{
    ccmpPrefix = SipEvents::PrefixBeforeUri(text, kCcmpNamespace);
    conferenceInfoPrefix = SipEvents::PrefixBeforeUri(text, kConferenceInfoNamespace);
    xconPrefix = SipEvents::PrefixBeforeUri(text, kXconNamespace);
    zqrConferencesPrefix = SipEvents::PrefixBeforeEnding(text, SipEvents::kConferencesSchemaEnding);
    zqrProvisionPrefix = SipEvents::PrefixBeforeEnding(text, SipEvents::kDescriptionExtEnding);
}

bool CBaseCCMPResponse::Deserialize(const Utils::CStringW& text)
{
    // ReadBody() runs only when ReadHeader() stopped on the body element, which is the position it
    // relies on.
    return ReadHeader(text) && ReadBody();
}

bool CBaseCCMPResponse::ReadHeader(const Utils::CStringW& text)
{
    m_document.SetDoc(text);
    // The prefixes must be known before the first FindElem(), since the root's name is built from
    // ccmpPrefix.
    DiscoverPrefixes(text);
    if (!m_document.FindElem((ccmpPrefix + L"ccmpResponse").GetString()))
        return false;
    m_document.IntoElem();
    if (!m_document.FindElem(L"ccmpResponse"))
        return false;
    m_document.IntoElem();
    const Utils::CStringW body = ccmpPrefix + m_bodyName;
    // Walks the siblings once, in document order. Unknown elements are skipped, a repeated header
    // element overwrites the earlier value, and header elements placed after the body are not
    // reached.
    while (m_document.FindElem()) {
        const Utils::CStringW tag = m_document.GetTagName();
        if (tag == L"confUserID") {
            confUserID = m_document.GetElemData();
        } else if (tag == L"confObjID") {
            confObjID = m_document.GetElemData();
        } else if (tag == L"operation") {
            operation = OperationFromText(m_document.GetElemData());
            operationPresent = true;
        } else if (tag == L"response-code" || tag == ccmpPrefix + L"response-code") {
            responseCode = m_document.GetDataIntOrZero();
        } else if (tag == L"response-string") {
            responseString = m_document.GetElemData();
        } else if (tag == L"version") {
            version = m_document.GetDataIntOrZero();
            // An empty body name is excluded because the comparison would otherwise be against the
            // bare prefix.
            versionPresent = true;
        } else if (!m_bodyName.IsEmpty() && tag == body) {
            return true;
        }
    }
    return false;
}

// True says nothing about the text here. The prefixes stay empty and responseCode keeps its
// initial 0, which ResultOfResponseCode() would turn into 10001.
bool CUnreadCCMPResponse::Deserialize(const Utils::CStringW& text)
{
    m_document.SetDoc(text);
    return true;
}

bool CEntriesCCMPResponse::ReadBody()
{
    m_document.IntoElem();
    // A body without the list counts as read, with no entries added.
    if (!m_document.FindElem(m_listName))
        return true;
    m_document.IntoElem();
    const Utils::CStringW entry = conferenceInfoPrefix + L"entry";
    const Utils::CStringW uri = conferenceInfoPrefix + L"uri";
    while (m_document.FindElem()) {
        if (m_document.GetTagName() != entry)
            continue;
        m_document.IntoElem();
        // Stops at the first "uri", so an entry adds at most one URI, and one without a "uri" adds
        // none.
        while (m_document.FindElem()) {
            if (m_document.GetTagName() == uri) {
                SipEvents::CUri_type found;
                found.uri = m_document.GetElemData();
                entries.Add(found);
                break;
            }
        }
        // Goes back up to the entry level on both ways out of the inner loop; without it the next
        // FindElem() would go on searching inside this entry.
        m_document.OutOfElem();
    }
    return true;
}

bool CBlueprintResponse::ReadBody()
{
    m_document.IntoElem();
    if (m_document.FindElem(L"blueprintInfo")) {
        m_document.IntoElem();
        // The prefix has to be in place before readXML() runs on the conference.
        conference.conferenceInfoPrefix = conferenceInfoPrefix;
        conference.readXML(m_document);
    }
    return true;
}

bool CConfResponse::ReadBody()
{
    m_document.IntoElem();
    // A confResponse without "confInfo" still reads as true, so confInfoPresent is what tells the
    // two cases apart.
    if (!m_document.FindElem(L"confInfo"))
        return true;
    m_document.IntoElem();
    confInfoPresent = true;
    conference.conferenceInfoPrefix = conferenceInfoPrefix;
    conference.descriptionExtPrefix = zqrProvisionPrefix;
    conference.xconPrefix = xconPrefix;
    conference.readXML(m_document);
    return true;
}

bool GetResponseType(const Utils::CStringW& text, Utils::CStringW& type)
{
    Utils::CLogger* log = Utils::Log();
    const int attribute = text.Find(kTypeAttribute);
    if (attribute < 0) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"GetResponseType(): Unable to locate 'xsi:type=' in the raw CCMP message.\n");
        return false;
    }
    const int ending = text.Find(kTypeEnding);
    if (ending < 0) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"GetResponseType(): Unable to locate 'response-message-type' in the raw CCMP message.\n");
        return false;
    }
    // Starting after "xsi:type=" and looking for "ccmp-" with its hyphen steps over a quote and a
    // "ccmp:" prefix in the attribute value.
    const int start = text.Find(L"ccmp-", attribute + kTypeAttributeLength);
    // Keeps the length passed to Mid() above zero, as the ending was searched from the start of
    // the text and not from the attribute.
    if (start < 0 || start >= ending + kTypeEndingLength) {
        log->LogError(Utils::LOG_CAT_CCMP, L"GetResponseType(): Unable to locate 'ccmp-' in the raw CCMP message.\n");
        return false;
    }
    // For xsi:type="ccmp:ccmp-conf-response-message-type" at position 0, start is 15 and ending is
    // 25, so 25 - 15 + 21 = 31 characters are taken: "ccmp-conf-response-message-type".
    type = text.Mid(start, ending - start + kTypeEndingLength);
    return true;
}

int32_t ResponseKindFromType(const Utils::CStringW& type)
{
    for (const SResponseType& entry : kResponseTypes)
        if (type == entry.text)
            return entry.kind;
    // No response kind has this value, so CreateResponse() answers null for it.
    return -1;
}

// The caller owns the object. Request codes such as 6 also end in the default branch, so the
// result needs a null check unless the kind is known to be valid.
std::unique_ptr<CBaseCCMPResponse> CreateResponse(int32_t kind)
{
    switch (kind) {
    case RESPONSE_BLUEPRINTS:
        return std::make_unique<CBlueprintsResponse>();
    case RESPONSE_BLUEPRINT:
        return std::make_unique<CBlueprintResponse>();
    case RESPONSE_CONFS:
        return std::make_unique<CConfsResponse>();
    case RESPONSE_CONF:
        return std::make_unique<CConfResponse>();
    case RESPONSE_USERS:
        return std::make_unique<CUsersResponse>();
    case RESPONSE_USER:
        return std::make_unique<CUserResponse>();
    case RESPONSE_SIDEBARS_BY_VAL:
        return std::make_unique<CSidebarsByValResponse>();
    case RESPONSE_SIDEBARS_BY_REF:
        return std::make_unique<CSidebarsByRefResponse>();
    case RESPONSE_SIDEBAR_BY_VAL:
        return std::make_unique<CSidebarByValResponse>();
    case RESPONSE_SIDEBAR_BY_REF:
        return std::make_unique<CSidebarByRefResponse>();
    default:
        return nullptr;
    }
}

} // namespace CCMP
