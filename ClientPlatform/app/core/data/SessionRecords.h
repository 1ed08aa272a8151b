#pragma once
// Records of calls and sessions: the session lists, the generic call state,
// conference list entries, and what a call carries (properties, application
// features, directory attributes).
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/UserToUserInformation.h"

#include <cstdint>

// A name/value property ("property" items of property lists).
class CSingleProperty : public Data::CFieldSerializable<CSingleProperty> {
public:
    CSingleProperty() : CFieldSerializable(L"SingleProperty") {}
    QELTO_RECORD_COPY_MEMBERS(CSingleProperty)

    Utils::CStringW name;
    Utils::CStringW value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"value", value);
    }
};

// The bridged call appearance a session belongs to.
class CBridgedSessionInformation : public Data::CFieldSerializable<CBridgedSessionInformation> {
public:
    CBridgedSessionInformation() : CFieldSerializable(L"BridgedSessionInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CBridgedSessionInformation)

    int32_t lineAppearanceId = -1;
    Utils::CStringW lineAppearanceOwner;
    Utils::CStringW remoteAddress;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"lineAppearanceId", lineAppearanceId);
        f.Field(L"lineAppearanceOwner", lineAppearanceOwner);
        f.Field(L"remoteAddress", remoteAddress);
    }
};

// The call state the external-application interface reports. Two records
// differ when any field differs, the user-to-user texts included.
class CGenericCallSessionInformation : public Data::CFieldSerializable<CGenericCallSessionInformation> {
public:
    CGenericCallSessionInformation() : CFieldSerializable(L"GenericCallSessionInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CGenericCallSessionInformation)

    bool operator==(const CGenericCallSessionInformation& other) const { return IsEqual(other); }
    bool operator!=(const CGenericCallSessionInformation& other) const { return !IsEqual(other); }

    int32_t connectionId = -1;
    int32_t conferenceId = -1;
    Utils::CStringW callState;
    bool Muted = false;
    bool Remote = false;
    bool Ignored = false;
    bool SessionEnded = false;
    bool PrivacyIdSet = false;
    Utils::CStringW RemotePartyName;
    Utils::CStringW RemotePartyNumber;
    Utils::CStringW uuiInfo;
    CUserToUserInformation uuiData;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"connectionId", connectionId);
        f.Field(L"conferenceId", conferenceId);
        f.Field(L"callState", callState);
        f.Field(L"Muted", Muted);
        f.Field(L"Remote", Remote);
        f.Field(L"Ignored", Ignored);
        f.Field(L"SessionEnded", SessionEnded);
        f.Field(L"PrivacyIdSet", PrivacyIdSet);
        f.Field(L"RemotePartyName", RemotePartyName);
        f.Field(L"RemotePartyNumber", RemotePartyNumber);
        f.Field(L"uuiInfo", uuiInfo);
        f.Field(L"uuiData", uuiData);
    }
};

// The identity of a call that both session lists start with.
template <class Derived>
class CSessionIdentity : public Data::CFieldSerializable<Derived> {
public:
    using Data::CFieldSerializable<Derived>::CFieldSerializable;

    int32_t connectionId = -1;
    etMEDIA_TYPE mediaType = -1;
    Utils::CStringW remoteAddress;
    Utils::CStringW remoteUserExtension;
    Utils::CStringW remoteUserName;

protected:
    template <class F>
    void IdentityFields(F& f)
    {
        f.Field(L"connectionId", connectionId);
        f.Enum(L"mediaType", mediaType, Data::Enums::MediaType);
        f.Field(L"remoteAddress", remoteAddress);
        f.Field(L"remoteUserExtension", remoteUserExtension);
        f.Field(L"remoteUserName", remoteUserName);
    }
};

// One call of the session manager's call list.
class CCallSessionInformation : public CSessionIdentity<CCallSessionInformation> {
public:
    CCallSessionInformation() : CSessionIdentity(L"CallSessionInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CCallSessionInformation)

    Utils::COptional<int32_t> remoteUserContactId{-1};
    Utils::COptional<CBridgedSessionInformation> bridgeInformation;
    bool isConferenceSession = false;
    int32_t conferenceId = -1;
    int32_t connectionState = -1;
    int32_t startTime = -1;  // seconds since 1970
    int32_t lineAppearanceId = -1;
    Utils::CStringW lineAppearanceOwner;
    bool remoteSession = false;
    bool outgoing = false;

    template <class F>
    void Fields(F& f)
    {
        IdentityFields(f);
        f.Field(L"remoteUserContactId", remoteUserContactId);
        f.Field(L"bridgeInformation", bridgeInformation);
        f.Field(L"isConferenceSession", isConferenceSession);
        f.Field(L"conferenceId", conferenceId);
        f.Field(L"connectionState", connectionState);
        f.Field(L"startTime", startTime);
        f.Field(L"lineAppearanceId", lineAppearanceId);
        f.Field(L"lineAppearanceOwner", lineAppearanceOwner);
        f.Field(L"remoteSession", remoteSession);
        f.Field(L"outgoing", outgoing);
    }
};

// One session of the session list.
class CSessionInformation : public CSessionIdentity<CSessionInformation> {
public:
    CSessionInformation() : CSessionIdentity(L"SessionInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CSessionInformation)

    int32_t remoteUserContactId = -1;
    Utils::CArray<CSingleProperty> propertyList;
    CBridgedSessionInformation bridgeInformation;
    bool isConferenceSession = false;
    int32_t connectionState = -1;

    template <class F>
    void Fields(F& f)
    {
        IdentityFields(f);
        f.Field(L"remoteUserContactId", remoteUserContactId);
        f.List(L"propertyList", L"property", propertyList);
        f.Field(L"bridgeInformation", bridgeInformation);
        f.Field(L"isConferenceSession", isConferenceSession);
        f.Field(L"connectionState", connectionState);
    }
};

// One conference of the conference list.
class CConferenceListElement : public Data::CFieldSerializable<CConferenceListElement> {
public:
    CConferenceListElement() : CFieldSerializable(L"ConferenceListElement") {}
    QELTO_RECORD_COPY_MEMBERS(CConferenceListElement)

