// The request envelope (root, namespaces, xsi:type, header) and each
// request's body.
#include "adaptor/signal/ccmp/CCMPRequest.h"

#include "adaptor/signal/ccmp/CCMPNamespaces.h"
#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "core/xml/Markup.h"

namespace CCMP {

namespace {

const wchar_t kRequestProlog[] = L"<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?>\r\n";

// The prefix keeps its colon, because the same constants are also put directly before element
// names; DeclarationName cuts it off for the declaration.
struct SNamespaceDeclaration {
    const wchar_t* prefix;
    const wchar_t* uri;
};

// In the order the root declares them.
const SNamespaceDeclaration kRequestNamespaces[] = {
    {kInfoPrefix, kConferenceInfoNamespace},         {kCcmpPrefix, kCcmpNamespace},
    {kXconPrefix, kXconNamespace},                   {kZqrConferencesPrefix, kZqrConferencesNamespace},
    {kZqrProvisionPrefix, kZqrProvisionNamespace},   {kTrqsPrefix, kTrqsNamespace},
};

// "xmlns:" and the prefix without its colon.
Utils::CStringW DeclarationName(const wchar_t* prefix)
{
    // For "info:" the length is 5, Left keeps 4 characters and the result is "xmlns:info". A
    // prefix without its colon would lose its last letter.
    const Utils::CStringW name(prefix);
    return L"xmlns:" + name.Left(name.GetLength() - 1);
}

Utils::CStringW Prefixed(const wchar_t* prefix, const wchar_t* name)
{
    return Utils::CStringW(prefix) + name;
}

// Inside the current (body) element, an unprefixed element written by the
// record's writer with the conference-info prefix; back at the body's level.
template <class Record>
void WriteInfoElement(XML::CMarkup& xml, const wchar_t* name, Record& record)
{
    // The two IntoElem calls need the two OutOfElem calls at the end; otherwise whatever the
    // caller adds next would land at the wrong depth.
    xml.IntoElem();
    xml.AddElem(name);
    xml.IntoElem();
    // Set before writeXML, whose output depends on it. This changes the record, so it can't be
    // passed as const.
    record.conferenceInfoPrefix = kInfoPrefix;
    record.writeXML(xml);
    xml.OutOfElem();
    xml.OutOfElem();
}

} // namespace

// The type name is stored with the "ccmp:" prefix because it becomes the value of xsi:type, where
// it has to be a qualified name.
CBaseCCMPRequest::CBaseCCMPRequest(const wchar_t* bodyName, const wchar_t* typeName, int32_t kind)
    : m_bodyName(bodyName), m_messageType(Prefixed(kCcmpPrefix, typeName)), m_kind(kind)
{
}

// Builds the whole document anew on each call. It is not const, since the body writers set
// prefixes in the records they write.
Utils::CStringW CBaseCCMPRequest::Serialize()
{
    XML::CMarkup xml;
    xml.AddElem(Prefixed(kCcmpPrefix, L"ccmpRequest").GetString());
    for (const SNamespaceDeclaration& declaration : kRequestNamespaces)
        xml.SetElemAttrib(DeclarationName(declaration.prefix).GetString(), declaration.uri);
    xml.IntoElem();
    xml.AddElem(L"ccmpRequest");
    // The root's table does not declare xsi, so it has to be bound here for the xsi:type attribute
    // that follows.
    xml.SetElemAttrib(L"xmlns:xsi", kSchemaInstanceNamespace);
    xml.SetElemAttrib(L"xsi:type", m_messageType.GetString());
    xml.IntoElem();
    // Header and body elements are siblings inside the inner ccmpRequest, with the header first.
    WriteHeader(xml);
    WriteBody(xml);
    return kRequestProlog + xml.TakeDoc();
}

// Empty strings are left out. The subject and the operation have flags of their own instead:
// operation 0 is "retrieve", so its value can't stand for "not set".
void CBaseCCMPRequest::WriteHeader(XML::CMarkup& xml) const
{
    if (subjectPresent) {
        xml.AddElem(L"subject");
        xml.IntoElem();
        // Once a subject is present, both of its children are written, even when empty.
        xml.AddElem(L"username", subject.username.GetString());
        xml.AddElem(L"password", subject.password.GetString());
        xml.OutOfElem();
    }
    if (!confUserID.IsEmpty())
        xml.AddElem(L"confUserID", confUserID.GetString());
    if (!confObjID.IsEmpty())
        xml.AddElem(L"confObjID", confObjID.GetString());
    if (operationPresent)
        xml.AddElem(L"operation", OperationToText(operation).GetString());
    if (!conferencePassword.IsEmpty())
        xml.AddElem(L"conference-password", conferencePassword.GetString());
}

// The filter is a sibling placed before the body element, which itself stays empty; its name comes
// from the constructor.
void CFilteredCCMPRequest::WriteBody(XML::CMarkup& xml)
{
    if (!xpathFilter.IsEmpty())
        xml.AddElem(L"xpathFilter", xpathFilter.GetString());
    xml.AddElem(Prefixed(kCcmpPrefix, GetBodyElementName().GetString()).GetString());
}

CBlueprintsRequest::CBlueprintsRequest()
    : CFilteredCCMPRequest(L"blueprintsRequest", L"ccmp-blueprints-request-message-type", REQUEST_BLUEPRINTS)
{
}

CConfsRequest::CConfsRequest()
    : CFilteredCCMPRequest(L"confsRequest", L"ccmp-confs-request-message-type", REQUEST_CONFS)
{
}

CConfRequest::CConfRequest() : CBaseCCMPRequest(L"confRequest", L"ccmp-conf-request-message-type", REQUEST_CONF) {}

void CConfRequest::WriteBody(XML::CMarkup& xml)
{
    xml.AddElem(Prefixed(kCcmpPrefix, L"confRequest").GetString());
    // Without conference data the request is still valid output: an empty ccmp:confRequest.
    if (!confInfoPresent)
        return;
    confInfo.conferenceState.serverExtPrefix = kTrqsPrefix;
    WriteInfoElement(xml, L"confInfo", confInfo);
}

CUsersRequest::CUsersRequest() : CBaseCCMPRequest(L"usersRequest", L"ccmp-users-request-message-type", REQUEST_USERS)
{
}

// The users go into info:usersInfo ahead of ccmp:usersRequest, not inside it, and the latter is
// written empty even when there are no users.
void CUsersRequest::WriteBody(XML::CMarkup& xml)
{
    if (users.GetCount() > 0) {
        xml.AddElem(Prefixed(kInfoPrefix, L"usersInfo").GetString());
        xml.IntoElem();
        // A single user is written straight into info:usersInfo, while two or more each get an
        // info:user element around them.
        if (users.GetCount() == 1) {
            SipEvents::CUser_type& user = *users.GetAt(0);
            user.conferenceInfoPrefix = kInfoPrefix;
            user.writeXML(xml);
        } else {
            for (unsigned i = 0; i < users.GetCount(); ++i) {
                SipEvents::CUser_type& user = *users.GetAt(static_cast<int>(i));
                user.conferenceInfoPrefix = kInfoPrefix;
                xml.AddElem(Prefixed(kInfoPrefix, L"user").GetString());
                xml.IntoElem();
                user.writeXML(xml);
                xml.OutOfElem();
            }
        }
        xml.OutOfElem();
    }
    xml.AddElem(Prefixed(kCcmpPrefix, L"usersRequest").GetString());
}

CUserRequest::CUserRequest() : CBaseCCMPRequest(L"userRequest", L"ccmp-user-request-message-type", REQUEST_USER) {}

void CUserRequest::WriteBody(XML::CMarkup& xml)
{
    // The passcode has its own element before ccmp:userRequest, and the whole element is left out
    // when there is no passcode.
    if (!existingConferencePasscode.IsEmpty()) {
        xml.AddElem(Prefixed(kZqrProvisionPrefix, L"kw-userRequestTypeAny").GetString());
        xml.IntoElem();
        xml.AddElem(Prefixed(kZqrProvisionPrefix, L"existingConferencePasscode").GetString(),
                    existingConferencePasscode.GetString());
        xml.OutOfElem();
    }
    xml.AddElem(Prefixed(kCcmpPrefix, L"userRequest").GetString());
    if (userInfoPresent)
        WriteInfoElement(xml, L"userInfo", userInfo);
}

} // namespace CCMP
