// The manager's read operations on its cache: by cache identifier or URI,
// by a caller's handle, by a dialled number, by messaging id, a window of
// the primary list, favorites, and the messaging identities that the
// instant-message manager reports.
#include "manager/contact/ContactManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"

namespace Contacts {

namespace {
// The type ResolveFavoriteContact gives a favorite that it found by address rather than by number;
// such a favorite has number index -1.
constexpr int32_t kNumberTypeBuddy = 5;
}

// Gives -1 when the parameter isn't set. The value goes unchanged to FindContactFromHandle as its
// matching rule.
int32_t CContactManager::MatchType()
{
    return Configuration().GetIntValue(Config::Param::MatchType, -1);
}

// The argument is both the key and the result: its id or URI selects the cache entry, and
// FillContact then writes to it.
int CContactManager::GetContact(CContact& contact)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_bContactsEnabled)
        return kDisabled;
    int index = -1;
    // An id above 0 decides alone: with id 7 and a URI both set, a miss on 7 gives kNotFound and
    // the URI is not tried.
    if (contact.id > 0)
        index = FindContactById(contact.id);
    else if (contact.URI.IsEmpty())
        return kNotFound;
    else
        index = FindContactByUri(contact.URI);
    if (index < 0)
        return kNotFound;
    FillContact(index, contact);
    return kOk;
}

// The handle comes in through contact.URI, and how loosely it may match depends on MatchType().
int CContactManager::GetContactFromHandle(CContact& contact)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_bContactsEnabled)
        return kDisabled;
    const int index = FindContactFromHandle(Cache(), contact.URI, MatchType());
    if (index < 0)
        return kNotFound;
    FillContact(index, contact);
    return kOk;
}

int CContactManager::GetContactFromExtension(CContact& contact)
{
    // Dialled text that starts with a star is kept out of the debug log.
    if (!contact.primary.StartsWith(L"*"))
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"GetContactFromExtension(%s)", contact.primary.GetString());
    ZH_LOCK_SCOPE(m_lock);
    if (!m_bContactsEnabled)
        return kDisabled;
    const int index = FindContactByNumber(Cache(), contact.primary);
    if (index < 0)
        return kNotFound;
    FillContact(index, contact);
    return kOk;
}

int CContactManager::FindContact_IM(CContact& contact)
{
    ZH_LOCK_SCOPE(m_lock);
    if (contact.xmppId.IsEmpty())
        return -1;
    // Cuts the resource off the messaging id, so "ann@host/desk" is looked up as "ann@host". The
    // caller's contact keeps the shortened id even when no entry matches.
    const int slash = contact.xmppId.Find(L'/');
    if (slash >= 0)
        contact.xmppId = contact.xmppId.Left(slash);
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        if (Cache().GetAt(static_cast<int>(i))->contact.xmppId == contact.xmppId) {
            FillContact(static_cast<int>(i), contact);
            return kOk;
        }
    }
    return -1;
}

// The window counts cache positions, not primary contacts: entries of other sources inside it are
// skipped without being replaced, so fewer than count contacts may come back.
int CContactManager::GetContacts(Utils::CArray<CContact>& contacts, int first, int count)
{
    ZH_LOCK_SCOPE(m_lock);
    // Emptied before the enabled check, so a caller that gets kDisabled holds no stale contacts.
    contacts.DeleteAll();
    if (!m_bContactsEnabled)
        return kDisabled;
    const int size = static_cast<int>(Cache().GetCount());
    const int start = first > 0 ? first : 0;
    // A count of 0 or less reads to the end. With 12 entries, first 10 and count 5, the end is
    // min(12, 15) = 12 and positions 10 and 11 are read. A start past the end gives an empty list
    // and kOk.
    const int end = count <= 0 ? size : std::min(size, start + count);
    for (int i = start; i < end; ++i) {
        if (Cache().GetAt(i)->source != m_primaryName)
            continue;
        CContact contact;
        FillContact(i, contact);
        contacts.Add(contact);
    }
    return kOk;
}

bool CContactManager::ResolveFavoriteContact(CFavoriteContact& favorite)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CStringW address = favorite.contactdata;
    // An address without a host part is taken as a plain number; one with a host is matched as a
    // handle.
    const bool byNumber = Utils::CURI(address).GetHost().IsEmpty();
    const int index =
        byNumber ? FindContactByNumber(Cache(), address) : FindContactFromHandle(Cache(), address, MatchType());
    // On a miss the favorite is left exactly as it came.
    if (index < 0)
        return false;
    const CContact& contact = Cache().GetAt(index)->contact;
    favorite.contactId = contact.id;
    favorite.firstName = contact.firstName;
    favorite.lastName = contact.lastName;
    if (!byNumber) {
        favorite.type = kNumberTypeBuddy;
        favorite.contactNumberIndex = -1;
        return true;
    }
    // If no number of the contact equals the address, type and index keep their incoming values
    // and the result is still true; of several equal numbers the last one counts.
    for (unsigned n = 0; n < contact.numberList.GetCount(); ++n) {
        const CContactNumber& number = *contact.numberList.GetAt(static_cast<int>(n));
        if (number.data == address) {
            favorite.type = number.type;
            favorite.contactNumberIndex = static_cast<int32_t>(n);
        }
    }
    return true;
}

bool CContactManager::isExchangeContact(int32_t id)
{
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindContactById(id);
    return index >= 0 && Cache().GetAt(index)->source == m_exchangeName;
}

void CContactManager::ProcessGetContactRequest(const Msg::CGetContactRequest& request)
{
    Msg::CGetContactResponse response;
    response.SetRequestInfo(&request);
    // A disabled or failed lookup answers with id -1, since FillContact then never runs.
    response.contact.id = -1;
    {
        // The inner block releases this lock before the response is sent, so the message manager
        // isn't called under it.
        ZH_LOCK_SCOPE(m_lock);
        const int index = FindContactById(request.id);
        if (!m_bContactsEnabled) {
            response.statusCode = kDisabled;
        } else if (index < 0) {
            response.statusCode = kNotFound;
        } else {
            FillContact(index, response.contact);
            response.statusCode = kOk;
        }
    }
    GetMessageManager()->SendToSender(&response);
}

void CContactManager::ProcessIdentityUpdatedEvent(const Msg::CInstantMessageIdentityUpdatedEvent& event)
{
    ZH_LOCK_SCOPE(m_lock);
    const int32_t matchType = MatchType();
    for (unsigned i = 0; i < event.identityMap.GetCount(); ++i) {
        const CInstantMessageContactIdentity& identity = *event.identityMap.GetAt(static_cast<int>(i));
        const int index = FindContactFromHandle(Cache(), identity.sipUri, matchType);
        if (index >= 0) {
            // The index came from Cache(), so the lookup and this write must stay under the one
            // lock.
            WritableCache().GetAt(index)->contact.xmppId = identity.identity;
            return;
        }
    }
}

} // namespace Contacts
