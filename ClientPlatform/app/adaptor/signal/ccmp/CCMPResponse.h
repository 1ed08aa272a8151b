#pragma once
// The CCMP responses (RFC 6503) the client reads: the answer's kind comes
// from its xsi:type text (GetResponseType, ResponseKindFromType), the
// object for that kind from CreateResponse, and Deserialize reads the text
// into it.
//
// The prefixes are the answer's own: they are found in its namespace
// declarations (double-quoted values only), so an answer reads whatever
// names it binds the namespaces to. Deserialize finds the prefixed
// "ccmpResponse" root and the unprefixed "ccmpResponse" in it, reads the
// header elements up to the body element (confUserID, confObjID,
// operation, response-code with or without the CCMP prefix,
// response-string, version) and, for the kinds read in full, the body.
// It answers false when the root, the inner element or the body element is
// missing; what was read before stays read.
//
// How each kind is read:
// - in full: blueprints (1), blueprint (3), confs (5), conf (7);
// - the header only: user (11);
// - not at all (the text is only loaded): users (9) and the four sidebar
//   kinds (13, 15, 17, 19); their response code reads as 0.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/xml/Markup.h"
#include "manager/presence/events/conference/ConferenceTypes.h"

#include <cstdint>
#include <memory>

namespace CCMP {

// Response kinds: the odd codes of the CCMP message types.
enum eResponseKind : int32_t {
    RESPONSE_BLUEPRINTS = 1,
    RESPONSE_BLUEPRINT = 3,
    RESPONSE_CONFS = 5,
    RESPONSE_CONF = 7,
    RESPONSE_USERS = 9,
    RESPONSE_USER = 11,
    RESPONSE_SIDEBARS_BY_VAL = 13,
    RESPONSE_SIDEBARS_BY_REF = 15,
    RESPONSE_SIDEBAR_BY_VAL = 17,
    RESPONSE_SIDEBAR_BY_REF = 19,
};

class CBaseCCMPResponse {
public:
    virtual ~CBaseCCMPResponse() = default;

    // Reads the answer; see above.
    virtual bool Deserialize(const Utils::CStringW& text);

    int32_t GetKind() const { return m_kind; }
    const Utils::CStringW& GetBodyElementName() const { return m_bodyName; }

    int32_t responseCode = 0;
    Utils::CStringW responseString;
    Utils::CStringW confUserID;
    Utils::CStringW confObjID;
    int32_t operation = -1;  // eOperation, -1 for another text
    bool operationPresent = false;
    int32_t version = 0;
    bool versionPresent = false;

    // The prefixes found in the answer, each with its ":" (empty when the
    // namespace is not declared).
    Utils::CStringW ccmpPrefix;
    Utils::CStringW conferenceInfoPrefix;
    Utils::CStringW xconPrefix;
    Utils::CStringW zqrConferencesPrefix;
    Utils::CStringW zqrProvisionPrefix;

protected:
    CBaseCCMPResponse(int32_t kind, const wchar_t* bodyName) : m_kind(kind), m_bodyName(bodyName) {}
    // Loads the text, finds the prefixes and reads the header; true with
    // the document on the body element.
    bool ReadHeader(const Utils::CStringW& text);
    // Reads the body, the document on the body element.
    virtual bool ReadBody() { return true; }

    XML::CMarkup m_document;

private:
    void DiscoverPrefixes(const Utils::CStringW& text);

    int32_t m_kind;
    Utils::CStringW m_bodyName;
};

// Only the text is loaded.
class CUnreadCCMPResponse : public CBaseCCMPResponse {
public:
    bool Deserialize(const Utils::CStringW& text) override;

protected:
    using CBaseCCMPResponse::CBaseCCMPResponse;
};

// A list of URI entries ("blueprintsInfo" or "confsInfo"): of each "entry",
// the text of its first "uri".
class CEntriesCCMPResponse : public CBaseCCMPResponse {
public:
    Utils::CArray<SipEvents::CUri_type> entries;

protected:
    CEntriesCCMPResponse(int32_t kind, const wchar_t* bodyName, const wchar_t* listName)
        : CBaseCCMPResponse(kind, bodyName), m_listName(listName)
    {
    }
    bool ReadBody() override;

private:
    const wchar_t* m_listName;
};

class CBlueprintsResponse : public CEntriesCCMPResponse {
public:
    CBlueprintsResponse() : CEntriesCCMPResponse(RESPONSE_BLUEPRINTS, L"blueprintsResponse", L"blueprintsInfo") {}
};

class CConfsResponse : public CEntriesCCMPResponse {
public:
    CConfsResponse() : CEntriesCCMPResponse(RESPONSE_CONFS, L"confsResponse", L"confsInfo") {}
};

// "blueprintInfo" read as a conference with the conference-info prefix.
class CBlueprintResponse : public CBaseCCMPResponse {
public:
    CBlueprintResponse() : CBaseCCMPResponse(RESPONSE_BLUEPRINT, L"blueprintResponse") {}

    SipEvents::CConference_type conference;
    bool infoPresent = false;  // never set

protected:
    bool ReadBody() override;
};

// "confInfo" read as a conference with the conference-info, zqr
// provisioning and xcon prefixes.
class CConfResponse : public CBaseCCMPResponse {
public:
    CConfResponse() : CBaseCCMPResponse(RESPONSE_CONF, L"confResponse") {}

    SipEvents::CConference_type conference;
    bool confInfoPresent = false;

protected:
    bool ReadBody() override;
};

class CUserResponse : public CBaseCCMPResponse {
public:
    CUserResponse() : CBaseCCMPResponse(RESPONSE_USER, L"userResponse") {}

    SipEvents::CUser_type user;
    bool infoPresent = false;  // never set
};

class CUsersResponse : public CUnreadCCMPResponse {
public:
    CUsersResponse() : CUnreadCCMPResponse(RESPONSE_USERS, L"usersResponse") {}

    Utils::CArray<SipEvents::CUser_type> users;
};

class CSidebarsByValResponse : public CUnreadCCMPResponse {
public:
    CSidebarsByValResponse() : CUnreadCCMPResponse(RESPONSE_SIDEBARS_BY_VAL, L"") {}

    Utils::CArray<SipEvents::CConference_type> conferences;
};

class CSidebarsByRefResponse : public CUnreadCCMPResponse {
public:
    CSidebarsByRefResponse() : CUnreadCCMPResponse(RESPONSE_SIDEBARS_BY_REF, L"") {}

    Utils::CArray<SipEvents::CUri_type> entries;
};

class CSidebarByValResponse : public CUnreadCCMPResponse {
public:
    CSidebarByValResponse() : CUnreadCCMPResponse(RESPONSE_SIDEBAR_BY_VAL, L"") {}

    SipEvents::CConference_type conference;
};

class CSidebarByRefResponse : public CUnreadCCMPResponse {
public:
    CSidebarByRefResponse() : CUnreadCCMPResponse(RESPONSE_SIDEBAR_BY_REF, L"") {}

    SipEvents::CConference_type conference;
};

// The message type text of an answer (from "ccmp-" after its "xsi:type="
// through the end of "response-message-type"); false, logged at error level
// in the "CCMP" category, when the text has none.
bool GetResponseType(const Utils::CStringW& text, Utils::CStringW& type);
// The kind of a message type text (exact, case-sensitive); -1 for another.
int32_t ResponseKindFromType(const Utils::CStringW& type);
// A response object of the kind; null for another code.
std::unique_ptr<CBaseCCMPResponse> CreateResponse(int32_t kind);

} // namespace CCMP
