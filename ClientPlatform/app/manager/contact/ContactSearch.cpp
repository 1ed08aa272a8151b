// The searches: the cache first, then the primary source or the directory
// sources, the requested count shared out among them.
#include "manager/contact/ContactManager.h"

#include "manager/contact/ContactLog.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ContactCalendarMessages.h"

namespace Contacts {

namespace {

// The request's ContactSource for the Exchange list; the same number serves as listSelector.
constexpr int32_t kSourceExchange = 1;

// Only the text is lowered, in its own copy, so the caller must pass a lower-case prefix: "sm"
// matches "Smith", "Sm" would not. An empty prefix matches any text, which lets unused criteria
// pass.
bool IsPrefixOf(const Utils::CStringW& prefix, Utils::CStringW text)
{
    return prefix.IsEmpty() || text.MakeLower().StartsWith(prefix);
}

bool AnyOrAll(const Utils::CStringW& type)
{
    return type.IsEmpty() || type == L"all";
}

// Translates a contact's dataSource into the numbers of listSelector. Contacts of neither list
// give -1, so a selector of -1 picks just those and is no wildcard.
int ListKindOf(const CContact& contact)
{
    const int32_t kind = contact.dataSource.Get();
    return kind == CContactManager::kDataSourcePrimary ? 0 : kind == CContactManager::kDataSourceExchange ? 1 : -1;
}

int Count(const Utils::CArray<CContact>& list)
{
    return static_cast<int>(list.GetCount());
}

} // namespace

// Appends copies of the cached contacts in the selected list whose URI, first name and last name
// all begin with the given texts. The criteria come by value, so lowering them does not reach the
// caller. A maximum of 0 or less sets no limit here; the callers refuse 0 themselves.
void CContactManager::FindContacts(Utils::CArray<CContact>& results, CContactSearchCriteria criteria, int maximum)
{
    ZH_LOCK_SCOPE(m_lock);
    if (criteria.IsEmpty())
        return;
    // IsPrefixOf lowers only the contact's side, so these three must be lower-case before the loop
    // starts.
    criteria.handle.MakeLower();
    criteria.firstName.MakeLower();
    criteria.lastName.MakeLower();
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        const CContactContainer& entry = *Cache().GetAt(static_cast<int>(i));
        if (ListKindOf(entry.contact) != criteria.listSelector)
            continue;
        if (!IsPrefixOf(criteria.handle, entry.contact.URI) ||
            !IsPrefixOf(criteria.firstName, entry.contact.firstName) ||
            !IsPrefixOf(criteria.lastName, entry.contact.lastName))
            continue;
        CContact found = entry.contact;
        // The cache entry's id is the one callers can use later to update or delete the contact.
        found.id = entry.id;
        results.Add(found);
        // The count includes whatever the list held on entry, so callers start with an empty list
        // to get up to maximum cached hits.
        if (maximum > 0 && Count(results) >= maximum)
            return;
    }
}

// Replaces the list's contents with cached hits and then lets the primary source fill what room is
// left. The lock is held only inside FindContacts, not while the source is asked. An empty result
// is kNotFound only once the search has got past the remote conditions; the earlier exits give
// kOk.
int CContactManager::SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int maximum)
{
    Utils::Log()->LogInfo(kContactLog, L"In SearchContacts");
    results.DeleteAll();
    if (!m_bContactsEnabled) {
        Utils::Log()->LogInfo(kContactLog, L"contact access is disabled");
        return kDisabled;
    }
    if (maximum < -1 || maximum == 0) {
        Utils::Log()->LogError(kContactLog, L"Invalid parameteres");
        return kBadCount;
    }
    Utils::Log()->LogInfo(kContactLog, L"find cached contacts");
    FindContacts(results, criteria, maximum);
    // With a maximum of 10 and 4 cached hits the source is asked for 6; with 10 hits nothing
    // remains and it is not asked. The -1 for no limit is passed on and must not be reduced.
    const int remaining = maximum == -1 ? -1 : maximum - Count(results);
    if (remaining != -1 && remaining < 1)
        return kOk;
    if (!criteria.m_bIncludeRemoteContacts)
        return kOk;
    if (!m_bQeltoEnv || !m_bSignalingAvailable) {
        Utils::Log()->LogInfo(kContactLog, L"retrive operation because ZTL environment is disable");
        return kOk;
    }
    if (HasContactDataSource()) {
        Utils::Log()->LogInfo(kContactLog, L"search the contact data adaptors if available");
        const int r = m_primary.load()->SearchContacts(results, criteria, remaining, -1);
        // A source that cannot search counts as one that found nothing, so the cached hits decide
        // the result. Any other failure is returned, with the cached hits still in the list.
        if (r == IContactDataAdaptor::kNotSupported)
            return results.GetCount() == 0 ? kNotFound : kOk;
        if (r != kOk)
            return r;
    }
    return results.GetCount() == 0 ? kNotFound : kOk;
}

