// The contact source's reading side: the user's list read from the service
// (getContactList) into the contact manager's records, the ids of the
// service's contacts, the list's limits and the observers.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/ObserverList.h"
#include "manager/message/CoreMsgManager.h"

#include <algorithm>

namespace QPR {

using Utils::CArray;
using Utils::CStringW;
using Utils::Log;

namespace {

constexpr int32_t kQprDataSource = 2;

} // namespace

int CQPRDataAdaptor::GetContacts(CArray<CContact>& contacts, int, int)
{
    ZH_LOCK_SCOPE(m_requestLock);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"GetContacts(account= %ls).\n", m_credentials.account.GetString());
    contacts.DeleteAll();
    GetContactListRequest request;
    request.handle = m_credentials.account;
    GetContactListResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK) {
        if (m_contactTimerRunning)
            PostCacheTimer(false, kContactTimerRunning);
        return result;
    }
    m_contactIds.Clear();
    m_contactListRead = true;
    for (unsigned i = 0; i < answer.contacts.GetCount(); ++i) {
        const CQPRContact& record = *answer.contacts.GetAt(static_cast<int>(i));
        CContact contact;
        if (!ParseContact(record, contact, m_contactIds)) {
            Log()->LogWarning(Utils::LOG_CAT_QPRDATA,
                              L"GetContacts: contact '%ls' has no address or no name; it is not listed.\n",
                              record.address.GetString());
            continue;
        }
        contact.dataSource.Set(kQprDataSource);
        contacts.Add(contact);
    }
    if (m_contactReplayDue)
        LoadContactData();
    EnsureContactQueue();
    if (m_contactQueue.contactrequest.GetCount() < kContactQueueLimit)
        PostCacheTimer(true, kContactTimerStopped);
    return QPR_OK;
}

void CQPRDataAdaptor::GetContactDataRules(CContactDataRules& rules)
{
    rules.maxContacts = 250;
    rules.maxContactNumbers = 6;
}

int CQPRDataAdaptor::GetContactMap(const CStringW& address)
{
    ZH_LOCK_SCOPE(m_requestLock);
    return m_contactIds.Find(address);
}

int32_t CQPRDataAdaptor::GetIdFromURI(const CStringW& address)
{
    ZH_LOCK_SCOPE(m_requestLock);
    return m_contactIds.IdOf(address);
}

void CQPRDataAdaptor::AddContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_contactObserverLock);
    Utils::AddObserver(m_contactObservers, observer);
}

void CQPRDataAdaptor::RemoveContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_contactObserverLock);
    Utils::RemoveObserver(m_contactObservers, observer);
}

void CQPRDataAdaptor::ForEachContactObserver(const std::function<void(IContactDataObserver&)>& report)
{
    // Under the observer lock, so an observer that leaves on another thread
    // is not called after it has gone; the lock is re-entrant, so one may
    // leave from its report. The walk is over a copy for that case.
    std::lock_guard<std::recursive_mutex> lock(m_contactObserverLock);
    const std::vector<IContactDataObserver*> observers = m_contactObservers;
    for (IContactDataObserver* observer : observers)
        report(*observer);
}

void CQPRDataAdaptor::NotifyContactObservers(void (IContactDataObserver::*report)(bool), bool value)
{
    ForEachContactObserver([&](IContactDataObserver& observer) { (observer.*report)(value); });
}

void CQPRDataAdaptor::NotifyContactListChanged()
{
    const CStringW name = GetName();
    ForEachContactObserver([&](IContactDataObserver& observer) { observer.OnContactDataChanged(name); });
}

void CQPRDataAdaptor::PostCacheTimer(bool enableSoftkey, int32_t timerState)
{
    Msg::CQPRCacheTimerEvent event;
    event.enableSoftkey = enableSoftkey;
    event.TimerState = timerState;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace QPR
