#pragma once
// The CCMP requests (RFC 6503) the client sends: a request object is filled
// by the CCMP adaptor and serialised once into the document it sends.
//
// Every request is a "ccmp:ccmpRequest" root declaring the six namespaces
// (CCMPNamespaces.h) around an unprefixed "ccmpRequest" of the request's
// xsi:type. Inside that come the header elements, each only when set
// (subject, confUserID, confObjID, operation, conference-password), then
// the request's body. The text is the XML declaration
// <?xml version="1.0" encoding='UTF-8' standalone="yes"?> and CR LF,
// followed by the document with CR LF after each element; the same request
// always gives the same bytes.
//
// The conference-information parts (a conference, users) are the records
// of manager/presence/events/conference and are written by their writers
// with the "info:" prefix. Serialising sets the prefixes of those parts.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/presence/events/conference/ConferenceTypes.h"

#include <cstdint>

namespace XML {
class CMarkup;
}

namespace CCMP {

// The requester's credentials ("subject": "username" and "password").
struct CSubject_type {
    Utils::CStringW username;
    Utils::CStringW password;
};

// Request kinds: the even codes of the CCMP message types.
enum eRequestKind : int32_t {
    REQUEST_BLUEPRINTS = 0,
    REQUEST_CONFS = 4,
    REQUEST_CONF = 6,
    REQUEST_USERS = 8,
    REQUEST_USER = 10,
};

class CBaseCCMPRequest {
public:
    virtual ~CBaseCCMPRequest() = default;

    // The whole request text, built anew on every call.
    Utils::CStringW Serialize();

    int32_t GetKind() const { return m_kind; }
    // "ccmp:" followed by the request's type name.
    const Utils::CStringW& GetMessageType() const { return m_messageType; }
    // The body element's name, without its prefix.
    const Utils::CStringW& GetBodyElementName() const { return m_bodyName; }

    CSubject_type subject;
    bool subjectPresent = false;
    Utils::CStringW confUserID;  // empty: not sent
    Utils::CStringW confObjID;   // empty: not sent
    int32_t operation = -1;      // eOperation; a code outside it writes an empty element
    bool operationPresent = false;
    Utils::CStringW conferencePassword;  // empty: not sent

protected:
    CBaseCCMPRequest(const wchar_t* bodyName, const wchar_t* typeName, int32_t kind);
    // Writes the body inside "ccmpRequest", after the header.
    virtual void WriteBody(XML::CMarkup& xml) = 0;

private:
    void WriteHeader(XML::CMarkup& xml) const;

    Utils::CStringW m_bodyName;
    Utils::CStringW m_messageType;
    int32_t m_kind;
};

// The blueprints and confs requests: an optional "xpathFilter", then the
// empty body element.
class CFilteredCCMPRequest : public CBaseCCMPRequest {
public:
    Utils::CStringW xpathFilter;

protected:
    using CBaseCCMPRequest::CBaseCCMPRequest;
    void WriteBody(XML::CMarkup& xml) override;
};

class CBlueprintsRequest : public CFilteredCCMPRequest {
public:
    CBlueprintsRequest();
};

class CConfsRequest : public CFilteredCCMPRequest {
public:
    CConfsRequest();
};

// "ccmp:confRequest", holding "confInfo" with the conference when
// confInfoPresent; the extended features of its state carry "trqs:".
class CConfRequest : public CBaseCCMPRequest {
public:
    CConfRequest();

    SipEvents::CConference_type confInfo;
    bool confInfoPresent = false;

protected:
    void WriteBody(XML::CMarkup& xml) override;
};

// "info:usersInfo" (when there are users) before the empty
// "ccmp:usersRequest". One user is written onto usersInfo itself (its
// entity on usersInfo); several are written each into an "info:user"
// element of usersInfo.
class CUsersRequest : public CBaseCCMPRequest {
public:
    CUsersRequest();

    Utils::CArray<SipEvents::CUser_type> users;

protected:
    void WriteBody(XML::CMarkup& xml) override;
};

// With an existing conference pass code, "zqr_provision:kw-userRequestTypeAny"
// holding "zqr_provision:existingConferencePasscode" comes first; then
// "ccmp:userRequest", holding "userInfo" with the user when userInfoPresent.
class CUserRequest : public CBaseCCMPRequest {
public:
    CUserRequest();

    SipEvents::CUser_type userInfo;
    bool userInfoPresent = false;
    Utils::CStringW existingConferencePasscode;

protected:
    void WriteBody(XML::CMarkup& xml) override;
};

} // namespace CCMP