    int32_t conferenceId = -1;
    int32_t connectionId = -1;
    int32_t lineAppearanceId = -1;
    Utils::CStringW lineAppearanceOwner;
    Utils::CStringW conferenceBridgeId;
    Utils::CStringW BridgeConferenceId;
    Utils::CStringW conferenceName;
    int32_t conferenceState = -1;
    int32_t startTime = -1;
    int32_t conferenceKind = -1;  // 2 for a meet-me conference, else 1
    int32_t participantCount = -1;
    Utils::CArray<Utils::CStringW> participantIds;
    Utils::CStringW direction;
    Utils::CStringW mediaType;  // "audio", "video", "all" or "none"
    bool remoteSession = false;
    bool muted = false;
    bool musicOn = false;
    bool lectureOn = false;
    bool operatorHangup = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"conferenceId", conferenceId);
        f.Field(L"connectionId", connectionId);
        f.Field(L"lineAppearanceId", lineAppearanceId);
        f.Field(L"lineAppearanceOwner", lineAppearanceOwner);
        f.Field(L"conferenceBridgeId", conferenceBridgeId);
        f.Field(L"BridgeConferenceId", BridgeConferenceId);
        f.Field(L"conferenceName", conferenceName);
        f.Field(L"conferenceState", conferenceState);
        f.Field(L"startTime", startTime);
        f.Field(L"conferenceKind", conferenceKind);
        f.Field(L"participantCount", participantCount);
        f.Repeated(L"participantIds", participantIds);
        f.Field(L"direction", direction);
        f.Field(L"mediaType", mediaType);
        f.Field(L"remoteSession", remoteSession);
        f.Field(L"muted", muted);
        f.Field(L"musicOn", musicOn);
        f.Field(L"lectureOn", lectureOn);
        f.Field(L"operatorHangup", operatorHangup);
    }
};

// An application-platform feature offered on a call.
class CQeltoTramelFeature : public Data::CFieldSerializable<CQeltoTramelFeature> {
public:
    CQeltoTramelFeature() : CFieldSerializable(L"QeltoTramelFeature") {}
    QELTO_RECORD_COPY_MEMBERS(CQeltoTramelFeature)

    Utils::CStringW featureNamespace;  // written as "namespace"
    Utils::CStringW featureId;
    Utils::CStringW caption;
    Utils::CStringW invokeURI;
    Utils::CStringW platform;
    Utils::CStringW displayFormat;
    Utils::CStringW appParams;
    bool screenPop = false;
    bool autoInvoke = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"namespace", featureNamespace);
        f.Field(L"featureId", featureId);
        f.Field(L"caption", caption);
        f.Field(L"invokeURI", invokeURI);
        f.Field(L"platform", platform);
        f.Field(L"displayFormat", displayFormat);
        f.Field(L"appParams", appParams);
        f.Field(L"screenPop", screenPop);
        f.Field(L"autoInvoke", autoInvoke);
    }
};

// A directory attribute name and its values.
class CLdapAttributeData : public Data::CFieldSerializable<CLdapAttributeData> {
public:
    CLdapAttributeData() : CFieldSerializable(L"LdapAttributeData") {}
    QELTO_RECORD_COPY_MEMBERS(CLdapAttributeData)

    Utils::CStringW name;
    Utils::CArray<Utils::CStringW> attribute;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Repeated(L"attribute", attribute);
    }
};

// The records above; their field code, copies and destructors are compiled once, in SessionRecords.cpp.
#define QELTO_SESSION_RECORDS(X) \
    X(CSingleProperty) \
    X(CBridgedSessionInformation) \
    X(CGenericCallSessionInformation) \
    X(CCallSessionInformation) \
    X(CSessionInformation) \
    X(CConferenceListElement) \
    X(CQeltoTramelFeature) \
    X(CLdapAttributeData)
QELTO_SESSION_RECORDS(QELTO_EXTERN_RECORD_CODE)
