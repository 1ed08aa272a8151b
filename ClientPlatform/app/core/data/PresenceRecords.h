#pragma once
// Records of presence: a user's or contact's presence with its channels,
// person and device presence, watchers, access-control entries and
// contact references.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// The presence of one channel, or of the person.
class CPresenceElement : public Data::CFieldSerializable<CPresenceElement> {
public:
    CPresenceElement() : CFieldSerializable(L"PresenceElement") {}
    QELTO_RECORD_COPY_MEMBERS(CPresenceElement)

    int32_t state = -1;    // etPresenceState
    int32_t channel = -1;  // PresenceChannel
    int32_t vClass = -1;   // PresenceVClass
    Utils::COptional<Utils::CStringW> message;
    int32_t priority = 80;
    Utils::CStringW contact;
    int32_t retention = -1;  // PresenceRetention

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"state", state, Data::Enums::PresenceState);
        f.Enum(L"channel", channel, Data::Enums::PresenceChannel);
        f.Enum(L"vClass", vClass, Data::Enums::PresenceVClass);
        f.Field(L"message", message);
        f.Field(L"priority", priority);
        f.Field(L"contact", contact);
        f.Enum(L"retention", retention, Data::Enums::PresenceRetention);
    }
};

// The presence of a user or contact: one "channelData" element per channel.
class CPresenceData : public Data::CFieldSerializable<CPresenceData> {
public:
    CPresenceData() : CFieldSerializable(L"PresenceData") {}
    QELTO_RECORD_COPY_MEMBERS(CPresenceData)

    Utils::CStringW userId;
    Utils::CStringW presentity;
    Utils::CStringW contactUri;
    Utils::COptional<int32_t> contactId{-1};
    Utils::CArray<CPresenceElement> channelData;
    Utils::COptional<CPresenceElement> personData;
    bool isCalculated = true;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"userId", userId);
        f.Field(L"presentity", presentity);
        f.Field(L"contactUri", contactUri);
        f.Field(L"contactId", contactId);
        f.Repeated(L"channelData", channelData);
        f.Field(L"personData", personData);
        f.Field(L"isCalculated", isCalculated);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The presence of a person as published.
class CPersonPresence : public Data::CFieldSerializable<CPersonPresence> {
public:
    CPersonPresence() : CFieldSerializable(L"PersonPresence") {}
    QELTO_RECORD_COPY_MEMBERS(CPersonPresence)

    Utils::CStringW entity;
    Utils::CStringW modeIcon;
    Utils::CStringW modeLabel;
    Utils::CStringW modeType;
    Utils::CStringW note;
    Utils::CStringW status;
    bool isCalculated = false;
    Utils::CStringW systemMessage;
    Utils::CStringW userId;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"entity", entity);
        f.Field(L"modeIcon", modeIcon);
        f.Field(L"modeLabel", modeLabel);
        f.Field(L"modeType", modeType);
        f.Field(L"note", note);
        f.Field(L"status", status);
        f.Field(L"isCalculated", isCalculated);
        f.Field(L"systemMessage", systemMessage);
        f.Field(L"userId", userId);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The presence of one of a user's devices.
class CDevicePresence : public Data::CFieldSerializable<CDevicePresence> {
public:
    CDevicePresence() : CFieldSerializable(L"DevicePresence") {}
    QELTO_RECORD_COPY_MEMBERS(CDevicePresence)

    Utils::CStringW deviceClass;
    Utils::CStringW modeType;
    Utils::CStringW activity;
    Utils::CStringW contact;
    Utils::CStringW extendedState;
    Utils::CStringW normalizedState;
    Utils::CStringW id;
    Utils::CStringW status;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"deviceClass", deviceClass);
        f.Field(L"modeType", modeType);
        f.Field(L"activity", activity);
        f.Field(L"contact", contact);
        f.Field(L"extendedState", extendedState);
        f.Field(L"normalizedState", normalizedState);
        f.Field(L"id", id);
        f.Field(L"status", status);
    }
};

// A user's presentity: the person and one "devices" element per device.
class CUserPresentity : public Data::CFieldSerializable<CUserPresentity> {
public:
    CUserPresentity() : CFieldSerializable(L"UserPresentity") {}
    QELTO_RECORD_COPY_MEMBERS(CUserPresentity)

    CPersonPresence person;
    Utils::CArray<CDevicePresence> devices;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"person", person);
        f.Repeated(L"devices", devices);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A user watching the local user's presence.
class CPresenceWatcher : public Data::CFieldSerializable<CPresenceWatcher> {
public:
    CPresenceWatcher() : CFieldSerializable(L"PresenceWatcher") {}
    QELTO_RECORD_COPY_MEMBERS(CPresenceWatcher)

    Utils::CStringW userId;
    Utils::CStringW userDisplayName;
    Utils::CStringW resourceURI;
    Utils::CStringW id;
    bool approved = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"userId", userId);
        f.Field(L"userDisplayName", userDisplayName);
        f.Field(L"resourceURI", resourceURI);
        f.Field(L"id", id);
        f.Field(L"approved", approved);
    }
};

// A reference to a contact by contact id or user id.
class CContactInfo : public Data::CFieldSerializable<CContactInfo> {
public:
    CContactInfo() : CFieldSerializable(L"ContactInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CContactInfo)

    Utils::COptional<int32_t> contactId{-1};
    Utils::COptional<Utils::CStringW> userId;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"contactId", contactId);
        f.Field(L"userId", userId);
    }
};

// An entry of the presence access-control list.
class CUserACLEntry : public Data::CFieldSerializable<CUserACLEntry> {
public:
    CUserACLEntry() : CFieldSerializable(L"UserACLEntry") {}
    QELTO_RECORD_COPY_MEMBERS(CUserACLEntry)

    Utils::CStringW watcherUserId;
    Utils::CStringW watcherUserURI;
    Utils::CStringW watcherDisplayName;
    Utils::CStringW accessLevel;
    Utils::CStringW accessName;
    Utils::CStringW id;
    Utils::CStringW rowVersion;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"watcherUserId", watcherUserId);
        f.Field(L"watcherUserURI", watcherUserURI);
        f.Field(L"watcherDisplayName", watcherDisplayName);
        f.Field(L"accessLevel", accessLevel);
        f.Field(L"accessName", accessName);
        f.Field(L"id", id);
        f.Field(L"rowVersion", rowVersion);
    }
};

// The records above; their field code, copies and destructors are compiled once, in PresenceRecords.cpp.
#define QELTO_PRESENCE_RECORDS(X) \
    X(CPresenceElement) \
    X(CPresenceData) \
    X(CPersonPresence) \
    X(CDevicePresence) \
    X(CUserPresentity) \
    X(CPresenceWatcher) \
    X(CContactInfo) \
    X(CUserACLEntry)
QELTO_PRESENCE_RECORDS(QELTO_EXTERN_RECORD_CODE)
