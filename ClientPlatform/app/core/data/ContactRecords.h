#pragma once
// Records of contacts: a contact with its numbers, properties and details,
// a contact cache entry, and the contact limits.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"
#include "core/data/SessionRecords.h"

#include <cstdint>

// One number or address of a contact ("number" items of the number list).
class CContactNumber : public Data::CFieldSerializable<CContactNumber> {
public:
    CContactNumber() : CFieldSerializable(L"ContactNumber") {}
    QELTO_RECORD_COPY_MEMBERS(CContactNumber)

    Utils::CStringW data;  // the number or address
    int32_t type = -1;     // ContactNumberType
    bool speedDial = false;
    Utils::CStringW fnKey;
    Utils::CStringW favorite;
    int32_t favPos = -1;
    Utils::CStringW shortForm;
    Utils::COptional<int32_t> handleSubtype{-1};  // HandleSubtype
    Utils::CStringW numberRingToneFilePath;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"data", data);
        f.Enum(L"type", type, Data::Enums::ContactNumberType);
        f.Field(L"speedDial", speedDial);
        f.Field(L"fnKey", fnKey);
        f.Field(L"favorite", favorite);
        f.Field(L"favPos", favPos);
        f.Field(L"shortForm", shortForm);
        f.Enum(L"handleSubtype", handleSubtype, Data::Enums::HandleSubtype);
        f.Field(L"numberRingToneFilePath", numberRingToneFilePath);
    }
};

// Further details of a contact as name/value pairs, one "detail" element each.
class CContactDetails : public Data::CFieldSerializable<CContactDetails> {
public:
    CContactDetails() : CFieldSerializable(L"ContactDetails") {}
    QELTO_RECORD_COPY_MEMBERS(CContactDetails)

    Utils::CArray<CSingleProperty> details;

    template <class F>
    void Fields(F& f)
    {
        f.Repeated(L"detail", details);
    }
};

// A contact. The messaging address is kept with the contact but not
// written; equality covers every field, the messaging address included.
class CContact : public Data::CFieldSerializable<CContact> {
public:
    CContact() : CFieldSerializable(L"Contact") {}
    QELTO_RECORD_COPY_MEMBERS(CContact)
    // A moved contact leaves its texts and lists behind empty and its plain
    // values (the id, the flags, the data source kind) as they were.
    CContact(CContact&&);
    CContact& operator=(CContact&&);

    bool operator==(const CContact& other) const { return IsEqual(other) && imAddress == other.imAddress; }
    bool operator!=(const CContact& other) const { return !(*this == other); }

    int32_t id = -1;
    Utils::CStringW stringId;
    Utils::CStringW userId;
    Utils::CStringW lastName;
    Utils::CStringW firstName;
    Utils::CStringW displayName;
    Utils::CStringW group;
    bool isBuddy = false;
    Utils::CStringW URI;
    Utils::CArray<CContactNumber> numberList;
    Utils::CStringW ringToneFilePath;
    Utils::CStringW imageFilePath;
    Utils::CStringW notes;
    Utils::CStringW primary;  // the main number or extension
    Utils::CStringW shortForm;
    Utils::CArray<CSingleProperty> properties;
    CContactDetails details;
    Utils::COptional<int32_t> dataSource{-1};  // ContactDataSource
    int32_t searchRequestId = -1;
    int32_t resultCount = -1;
    bool vip = false;
    Utils::CStringW xmppId;
    Utils::CStringW email;
    Utils::CStringW imAddress;  // not written

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"stringId", stringId);
        f.Field(L"userId", userId);
        f.Field(L"lastName", lastName);
        f.Field(L"firstName", firstName);
        f.Field(L"displayName", displayName);
        f.Field(L"group", group);
        f.Field(L"isBuddy", isBuddy);
        f.Field(L"URI", URI);
        f.List(L"numberList", L"number", numberList);
        f.Field(L"ringToneFilePath", ringToneFilePath);
        f.Field(L"imageFilePath", imageFilePath);
        f.Field(L"notes", notes);
        f.Field(L"primary", primary);
        f.Field(L"shortForm", shortForm);
        f.List(L"properties", L"property", properties);
        f.Field(L"details", details);
        f.Enum(L"dataSource", dataSource, Data::Enums::ContactDataSource);
        f.Field(L"searchRequestId", searchRequestId);
        f.Field(L"resultCount", resultCount);
        f.Field(L"vip", vip);
        f.Field(L"xmppId", xmppId);
        f.Field(L"email", email);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// An entry of the contact cache: a contact with the request it belongs to.
class CContactCache : public Data::CFieldSerializable<CContactCache> {
public:
    CContactCache() : CFieldSerializable(L"ContactCache") {}
    QELTO_RECORD_COPY_MEMBERS(CContactCache)

    bool operator==(const CContactCache& other) const { return IsEqual(other) && contact == other.contact; }
    bool operator!=(const CContactCache& other) const { return !(*this == other); }

    Utils::CStringW message;
    Utils::CStringW handle;
    CContact contact;
    int32_t retries = 1;
    // For a queued change of a contact's address: the address the service
    // still knows the contact by. Written only while set, so entries without
    // it read and write as before.
    Utils::COptional<Utils::CStringW> oldURI;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"message", message);
        f.Field(L"handle", handle);
        f.Field(L"contact", contact);
        f.Field(L"retries", retries);
        f.Field(L"oldURI", oldURI);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The limits of the contact list.
class CContactDataRules : public Data::CFieldSerializable<CContactDataRules> {
public:
    CContactDataRules() : CFieldSerializable(L"ContactDataRules") {}
    QELTO_RECORD_COPY_MEMBERS(CContactDataRules)

    bool operator==(const CContactDataRules& other) const { return IsEqual(other); }
    bool operator!=(const CContactDataRules& other) const { return !IsEqual(other); }

    int32_t maxContacts = -1;
    int32_t maxContactNumbers = -1;  // per contact

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"maxContacts", maxContacts);
        f.Field(L"maxContactNumbers", maxContactNumbers);
    }
};

// The records above; their field code, copies and destructors are compiled once, in ContactRecords.cpp.
#define QELTO_CONTACT_RECORDS(X) \
    X(CContactNumber) \
    X(CContactDetails) \
    X(CContact) \
    X(CContactCache) \
    X(CContactDataRules)
QELTO_CONTACT_RECORDS(QELTO_EXTERN_RECORD_CODE)
