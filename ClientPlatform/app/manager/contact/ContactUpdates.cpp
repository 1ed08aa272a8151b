// The four change operations: each goes to the primary source first and is
// mirrored in the cache once the source accepted it. An accepted change
// holds back the source's next change notice (the own change window).
#include "manager/contact/ContactManager.h"

#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/contact/ContactLog.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"

#include <memory>

namespace Contacts {

namespace {

// kQueued counts as accepted because the source does not report back on it later, so the cache has
// to follow now.
bool Accepted(int result)
{
    return result == CContactManager::kOk || result == IContactDataAdaptor::kQueued;
}

Utils::CArray<int> One(int id)
{
    Utils::CArray<int> ids;
    ids.Add(id);
    return ids;
}

} // namespace

// Gives a URI without a host the lower-case host of the configured SIP account: "4711" with the
// account host "PBX" becomes "4711@pbx". A URI that has a host stays untouched, and without an
// account host just the user part remains.
void CContactManager::CompleteContactURI(Utils::CStringW& uri)
{
    const Utils::CURI given(uri);
    if (!given.GetHost().IsEmpty())
        return;
    const Utils::CStringW account = Configuration().GetStringValue(Config::Param::SipUserAccount, Utils::CStringW());
    Utils::CStringW host = Utils::CURI(account).GetHost();
    host.MakeLower();
    const Utils::CStringW user = given.GetUser();
    uri = host.IsEmpty() ? user : user + L"@" + host;
}

// Looks for another entry of the same source with the same full name or the same URI. The cached
// texts are trimmed here, the given ones are not, so callers trim them and complete the URI first.
// An update passes its own index as skip so that the contact is not its own duplicate; an add
// passes -1. Two entries without any name count as having the same name.
int CContactManager::FindDuplicateContact(const Utils::CStringW& firstName, const Utils::CStringW& lastName,
                                          const Utils::CStringW& uri, int skip, int& position, int list)
{
    // AddContact and UpdateContact call this with m_lock already held, so it has to be a lock that
    // the same thread can take again.
    ZH_LOCK_SCOPE(m_lock);
    const Utils::CStringW name = SourceNameOf(list);
    // Without a duplicate the caller gets skip back as the position.
    position = skip;
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        const int index = static_cast<int>(i);
        const CContactContainer& entry = *Cache().GetAt(index);
        if (index == skip || entry.source != name)
            continue;
        Utils::CStringW first = entry.contact.firstName, last = entry.contact.lastName, cached = entry.contact.URI;
        // The name is tested before the URI in each entry, so an entry that matches in both is
        // reported as kNameExists.
        if (first.Trim() == firstName && last.Trim() == lastName) {
            Utils::Log()->LogError(
                kContactLog, L"Find Contact - Duplicate Contact [%d] RC = Contact Exists-FName[%ls]-LName[%s]-URI[%ls]",
                index, firstName.GetString(), lastName.GetString(), uri.GetString());
            position = index;
            return kNameExists;
        }
        if (cached.Trim() == uri) {
            Utils::Log()->LogError(
                kContactLog,
                L"Find Contact - Duplicate Uri [%d] RC = Contact Uri Exists-FirstName[%s]-Last Name[%ls]-URI[%ls]",
                index, firstName.GetString(), lastName.GetString(), uri.GetString());
            position = index;
            return kUriExists;
        }
    }
    return kNoDuplicate;
}

// Opens the own change window. It has to come before the call to the source, because the change
// notice may arrive while that call is still running.
void CContactManager::BeginOwnChange()
{
    {
        ZH_LOCK_SCOPE(m_lock);
        m_lastOwnChange = Now();
        m_lastOwnChangeSet = true;
    }
    StartContactUpdateIgnoreTimer();
}

// Only kOk leaves the window open. kQueued closes it just as a failure does, although Accepted
// lets the cache follow in that case.
void CContactManager::EndOwnChange(int result)
{
    if (result == kOk)
        return;
    {
        ZH_LOCK_SCOPE(m_lock);
        m_lastOwnChangeSet = false;
    }
    StopContactUpdateIgnoreTimer();
}