// Searches the directories one after another and appends to a list that may already hold local
// hits. The lock stays held during these synchronous calls, so the set of directories cannot
// change, but other users of the lock wait for the servers.
int CContactManager::SearchDirectories(Utils::CArray<CContact>& results, const Utils::CStringW& directoryType,
                                       const CDirectorySearchCriteria& criteria, int remaining)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(kContactLog, L"In SearchDirectories");
    if (!m_bContactsEnabled) {
        Utils::Log()->LogInfo(kContactLog, L"SearchDirectories not enabled.");
        return kOk;
    }
    if (remaining < -1 || remaining == 0) {
        Utils::Log()->LogInfo(kContactLog,
                              L"SearchDirectories result set already full. Can't accomodate directory data");
        return kOk;
    }
    // A specific type names one server: the first directory of that name is searched and the loop
    // ends. With an empty type or "all" every directory gets its turn until the room is used up.
    const bool specific = !AnyOrAll(directoryType);
    for (unsigned i = 0; i < m_directories.GetCount() && (remaining == -1 || remaining > 0); ++i) {
        IDirectoryDataAdaptor* directory = *m_directories.GetAt(static_cast<int>(i));
        if (specific && directory->GetServerName() != directoryType)
            continue;
        Utils::Log()->LogInfo(kContactLog, L"start search directory");
        const int before = Count(results);
        directory->SearchDirectoryResults(results, criteria, remaining);
        if (specific)
            break;
        // Each directory gets only what the ones before it left: of 10, after 4 new results, the
        // next is asked for 6. At 0 the loop condition ends the search.
        if (remaining != -1)
            remaining -= Count(results) - before;
    }
    // Counts the whole list, so local hits found earlier give kOk even when no directory added
    // anything.
    if (results.GetCount() == 0) {
        Utils::Log()->LogInfo(kContactLog, L"contacts is empty");
        return kNotFound;
    }
    Utils::Log()->LogInfo(kContactLog, L"find contacts in directory success");
    return kOk;
}

// Starts the asynchronous search in every directory whose server name equals the requested type.
// The last one asked gives the return value, and kOk comes back when none matches.
int CContactManager::StartDirectorySearch(const Msg::CSearchContactsRequest& request,
                                          const CDirectorySearchCriteria& criteria)
{
    if (!m_bContactsEnabled) {
        Utils::Log()->LogInfo(kContactLog, L"SearchDirectories not enabled.");
        return kOk;
    }
    Utils::CArray<IDirectoryDataAdaptor*> directories;
    {
        // The pointers are copied so that the directories are called without the lock. The copy
        // does not own them, so they have to outlive the calls.
        ZH_LOCK_SCOPE(m_lock);
        directories = m_directories;
    }
    int result = kOk;
    for (unsigned i = 0; i < directories.GetCount(); ++i) {
        IDirectoryDataAdaptor* directory = *directories.GetAt(static_cast<int>(i));
        if (directory->GetServerName() == request.directoryType)
            result = directory->SearchDirectory(request, criteria);
    }
    return result;
}

// Goes by the server name alone; CancelSearch gets no request id, so the directory decides what it
// stops.
void CContactManager::CancelDirectorySearch(const Msg::CCancelSearchContactsRequest& request)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_directories.GetCount(); ++i) {
        IDirectoryDataAdaptor* directory = *m_directories.GetAt(static_cast<int>(i));
        if (directory->GetServerName() == request.directoryType)
            directory->CancelSearch();
    }
}

