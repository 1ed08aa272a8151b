/*
 * Answers the contact lookups of the IM manager by handing each one to the single contact manager
 * of the process; nothing is kept here, and records and result codes pass through unchanged.
 */
#include "adaptor/xmpp/manager/IMContacts.h"

#include "manager/contact/ContactManager.h"

namespace InstantMsg {

int CIMContactManagerContacts::GetContactFromHandle(CContact& contact)
{
    return Contacts::CContactManager::GetInstance()->GetContactFromHandle(contact);
}

int CIMContactManagerContacts::FindContact_IM(CContact& contact)
{
    return Contacts::CContactManager::GetInstance()->FindContact_IM(contact);
}

int CIMContactManagerContacts::GetContact(CContact& contact)
{
    return Contacts::CContactManager::GetInstance()->GetContact(contact);
}

int CIMContactManagerContacts::GetContacts(Utils::CArray<CContact>& contacts)
{
    return Contacts::CContactManager::GetInstance()->GetContacts(contacts, 0, 0);
}

} // namespace InstantMsg
