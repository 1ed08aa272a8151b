/*
 * Describes calls and voice-mail headers as plain data records whose base class does the XML work.
 * Each record hands its members, by element name, to a visitor in Fields, and whatever works
 * through that list does not see a member left out of it. The records nest: remote users, events
 * and an optional redirection sit in a call entry, and entries sit in the stored history or in a
 * list for one response. The macro list at the end names the records compiled in
 * HistoryRecords.cpp.
 */
#pragma once
// Records of the call history (its entries, the whole history as kept in
// history.xml, and history lists) and of voice-mail message headers.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/SessionRecords.h"

#include <cstdint>

// A remote party of a history entry.
class CRemoteUser : public Data::CFieldSerializable<CRemoteUser> {
public:
    // Gives the base the record's name without the leading C. Inside the class the plain name
    // CFieldSerializable already means CFieldSerializable<CRemoteUser>, so no template argument is
    // needed.
    CRemoteUser() : CFieldSerializable(L"RemoteUser") {}
    // The copies are compiled in HistoryRecords.cpp, so a record that uses this macro also needs
    // its entry in the list at the end of the header.
    QELTO_RECORD_COPY_MEMBERS(CRemoteUser)

    Utils::CStringW name;
    Utils::CStringW farEndAddress;
    Utils::CStringW farEndExtension;
    // Starts at -1, which keeps a party without a contact id apart from one whose id is 0.
    int32_t contactId = -1;
    Utils::CStringW contactKey;

    // The visitor receives the members themselves by reference, so the same list can serve for
    // reading a record and for filling it. The literals are the document's element names: a member
    // can be renamed freely, but a changed literal changes the format.
    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"farEndAddress", farEndAddress);
        f.Field(L"farEndExtension", farEndExtension);
        f.Field(L"contactId", contactId);
        f.Field(L"contactKey", contactKey);
    }
};

// Something that happened during a call of the history.
class CHistoryEventData : public Data::CFieldSerializable<CHistoryEventData> {
public:
    CHistoryEventData() : CFieldSerializable(L"HistoryEventData") {}
    QELTO_RECORD_COPY_MEMBERS(CHistoryEventData)

    Utils::CStringW timestamp;
    Utils::CStringW context;
    Utils::CStringW action;
    Utils::CArray<Utils::CStringW> parameters;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"timestamp", timestamp);
        f.Field(L"context", context);
        f.Field(L"action", action);
        // List takes two names, one for the list and one for its items: two parameters give two
        // "parameter" items within one "parameters" list.
        f.List(L"parameters", L"parameter", parameters);
    }
};

// How a call of the history was redirected.
class CCallRedirectionData : public Data::CFieldSerializable<CCallRedirectionData> {
public:
    CCallRedirectionData() : CFieldSerializable(L"CallRedirectionData") {}
    QELTO_RECORD_COPY_MEMBERS(CCallRedirectionData)

    int32_t redirectReason = -1;  // etREDIRECT_REASON
    Utils::CStringW redirectName;
    Utils::CStringW redirectNumber;
    bool onFailureKxzRedirected = false;

    template <class F>
    void Fields(F& f)
    {
        // Goes through the RedirectReason table; a plain Field would treat the reason as a bare
        // number.
        f.Enum(L"redirectReason", redirectReason, Data::Enums::RedirectReason);
        f.Field(L"redirectName", redirectName);
        f.Field(L"redirectNumber", redirectNumber);
        f.Field(L"onFailureKxzRedirected", onFailureKxzRedirected);
    }
};

// One entry of the call history.
class CCallHistoryData : public Data::CFieldSerializable<CCallHistoryData> {
public:
    CCallHistoryData() : CFieldSerializable(L"CallHistoryData") {}
    QELTO_RECORD_COPY_MEMBERS(CCallHistoryData)

    int32_t callHistoryId = -1;
    Utils::CArray<CRemoteUser> remoteUsers;
    int32_t startTime = 0;  // seconds since 1970, UTC
    int32_t duration = 0;   // seconds
    Utils::CStringW type;   // "voice", "IM" or empty
    bool incoming = false;
    bool missed = false;
    bool entryEnded = false;
    bool isConference = false;
    bool isGroupPage = false;
    // Optional, so that an entry without an owner differs from one whose owner is an empty string.
    Utils::COptional<Utils::CStringW> lineAppearanceOwner;
    Utils::CArray<CSingleProperty> properties;
    Utils::CArray<CHistoryEventData> events;
    // Left absent when there is no redirection to record, so readers must test for it before use.
    Utils::COptional<CCallRedirectionData> redirectData;
    Utils::CStringW instantMsg;
    Utils::CStringW xmppId;
    bool isPrivacyEnabled = false;