// Answers a search request in up to two stages, local and then directories, which share one result
// list and one limit. The type chooses the stages: empty or "all" allows both, "local" only the
// first and "ldap" only the second. An Exchange request never goes on to the directories.
void CContactManager::ProcessSearchContactsRequest(const Msg::CSearchContactsRequest& request)
{
    Utils::Log()->LogInfo(kContactLog, L"In ProcessSearchContactsRequest");
    CContactSearchCriteria criteria;
    criteria.listSelector =
        request.ContactSource == 0 || request.ContactSource == kSourceExchange ? request.ContactSource : -1;
    criteria.firstName = request.firstName.Get();
    criteria.lastName = request.lastName.Get();
    criteria.name = request.name.Get();
    criteria.number = request.number.Get();
    const Utils::CStringW& type = request.directoryType;
    // The flag opens both the primary source inside SearchContacts and the directory stage below.
    // For "local" it keeps its default of false, so such a search stays in the cache.
    if (request.ContactSource == kSourceExchange) {
        criteria.m_bIncludeRemoteContacts = false;
        Utils::Log()->LogInfo(kContactLog, L"m_bIncludeRemoteContacts = false");
    } else if (AnyOrAll(type) || type == L"ldap") {
        criteria.m_bIncludeRemoteContacts = true;
        Utils::Log()->LogInfo(kContactLog, L"m_bIncludeRemoteContacts = true");
    }
    int maximum = request.count.IsSet() ? request.count.Get() : -1;

    Msg::CSearchContactsResponse response;
    response.SetRequestInfo(&request);
    response.searchRequestId = static_cast<int32_t>(request.requestId);
    m_searchScratchList.DeleteAll();
    // Without sendContacts the hits go to the scratch list: they still count towards the limit and
    // the status, while the response carries no contacts. The scratch list is a member and keeps
    // old entries, hence the clearing above.
    Utils::CArray<CContact>& results = request.sendContacts ? response.results : m_searchScratchList;
    int status = kOk;
    bool remote = true;
    if (AnyOrAll(type) || type == L"local") {
        Utils::Log()->LogInfo(kContactLog, L"start local search contact");
        status = SearchContacts(results, criteria, maximum);
    }
    // Takes the local hits off the limit: 10 asked and 10 found leaves 0, and the directories are
    // skipped. An unlimited search stays at -1 and goes on.
    if (maximum > 0) {
        maximum -= Count(results);
        remote = maximum >= 1;
    }
    if (remote && criteria.m_bIncludeRemoteContacts) {
        CDirectorySearchCriteria directory;
        if (request.firstName.IsSet())
            directory.firstName = request.firstName.Get();
        if (request.lastName.IsSet())
            directory.lastName = request.lastName.Get();
        if (request.name.IsSet())
            directory.name = request.name.Get();
        if (request.number.IsSet())
            directory.telephoneNumber = request.number.Get();
        // A search by name alone stays simple; a first name, last name or number that is set makes
        // it advanced, even when its text is empty.
        directory.advanced = request.firstName.IsSet() || request.lastName.IsSet() || request.number.IsSet();
        Utils::Log()->LogInfo(kContactLog, L"start remote search contact");
        // The directories answer this kind of search later with responses of their own. When it
        // starts well, the response at the end still goes out, with kOk and no contacts.
        if (type == L"ldap" && request.findAllContacts) {
            const int r = StartDirectorySearch(request, directory);
            if (r != kOk) {
                // A failed start is answered by this separate response, marked as a page search,
                // and the return keeps the ordinary response from following it.
                Msg::CSearchContactsResponse failed;
                failed.SetRequestInfo(&request);
                failed.searchRequestId = response.searchRequestId;
                failed.statusCode = static_cast<unsigned>(r);
                failed.pageSearch = true;
                GetMessageManager()->SendToSender(&failed);
                Utils::Log()->LogError(kContactLog, L"SearchDirectories was failed");
                return;
            }
        } else {
            // Replaces the local status. The result list is shared, so local hits still count as
            // found.
            status = SearchDirectories(results, type, directory, maximum);
        }
    }
    response.statusCode = static_cast<unsigned>(status);
    GetMessageManager()->SendToSender(&response);
}

// Answers with cached contacts first and then those of the primary source, without any directory.
// Every path sends exactly one response, refusals included.
void CContactManager::ProcessSearchUserRequest(const Msg::CSearchUserRequest& request)
{
    Utils::Log()->LogInfo(kContactLog, L"In ProcessSearchUserRequest");
    CContactSearchCriteria criteria;
    // Limits the cache search to contacts that belong to neither the primary nor the Exchange
    // list.
    criteria.listSelector = -1;
    criteria.firstName = request.firstName.Get();
    criteria.lastName = request.lastName.Get();
    // This method does not test the flag itself; it reaches the source as part of the criteria.
    criteria.m_bIncludeRemoteContacts = request.directoryType == L"all";
    const int maximum = request.count.IsSet() ? request.count.Get() : -1;
    Utils::Log()->LogInfo(kContactLog, L"In SearchUser");

    Msg::CSearchUserResponse response;
    response.SetRequestInfo(&request);
    Utils::CArray<CContact>& results = response.results;
    results.DeleteAll();
    int status = kOk;
    if (!m_bContactsEnabled) {
        status = kDisabled;
    } else if (maximum < -1 || maximum == 0) {
        status = kBadCount;
    } else {
        FindContacts(results, criteria, maximum);
        const bool full = maximum > 0 && Count(results) >= maximum;
        if (!full && m_bQeltoEnv && m_bSignalingAvailable && HasContactDataSource()) {
            const int remaining = maximum == -1 ? -1 : maximum - Count(results);
            const int r = m_primary.load()->SearchUser(results, criteria, remaining, -1);
            // A real failure is sent at once, and the response still holds the cached hits
            // gathered so far. kNotSupported falls through, and the hits decide the status.
            if (r != kOk && r != IContactDataAdaptor::kNotSupported) {
                response.statusCode = static_cast<unsigned>(r);
                GetMessageManager()->SendToSender(&response);
                return;
            }
        }
        // A full list keeps the kOk set at the start; otherwise an empty list becomes kNotFound.
        if (!full)
            status = results.GetCount() == 0 ? kNotFound : kOk;
    }
    response.statusCode = static_cast<unsigned>(status);
    GetMessageManager()->SendToSender(&response);
}

} // namespace Contacts