// Checks and normalises the contact under the lock, calls the source without it, and takes it
// again to add the cache entry. The caller's contact is changed on the way: its URI is completed,
// its texts are trimmed and the source may write into it.
int CContactManager::AddContact(CContact& contact, int32_t& id)
{
    if (!HasContactDataSource())
        return kNoSource;
    {
        ZH_LOCK_SCOPE(m_lock);
        // A positive id belongs to a contact that is already known, which is a case for
        // UpdateContact.
        if (contact.id > 0) {
            Utils::Log()->LogError(kContactLog,
                                   L"Validate Update Contact: Invalid Id [%d] Recd - RC = not supported [%d] ",
                                   contact.id, 0);
            return kInvalid;
        }
        if (contact.URI.IsEmpty() || contact.URI.Contains(L"ep__qpr__")) {
            Utils::Log()->LogError(
                kContactLog, L"Validate Update Contact: Empty Uri or ep__qpr__ Recd - RC = not supported [%d] ", 0);
            return kInvalid;
        }
        CompleteContactURI(contact.URI);
        contact.firstName.Trim();
        contact.lastName.Trim();
        contact.URI.Trim();
        int position = -1;
        // Runs after completion and trimming, so that "4711" is recognised as the cached
        // "4711@pbx".
        const int duplicate = FindDuplicateContact(contact.firstName, contact.lastName, contact.URI, -1, position, -1);
        if (duplicate != kNoDuplicate)
            return duplicate;
    }
    contact.dataSource.Set(kDataSourcePrimary);
    BeginOwnChange();
    const int result = m_primary.load()->AddContact(contact);
    EndOwnChange(result);
    if (!Accepted(result)) {
        Utils::Log()->LogError(kContactLog, L"AddContact - Error - Result [%d] -FirstName[%ls]-Last Name[%ls]-URI[%ls]",
                               result, contact.firstName.GetString(), contact.lastName.GetString(),
                               contact.URI.GetString());
        return result;
    }
    ZH_LOCK_SCOPE(m_lock);
    // The source may have written an id of its own into the contact; -1 keeps it from being taken
    // for a cache id. The cache's id comes back through the last argument.
    contact.id = -1;
    AddCachedContact(m_primaryName, contact, id);
    PostListUpdated({}, One(id), {}, -1, LIST_PRIMARY);
    return result;
}

// Checks the change against the cache, sends it to the source and then mirrors it. It works on a
// copy because the source may write into the contact, while the caller's stays constant.
int CContactManager::UpdateContact(const CContact& given)
{
    CContact copy = given;
    if (!HasContactDataSource())
        return kNoSource;
    Utils::CStringW cachedUri;
    {
        ZH_LOCK_SCOPE(m_lock);
        const int index = FindContactById(given.id);
        if (index < 0) {
            Utils::Log()->LogError(kContactLog,
                                   L"Validate Update Contact: Invalid Contact Id [-1] RC = not supported ");
            return kInvalid;
        }
        const CContactContainer& entry = *Cache().GetAt(index);
        // Kept from before the change, since the source needs the old URI to find the contact when
        // the URI itself changes.
        cachedUri = entry.contact.URI;
        // An entry with a userId keeps its cached URI whatever the caller gives; only entries
        // without one can get a new URI.
        Utils::CStringW uri = entry.contact.userId.IsEmpty() ? given.URI : entry.contact.URI;
        if (uri.IsEmpty()) {
            Utils::Log()->LogError(kContactLog, L"Validate Update Contact: Empty Uri - RC = not supported ");
            return kInvalid;
        }
        CompleteContactURI(uri);
        uri.Trim();
        Utils::CStringW first = given.firstName, last = given.lastName;
        first.Trim();
        last.Trim();
        int position = -1;
        int result = FindDuplicateContact(first, last, uri, index, position, -1);
        // The duplicate check has its own code for "none", which is turned into kOk before it is
        // logged and tested.
        if (result == kNoDuplicate)
            result = kOk;
        Utils::Log()->LogDebug(kContactLog, L"Validate Update Contact: RC = %d ", result);
        if (result != kOk)
            return result;
        // The caller's id served only for the lookup; the id and the data source are taken from
        // the cached entry.
        copy.id = entry.contact.id;
        copy.URI = uri;
        copy.dataSource.Set(isExchangeContact(entry.id) ? kDataSourceExchange : kDataSourcePrimary);
    }
    BeginOwnChange();
    const int result = m_primary.load()->UpdateContact(copy, cachedUri);
    EndOwnChange(result);
    if (!Accepted(result)) {
        Utils::Log()->LogError(kContactLog,
                               L"UpdateContact - Error - Result [%d] -FirstName[%ls]-Last Name[%ls]-URI[%ls]", result,
                               copy.firstName.GetString(), copy.lastName.GetString(), copy.URI.GetString());
        return result;
    }
    // The entry reference from the first locked block is not used any more, since the cache may
    // have changed during the call to the source.
    ZH_LOCK_SCOPE(m_lock);
    int32_t id = -1;
    UpdateCachedContact(m_primaryName, copy, id);
    PostListUpdated({}, {}, One(id), -1, LIST_PRIMARY);
    return result;
}

