#pragma once
// Records of instant messaging: a message, a contact, a contact's identity
// and a session with its participants.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"

#include <cstdint>

// One instant message.
class CInstantMessage : public Data::CFieldSerializable<CInstantMessage> {
public:
    // The message types, written as their numbers.
    enum { eNORMAL = 0, eCHAT = 1, eGROUPCHAT = 2 };

    CInstantMessage() : CFieldSerializable(L"InstantMessage") {}
    QELTO_RECORD_COPY_MEMBERS(CInstantMessage)

    Utils::CStringW sessionId;
    int32_t sessionState = -1;  // etIM_SESSION_STATE
    bool incoming = false;
    int32_t type = -1;
    Utils::CStringW from;
    Utils::CStringW to;
    Utils::CStringW body;
    Utils::CStringW formattedBody;
    bool isOffline = false;
    Utils::CStringW timestamp;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sessionId", sessionId);
        f.Enum(L"sessionState", sessionState, Data::Enums::IMSessionState);
        f.Field(L"incoming", incoming);
        f.Field(L"type", type);
        f.Field(L"from", from);
        f.Field(L"to", to);
        f.Field(L"body", body);
        f.Field(L"formattedBody", formattedBody);
        f.Field(L"isOffline", isOffline);
        f.Field(L"timestamp", timestamp);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A contact of the instant-messaging roster. Equal when id and name are.
class CInstantMessageContact : public Data::CFieldSerializable<CInstantMessageContact> {
public:
    CInstantMessageContact() : CFieldSerializable(L"InstantMessageContact") {}
    QELTO_RECORD_COPY_MEMBERS(CInstantMessageContact)

    bool operator==(const CInstantMessageContact& other) const { return IsEqual(other); }
    bool operator!=(const CInstantMessageContact& other) const { return !IsEqual(other); }

    Utils::CStringW id;  // the messaging identifier
    Utils::CStringW name;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"name", name);
    }
};

// The messaging identity of a contact.
class CInstantMessageContactIdentity : public Data::CFieldSerializable<CInstantMessageContactIdentity> {
public:
    CInstantMessageContactIdentity() : CFieldSerializable(L"InstantMessageContactIdentity") {}
    QELTO_RECORD_COPY_MEMBERS(CInstantMessageContactIdentity)

    int32_t contactId = -1;
    Utils::CStringW identity;  // the messaging identifier
    Utils::CStringW sipUri;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"contactId", contactId);
        f.Field(L"identity", identity);
        f.Field(L"sipUri", sipUri);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A messaging session: one "participants" element per participant.
class CInstantMessageSession : public Data::CFieldSerializable<CInstantMessageSession> {
public:
    CInstantMessageSession() : CFieldSerializable(L"InstantMessageSession") {}
    QELTO_RECORD_COPY_MEMBERS(CInstantMessageSession)

    Utils::CStringW sessionId;
    Utils::CStringW from;
    Utils::CStringW to;
    Utils::CStringW remoteUser;
    bool isMultiUser = false;
    Utils::CArray<CInstantMessageContactIdentity> participants;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sessionId", sessionId);
        f.Field(L"from", from);
        f.Field(L"to", to);
        f.Field(L"remoteUser", remoteUser);
        f.Field(L"isMultiUser", isMultiUser);
        f.Repeated(L"participants", participants);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in InstantMessageRecords.cpp.
#define QELTO_INSTANT_MESSAGE_RECORDS(X) \
    X(CInstantMessage) \
    X(CInstantMessageContact) \
    X(CInstantMessageContactIdentity) \
    X(CInstantMessageSession)
QELTO_INSTANT_MESSAGE_RECORDS(QELTO_EXTERN_RECORD_CODE)
