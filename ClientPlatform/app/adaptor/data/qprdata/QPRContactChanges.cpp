// The contact source's changes: add, update, delete and delete-all on the
// service. A change that cannot be sent (signaling down, the service not
// reached) waits in the queue of QPRContactCache.cpp; a change that
// succeeds starts the replay of that queue.
#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"

#include <algorithm>

namespace QPR {

using Utils::CStringW;
using Utils::CURI;
using Utils::Log;

namespace {

constexpr unsigned kMaxContacts = 250;

} // namespace

CStringW CQPRDataAdaptor::UniqueContactId()
{
    // Two contacts made within one second would get the same address: the
    // number goes up past the last one given and past any address in use.
    const CStringW host = L"@" + CURI(m_credentials.account).GetHost();
    int64_t number = std::max(Utils::GetCurrentTimeSeconds(), m_lastContactId + 1);
    while (m_contactIds.Find(GenerateContactId(number) + host) >= 0)
        ++number;
    m_lastContactId = number;
    return GenerateContactId(number);
}

CStringW CQPRDataAdaptor::CompletedAddress(CContact& contact, const CStringW& oldAddress)
{
    const CStringW host = CURI(m_credentials.account).GetHost();
    if (contact.URI.IsEmpty())
        return IsEndpointHandle(oldAddress) ? oldAddress : UniqueContactId() + L"@" + host;
    const CURI uri(contact.URI);
    if (!uri.HasUser())
        contact.URI = CURI(uri.GetUser(), host).ToString();
    return contact.URI;
}

void CQPRDataAdaptor::ReplayAfterChange()
{
    if (m_loadingContactCache)
        return;
    m_contactReplayDue = true;
    LoadContactData();
}

int CQPRDataAdaptor::HoldUnsentChange(int result, const wchar_t* message, const CStringW& address,
                                      const CContact& contact, const CStringW& oldAddress)
{
    // A replay does not queue what it replays again: its walk counts the
    // answer.
    if (m_loadingContactCache) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"%ls - Loading Cache - eResult[%d]\n", message, result);
        return result;
    }
    return QueueContactRequest(message, address, contact, oldAddress);
}

int CQPRDataAdaptor::AddContact(CContact& contact)
{
    ZH_LOCK_SCOPE(m_requestLock);
    if (m_contactIds.Count() > kMaxContacts)
        return QPR_CONTACT_LIST_FULL;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"AddContact(contact= %ls).\n", contact.URI.GetString());
    const CStringW address = CompletedAddress(contact, CStringW());
    AddContactRequest request;
    request.handle = m_credentials.account;
    FillServiceContact(contact, address, request.contact);
    request.contact.firstName = contact.firstName;
    request.contact.lastName = contact.lastName;
    AddContactResponse answer;
    int result = m_signalingAvailable ? SendRequest(request, &answer) : QPR_SIGNALING_DOWN;
    if (result == QPR_OK) {
        contact.id = m_contactIds.Assign(address, request.contact.group);
        // A queued delete-all would remove this contact on its replay: the
        // add is queued behind it.
        if (!m_loadingContactCache && ContactCacheExists() && HasQueuedDeleteAll())
            AppendContactRequest(L"AddContactRequest", address, contact);
        ReplayAfterChange();
    } else if (IsUnsentContactChange(result)) {
        result = HoldUnsentChange(result, L"AddContactRequest", address, contact);
    }
    ApplyAnswerHandles(answer.listOfHandles, answer.handles, true, contact);
    return result;
}

int CQPRDataAdaptor::UpdateContact(CContact& contact, const CStringW& oldAddress)
{
    ZH_LOCK_SCOPE(m_requestLock);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"UpdateContact(contact= %ls).\n", contact.URI.GetString());
    const int index = m_contactIds.Find(oldAddress);
    if (index < 0)
        return QPR_NOT_FOUND;
    const QPRContactMap entry = m_contactIds.At(index);
    const CStringW address = CompletedAddress(contact, entry.address);
    UpdateContactRequest request;
    request.handle = m_credentials.account;
    request.oldAddress = entry.address;
    request.oldGroupName = ServiceGroup(entry.group);
    FillServiceContact(contact, address, request.contact);
    request.contact.alias = request.contact.name;
    if (!m_loadingContactCache && IsContactRequestQueued(address))
        return QPR_CHANGE_WAITING;
    UpdateContactResponse answer;
    int result = m_signalingAvailable ? SendRequest(request, &answer) : QPR_SIGNALING_DOWN;
    if (result == QPR_OK) {
        const int now = m_contactIds.Find(entry.address);
        if (now >= 0) {
            m_contactIds.At(now).address = address;
            m_contactIds.At(now).group = request.contact.group;
        }
        ReplayAfterChange();
    } else if (IsUnsentContactChange(result)) {
        // The service still knows the contact by its old address: the
        // replay needs it to find the contact and name it in the request.
        result = HoldUnsentChange(result, L"UpdateContactRequest", address, contact,
                                  entry.address != address ? entry.address : CStringW());
    }
    ApplyAnswerHandles(answer.listOfHandles, answer.handles, false, contact);
    return result;
}

