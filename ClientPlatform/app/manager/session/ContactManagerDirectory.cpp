/*
 * Answers session lookups from the contact manager by filling a query record with one key, letting
 * the manager complete it, and copying out what is needed. Output arguments are written only on
 * success, so a false result leaves the caller's values as they were.
 */
#include "manager/session/ContactManagerDirectory.h"

#include "core/data/ContactRecords.h"
#include "manager/contact/ContactManager.h"

namespace Control {

namespace {

const wchar_t kContactRingPatternProperty[] = L"PersonalRingTonePattern";

} // namespace

bool CContactManagerDirectory::FindContactByHandle(const Utils::CStringW& handle, SContactName& contact)
{
    if (handle.IsEmpty())
        return false;
    CContact query;
    query.URI = handle;
    if (m_contacts.GetContactFromHandle(query) != Contacts::CContactManager::kOk)
        return false;
    contact.contactId = query.id;
    contact.firstName = query.firstName;
    contact.lastName = query.lastName;
    return true;
}

bool CContactManagerDirectory::GetRingPattern(int32_t contactId, Utils::CStringW& pattern)
{
    // Rejects the -1 that a default SContactName carries, before any lookup.
    if (contactId < 0)
        return false;
    CContact query;
    query.id = contactId;
    if (m_contacts.GetContact(query) != Contacts::CContactManager::kOk)
        return false;
    for (unsigned i = 0; i < query.properties.GetCount(); ++i) {
        const CSingleProperty& property = *query.properties.GetAt(static_cast<int>(i));
        // An empty value counts as no pattern and the search goes on; the first non-empty match
        // wins.
        if (property.name == kContactRingPatternProperty && !property.value.IsEmpty()) {
            pattern = property.value;
            return true;
        }
    }
    return false;
}

} // namespace Control