// The source deletes by URI and the cache by id, so the URI is read from the cache before the
// source is called.
int CContactManager::DeleteContact(int32_t id)
{
    if (!HasContactDataSource())
        return kNoSource;
    CContact cached;
    {
        ZH_LOCK_SCOPE(m_lock);
        const int index = FindContactById(id);
        if (index < 0) {
            Utils::Log()->LogInfo(kContactLog, L"Invalid contact ID in CContactManager::DeleteContact: %d.", id);
            return kNotFound;
        }
        const CContact& contact = Cache().GetAt(index)->contact;
        Utils::Log()->LogDebug(kContactLog, L"Deleting contact: %d (%ls, %ls [%ls]).", id, contact.lastName.GetString(),
                               contact.firstName.GetString(), contact.URI.GetString());
        // Copied because the reference points into the cache and is good only under the lock,
        // while the URI and names are needed after it is released.
        cached = contact;
    }
    BeginOwnChange();
    const int result = m_primary.load()->DeleteContact(cached.URI);
    EndOwnChange(result);
    if (!Accepted(result)) {
        Utils::Log()->LogError(kContactLog,
                               L"DeleteContact - Error - Result [%d] -FirstName[%ls]-Last Name[%ls]-URI[%ls]", result,
                               cached.firstName.GetString(), cached.lastName.GetString(), cached.URI.GetString());
        return result;
    }
    ZH_LOCK_SCOPE(m_lock);
    // Looked up again, as a merge may have moved or removed the entry during the source call. If
    // it is gone, there is nothing to remove and no event is posted.
    const int index = FindContactById(id);
    if (index >= 0) {
        WritableCache().RemoveAt(index);
        PostListUpdated(One(id), {}, {}, id, LIST_PRIMARY);
    }
    return result;
}

// Asks the source to drop its whole list and empties the cache once that is accepted. A refusal
// leaves the cache as it was. No own change window is opened here.
int CContactManager::DeleteAllContacts()
{
    if (!HasContactDataSource())
        return kNoSource;
    Utils::Log()->LogInfo(kContactLog, L"Deleting all contacts");
    // Set only for the duration of the source call, so code running meanwhile can tell that a full
    // deletion is under way.
    m_bDeleteAllInProgress = true;
    const int result = m_primary.load()->DeleteAllContacts();
    m_bDeleteAllInProgress = false;
    if (!Accepted(result))
        return result;
    ZH_LOCK_SCOPE(m_lock);
    // The ids are collected first, because the event has to name entries that are gone after the
    // next step.
    Utils::CArray<int> removed;
    for (unsigned i = 0; i < Cache().GetCount(); ++i)
        removed.Add(Cache().GetAt(static_cast<int>(i))->id);
    WritableCache().DeleteAll();
    // Numbering can restart at 1 because no entry is left to clash with. A merge that began with
    // another counter value notices the change and runs again.
    m_nextContactId = 1;
    PostListUpdated(removed, {}, {}, -1, LIST_PRIMARY);
    return result;
}

// --- events ------------------------------------------------------------------

void CContactManager::PostListUpdated(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                                      const Utils::CArray<int>& updated, int32_t contactId, int32_t contactSource)
{
    GetMessageManager()->PutMessage(ListUpdatedEvent(deleted, added, updated, contactId, contactSource), 0);
}

// Builds the event without posting it, so MergeDownload can prepare it before taking the lock. A
// contactId of -1 stands for no single contact; DeleteContact passes the id it removed.
Msg::MessagePtr CContactManager::ListUpdatedEvent(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                                                  const Utils::CArray<int>& updated, int32_t contactId,
                                                  int32_t contactSource)
{
    auto event = std::make_shared<Msg::CContactListUpdatedEvent>();
    event->deletedContacts = deleted;
    event->addedContacts = added;
    event->updatedContacts = updated;
    event->contactid = contactId;
    event->contactSource = contactSource;
    return event;
}

void CContactManager::PostDownloadStarted()
{
    if (!m_bQeltoEnv)
        return;
    // The event lives on the stack, unlike the shared one handed to PutMessage, so receivers must
    // not keep a pointer to it after the call returns.
    Msg::CRemoteDataDownloadStartedEvent event;
    event.type = L"ContactsList";
    GetMessageManager()->SendMessage(&event, 0);
}

// Tied to the same m_bQeltoEnv test as the start event. The statusCode is the source's own result,
// with kOk sent after a merge.
void CContactManager::PostDownloadEnded(int32_t statusCode)
{
    if (!m_bQeltoEnv)
        return;
    Msg::CRemoteDataDownloadEndedEvent event;
    event.type = L"ContactsList";
    event.statusCode = statusCode;
    GetMessageManager()->SendMessage(&event, 0);
}

// Unlike the two download events, this one is sent whatever m_bQeltoEnv says.
void CContactManager::PostManagement(bool enabled)
{
    Msg::CContactManagementEvent event;
    event.isEnabled = enabled;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Contacts