    template <class F>
    void Fields(F& f)
    {
        // An id of -1 means none was assigned; it stays clear of ids counted up from the 0 where
        // nextSessionId starts.
        f.Field(L"callHistoryId", callHistoryId);
        f.List(L"remoteUsers", L"remoteUser", remoteUsers);
        f.Field(L"startTime", startTime);
        f.Field(L"duration", duration);
        f.Field(L"type", type);
        f.Field(L"incoming", incoming);
        f.Field(L"missed", missed);
        f.Field(L"entryEnded", entryEnded);
        f.Field(L"isConference", isConference);
        f.Field(L"isGroupPage", isGroupPage);
        f.Field(L"lineAppearanceOwner", lineAppearanceOwner);
        f.List(L"properties", L"property", properties);
        f.List(L"events", L"event", events);
        f.Field(L"redirectData", redirectData);
        f.Field(L"instantMsg", instantMsg);
        f.Field(L"xmppId", xmppId);
        f.Field(L"isPrivacyEnabled", isPrivacyEnabled);
    }
};

// A list of history entries sent in one response.
class CCallHistoryList : public Data::CFieldSerializable<CCallHistoryList> {
public:
    CCallHistoryList() : CFieldSerializable(L"CallHistoryList") {}
    QELTO_RECORD_COPY_MEMBERS(CCallHistoryList)

    Utils::CArray<CCallHistoryData> callHistoryData;
    bool partialListSent = false;

    template <class F>
    void Fields(F& f)
    {
        // Repeated takes one name and no enclosing list: three entries give three
        // "callHistoryData" elements directly in the record.
        f.Repeated(L"callHistoryData", callHistoryData);
        f.Field(L"partialListSent", partialListSent);
    }
};

// The whole call history, oldest entry first, and the next history id: the
// root of history.xml.
class CCallHistoryInformation : public Data::CFieldSerializable<CCallHistoryInformation> {
public:
    CCallHistoryInformation() : CFieldSerializable(L"CallHistoryInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CCallHistoryInformation)

    Utils::CArray<CCallHistoryData> callHistoryData;
    int32_t nextSessionId = 0;

    template <class F>
    void Fields(F& f)
    {
        // Same element name and entry type as in CCallHistoryList, so a change to CCallHistoryData
        // affects both the stored file and the responses.
        f.Repeated(L"callHistoryData", callHistoryData);
        f.Field(L"nextSessionId", nextSessionId);
    }
};

// The header of a voice-mail message.
class CVMMMessageHeader : public Data::CFieldSerializable<CVMMMessageHeader> {
public:
    CVMMMessageHeader() : CFieldSerializable(L"VMMMessageHeader") {}
    QELTO_RECORD_COPY_MEMBERS(CVMMMessageHeader)

    Utils::CStringW sender;
    Utils::CStringW senderName;
    Utils::CArray<Utils::CStringW> recipients;
    Utils::CStringW subject;
    Utils::CStringW date;
    Utils::CStringW priority;
    Utils::CStringW privacy;
    bool seen = false;
    Utils::CStringW type;
    // Text here, whereas the "startTime" of a call entry is a number of seconds.
    Utils::CStringW startTime;
    Utils::CStringW contactKey;
    Utils::CArray<Utils::CStringW> messageParts;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sender", sender);
        f.Field(L"senderName", senderName);
        // The element name is singular although the member is plural, because each recipient gets
        // an element of its own; messageParts below works the same way.
        f.Repeated(L"recipient", recipients);
        f.Field(L"subject", subject);
        f.Field(L"date", date);
        f.Field(L"priority", priority);
        f.Field(L"privacy", privacy);
        f.Field(L"seen", seen);
        f.Field(L"type", type);
        f.Field(L"startTime", startTime);
        f.Field(L"contactKey", contactKey);
        f.Repeated(L"messagePart", messageParts);
    }
};

// The records above; their field code, copies and destructors are compiled once, in HistoryRecords.cpp.
#define QELTO_HISTORY_RECORDS(X) \
    X(CRemoteUser) \
    X(CHistoryEventData) \
    X(CCallRedirectionData) \
    X(CCallHistoryData) \
    X(CCallHistoryList) \
    X(CCallHistoryInformation) \
    X(CVMMMessageHeader)
// Declares the code that HistoryRecords.cpp compiles from the same list, so one new entry serves
// both sides.
QELTO_HISTORY_RECORDS(QELTO_EXTERN_RECORD_CODE)