int CQPRDataAdaptor::DeleteContact(const CStringW& address)
{
    ZH_LOCK_SCOPE(m_requestLock);
    const int index = m_contactIds.Find(address);
    if (index < 0)
        return QPR_NOT_FOUND;
    const QPRContactMap entry = m_contactIds.At(index);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"DeleteContact(user= %ls, contact= %ls (%ls)).\n",
                   m_credentials.account.GetString(), entry.address.GetString(), address.GetString());
    if (entry.address.IsEmpty()) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"No URI match found for contact Uri (%ls) in DeleteContact\n",
                       address.GetString());
        return QPR_NOT_FOUND;
    }
    if (!m_loadingContactCache && IsContactRequestQueued(entry.address))
        return QPR_CHANGE_WAITING;
    DeleteContactRequest request;
    request.handle = m_credentials.account;
    request.address = entry.address;
    const int result = m_signalingAvailable ? SendRequest(request, nullptr) : QPR_SIGNALING_DOWN;
    if (result == QPR_OK) {
        m_contactIds.Remove(address);
        ReplayAfterChange();
        return QPR_OK;
    }
    if (!IsUnsentContactChange(result))
        return result;
    CContact deleted;
    deleted.id = entry.id;
    deleted.URI = entry.address;
    return HoldUnsentChange(result, L"DeleteContactRequest", entry.address, deleted);
}

int CQPRDataAdaptor::DeleteAllContacts()
{
    ZH_LOCK_SCOPE(m_requestLock);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"DeleteAllContacts(user= %ls).\n", m_credentials.account.GetString());
    int result = QPR_OK;
    if (m_contactIds.Count() == 0 && !ContactCacheExists()) {
        if (m_signalingAvailable) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "DeleteAllContacts: No contacts to delete\n");
            return QPR_NOT_FOUND;
        }
        result = QPR_SIGNALING_DOWN;
    }
    m_deleteAllInProgress = true;
    NotifyContactObservers(&IContactDataObserver::OnDeleteAllContactsInProgress, true);
    // From the last contact to the first; the first failure ends the walk
    // and what was deleted so far stays deleted.
    for (int i = static_cast<int>(m_contactIds.Count()) - 1; i >= 0 && result == QPR_OK; --i) {
        if (!m_signalingAvailable) {
            result = QPR_SIGNALING_DOWN;
            break;
        }
        DeleteContactRequest request;
        request.handle = m_credentials.account;
        request.address = m_contactIds.At(i).address;
        result = SendRequest(request, nullptr);
        if (result == QPR_OK)
            m_contactIds.Remove(request.address);
    }
    if (!m_loadingContactCache && result == QPR_OK && ContactCacheExists()) {
        m_contactQueue.contactrequest.DeleteAll();
        RemoveContactCache();
    }
    m_deleteAllInProgress = false;
    NotifyContactObservers(&IContactDataObserver::OnDeleteAllContactsInProgress, false);
    if (result == QPR_CLIENT_ERROR)
        return result;
    if (IsUnsentContactChange(result) && m_contactsHistoryCleared) {
        // Clearing the history replaces every queued change by the one
        // delete-all.
        m_contactQueue.contactrequest.DeleteAll();
        if (!m_loadingContactCache)
            AppendContactRequest(L"DeleteAllContactRequest", CStringW(), CContact());
        result = QPR_USER_OPERATION_FAILED;
    }
    if (m_contactTimerRunning)
        PostCacheTimer(true, kContactTimerStopped);
    return result;
}

} // namespace QPR
