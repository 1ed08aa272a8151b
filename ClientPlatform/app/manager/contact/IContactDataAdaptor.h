#pragma once
// The contact manager's sources: a contact data source (the primary list,
// or the Exchange list) with its observer, and a directory source that the
// searches reach out to. The manager holds the sources without owning them;
// the adaptor manager sets and removes them.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ContactRecords.h"

#include <cstdint>

namespace Msg {
class CSearchContactsRequest;
}

// What a contact search asks for. listSelector: 0 the primary list, 1 the
// Exchange list, -1 every other kind of contact.
struct CContactSearchCriteria {
    int32_t listSelector = -1;
    Utils::CStringW handle; // compared with the contact's URI
    Utils::CStringW name;
    Utils::CStringW firstName;
    Utils::CStringW lastName;
    Utils::CStringW number;
    bool m_bIncludeRemoteContacts = false; // after the cache, ask the primary source
    // True when no text is given at all.
    bool IsEmpty() const
    {
        return handle.IsEmpty() && name.IsEmpty() && firstName.IsEmpty() && lastName.IsEmpty() && number.IsEmpty();
    }
};

// What a directory search asks for.
struct CDirectorySearchCriteria {
    Utils::CStringW handle;
    Utils::CStringW firstName;
    Utils::CStringW lastName;
    Utils::CStringW name;
    Utils::CStringW organisationalUnit;
    Utils::CStringW mail;
    Utils::CStringW secondMail;
    Utils::CStringW telephoneNumber;
    Utils::CStringW homePhone;
    Utils::CStringW mobile;
    Utils::CStringW city;
    bool advanced = false;
};

// Reports of a contact data source, on the source's own thread.
class IContactDataObserver {
public:
    virtual ~IContactDataObserver() = default;
    // The source's list changed.
    virtual void OnContactDataChanged(const Utils::CStringW& sourceName) = 0;
    virtual void OnLoadingContactCache(bool loading) = 0;
    virtual void OnDeleteAllContactsInProgress(bool inProgress) = 0;
    virtual void OnQPRTimerRunning(bool running) = 0;
};

// A contact data source. Results: 0 success; 74 accepted into the source's
// own queue and not reported back; 5 not supported (searches); 5007 not
// supported by the remote server; 16 (Exchange download) no subscription of
// the contacts folder; any other non-zero value a failure.
class IContactDataAdaptor {
public:
    static constexpr int kQueued = 74;
    static constexpr int kNotSupported = 5;
    static constexpr int kRemoteNotSupported = 5007;
    static constexpr int kNotSubscribed = 16;

    virtual ~IContactDataAdaptor() = default;
    // Fills the list with `count` contacts from `first` (-1: all).
    virtual int GetContacts(Utils::CArray<CContact>& contacts, int first, int count) = 0;
    // The source may write into the contact what it made of it (its
    // completed URI, id and the handles the source gave it).
    virtual int AddContact(CContact& contact) = 0;
    // `cachedUri` is the URI the contact had before the change; the source
    // may write into the contact as for an add.
    virtual int UpdateContact(CContact& contact, const Utils::CStringW& cachedUri) = 0;
    virtual int DeleteContact(const Utils::CStringW& uri) = 0;
    virtual int DeleteAllContacts() = 0;
    // Append up to `count` results (-1: no limit).
    virtual int SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count,
                               int first) = 0;
    virtual int SearchUser(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count,
                           int first) = 0;
    virtual void GetContactDataRules(CContactDataRules& rules) = 0;
    virtual void AddContactDataObserver(IContactDataObserver* observer) = 0;
    virtual void RemoveContactDataObserver(IContactDataObserver* observer) = 0;
};

// A directory source (an LDAP server).
class IDirectoryDataAdaptor {
public:
    virtual ~IDirectoryDataAdaptor() = default;
    virtual Utils::CStringW GetServerName() = 0;
    // Asynchronous: the source answers the request with its own responses.
    virtual int SearchDirectory(const Msg::CSearchContactsRequest& request,
                                const CDirectorySearchCriteria& criteria) = 0;
    // Synchronous: appends up to `count` results (-1: no limit).
    virtual int SearchDirectoryResults(Utils::CArray<CContact>& results, const CDirectorySearchCriteria& criteria,
                                       int count) = 0;
    virtual void CancelSearch() = 0;
};
