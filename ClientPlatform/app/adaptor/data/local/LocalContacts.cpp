// The local contacts (contacts.xml): the contact manager's source when no
// server holds the user's contacts.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "adaptor/data/local/LocalFiles.h"
#include "adaptor/data/local/LocalListFiles.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace {

constexpr int kFailed = 1;

int32_t IdAt(const Utils::CArray<CContact>& contacts, unsigned index)
{
    return contacts.GetAt(static_cast<int>(index))->id;
}

} // namespace

bool CLocalDataAdaptor::WriteContacts()
{
    // The lists' lock before the file lock, as every writer takes them.
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ZH_LOCK_SCOPE(m_fileLock);
    if (m_contacts.GetCount() == 0)
        m_nextContactId = 1;
    return LocalData::WriteTextFile(m_contactsPath, LocalData::BuildContactList(m_contacts), Utils::LOG_CAT_LOCALDATA);
}

int CLocalDataAdaptor::GetContacts(Utils::CArray<CContact>& contacts, int, int)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ZH_LOCK_SCOPE(m_fileLock);
    m_contacts.DeleteAll();
    if (!LocalData::FileExists(m_contactsPath))
        return 0;
    Utils::CStringW text;
    if (!LocalData::ReadTextFile(m_contactsPath, text))
        return kFailed;
    // A file that is not a contact list is kept aside (logged) rather than
    // read as none: the next change would write over the contacts it holds.
    if (!LocalData::ParseContactList(text, contacts) && !text.Trim().IsEmpty()) {
        LocalData::SetAsideDamagedFile(m_contactsPath, Utils::LOG_CAT_LOCALDATA);
        return kFailed;
    }
    m_nextContactId = 1;
    if (contacts.GetCount() > 0) {
        m_nextContactId = IdAt(contacts, contacts.GetCount() - 1) + 1;
        for (unsigned i = 0; i < contacts.GetCount(); ++i) {
            if (IdAt(contacts, i) > m_nextContactId)
                m_nextContactId = IdAt(contacts, i);
        }
    }
    for (unsigned i = 0; i < contacts.GetCount(); ++i)
        m_contacts.Add(*contacts.GetAt(static_cast<int>(i)));
    return 0;
}

int32_t CLocalDataAdaptor::NextContactId()
{
    int32_t candidate = m_nextContactId;
    for (bool taken = true; taken;) {
        taken = false;
        for (unsigned i = 0; i < m_contacts.GetCount() && !taken; ++i)
            taken = IdAt(m_contacts, i) == candidate;
        if (taken)
            ++candidate;
    }
    m_nextContactId = candidate + 1;
    return candidate;
}

int CLocalDataAdaptor::AddContact(CContact& contact)
{
    {
        std::lock_guard<std::recursive_mutex> lists(m_listMutex);
        contact.id = NextContactId();
        m_contacts.Add(contact);
    }
    return WriteContacts() ? 0 : kFailed;
}

int CLocalDataAdaptor::UpdateContact(CContact& contact, const Utils::CStringW&)
{
    {
        std::lock_guard<std::recursive_mutex> lists(m_listMutex);
        for (unsigned i = 0; i < m_contacts.GetCount(); ++i) {
            if (IdAt(m_contacts, i) == contact.id) {
                *m_contacts.GetAt(static_cast<int>(i)) = contact;
                break;
            }
        }
    }
    return WriteContacts() ? 0 : kFailed;
}

int CLocalDataAdaptor::DeleteContact(const Utils::CStringW&)
{
    return kFailed;
}

int CLocalDataAdaptor::DeleteContactById(int32_t id)
{
    {
        std::lock_guard<std::recursive_mutex> lists(m_listMutex);
        for (unsigned i = 0; i < m_contacts.GetCount(); ++i) {
            if (IdAt(m_contacts, i) == id) {
                m_contacts.RemoveAt(static_cast<int>(i));
                break;
            }
        }
    }
    return WriteContacts() ? 0 : kFailed;
}

int CLocalDataAdaptor::DeleteAllContacts()
{
    {
        std::lock_guard<std::recursive_mutex> lists(m_listMutex);
        m_contacts.DeleteAll();
    }
    return WriteContacts() ? 0 : kFailed;
}

int CLocalDataAdaptor::SearchContacts(Utils::CArray<CContact>&, CContactSearchCriteria&, int, int)
{
    return kNotSupported;
}

int CLocalDataAdaptor::SearchUser(Utils::CArray<CContact>&, CContactSearchCriteria&, int, int)
{
    return kNotSupported;
}

void CLocalDataAdaptor::GetContactDataRules(CContactDataRules& rules)
{
    rules.maxContacts = kMaxContacts;
    rules.maxContactNumbers = kMaxContactNumbers;
}

void CLocalDataAdaptor::AddContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (observer && !Utils::Contains(m_contactObservers, observer))
        m_contactObservers.Add(observer);
}

void CLocalDataAdaptor::RemoveContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    m_contactObservers.RemoveValue(observer);
}
