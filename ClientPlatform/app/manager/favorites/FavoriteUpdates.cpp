// Favorite::CFavoriteManager: the list kept in step with the contacts, the
// feature list and the one-touch buttons.
#include "manager/contact/ContactManager.h"
#include "manager/favorites/FavoriteManager.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/FeatureAgentMessages.h"

namespace Favorite {

namespace {

// Three handlers bring the held favorites up to date, matching them by contact id, by feature name
// and location, or by button id. Contact changes can drop favorites and end in one event and one
// save; a changed button ends in an event alone; a feature list rewrites labels and indicator
// states with neither. The handlers change m_favorites under m_lock, and the feature handler first
// updates m_features, the copy a later rebuild of the list draws on.
constexpr int32_t kPrimaryContactList = 0;

bool HasAttributeValue(const CFeature& feature, const wchar_t* name, const Utils::CStringW& value)
{
    for (unsigned i = 0; i < feature.attributeList.GetCount(); ++i) {
        const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(i));
        if (attribute.name == name && attribute.value.Get() == value)
            return true;
    }
    return false;
}

// The contact's change applied to a favorite of it; false when the favorite
// no longer has a number to dial.
bool FollowContact(const CContact& contact, int32_t contactId, CFavoriteContact& favorite)
{
    const int32_t index = favorite.contactNumberIndex;
    // Index -1 marks a favorite of the contact's handle rather than of a numbered entry; it lasts
    // while the contact is a buddy, whatever numbers the contact has.
    if (index == -1 && !contact.isBuddy)
        return false;
    // With three numbers cut to two, index 2 fails here (2 >= 2). Both checks precede the first
    // write, so a false return leaves the favorite untouched.
    if (index != -1 && (index < 0 || index >= static_cast<int32_t>(contact.numberList.GetCount())))
        return false;
    if (index == -1) {
        favorite.contactdata = contact.URI;
    } else {
        const CContactNumber& number = *contact.numberList.GetAt(index);
        // The favorite follows the slot, not the digits: when entry 1 changes from 200 to 201, it
        // dials 201.
        favorite.contactdata = number.data;
        favorite.type = number.type;
        favorite.contactId = contactId;
    }
    favorite.firstName = contact.firstName;
    favorite.lastName = contact.lastName;
    favorite.isBuddy = contact.isBuddy;
    return true;
}

} // namespace

void CFavoriteManager::ProcessContactListUpdatedEvent(const Msg::CContactListUpdatedEvent& event)
{
    // The lookups below take a contact id without its source, so an id from another list could hit
    // a favorite of this one.
    if (event.contactSource != kPrimaryContactList)
        return;
    ZH_LOCK_SCOPE(m_lock);
    bool changed = false;
    for (unsigned d = 0; d < event.deletedContacts.GetCount(); ++d) {
        Utils::CArray<int32_t> positions;
        GetFavoritePositionsByContactId(*event.deletedContacts.GetAt(static_cast<int>(d)), positions);
        changed = changed || positions.GetCount() > 0;
        // Highest position first, so a removal does not shift those still to come; this needs the
        // positions in ascending order.
        for (int p = static_cast<int>(positions.GetCount()) - 1; p >= 0; --p)
            m_favorites.RemoveAt(*positions.GetAt(p));
    }
    for (unsigned u = 0; u < event.updatedContacts.GetCount(); ++u) {
        const int32_t contactId = *event.updatedContacts.GetAt(static_cast<int>(u));
        // Ids rather than positions, because a removal in the loop below moves the favorites
        // behind it.
        Utils::CArray<int32_t> ids;
        GetFavoriteIdsByContactId(contactId, ids);
        CContact contact;
        contact.id = contactId;
        if (ContactManager().GetContact(contact) != 0 || ids.GetCount() == 0)
            continue;
        // Set without comparing fields: an update of a contact that has favorites is announced and
        // saved even if the copied values are equal.
        changed = true;
        for (unsigned i = 0; i < ids.GetCount(); ++i) {
            const int position = SearchFavoriteById(*ids.GetAt(static_cast<int>(i)));
            if (position < 0)
                continue;
            if (!FollowContact(contact, contactId, m_favorites.GetAt(position)->contact.Value()))
                m_favorites.RemoveAt(position);
        }
    }
    if (!changed)
        return;
    SendFavoritesUpdatedEvent();
    SaveFavorites();
}

void CFavoriteManager::ProcessFeatureListEvent(const Msg::CFeatureListEvent& event)
{
    const Utils::CArray<CFeature>& features = event.list.feature;
    // An empty list ends here even when its state is full, so m_features stays as it was and
    // GetAt(0) below has an element.
    if (features.GetCount() == 0)
        return;
    ZH_LOCK_SCOPE(m_lock);
    if (event.list.state == L"partial") {
        const CFeature& changed = *features.GetAt(0);
        for (unsigned i = 0; i < m_features.GetCount(); ++i) {
            const CFeature& held = *m_features.GetAt(static_cast<int>(i));
            if (held.fnu == changed.fnu && held.location.Get() == changed.location.Get()) {
                // The new version goes to the end of m_features; the break is needed because held
                // refers to the removed element.
                m_features.RemoveAt(static_cast<int>(i));
                break;
            }
        }
        m_features.Add(changed);
    } else if (event.list.state == L"full") {
        m_features = features;
    }
    for (unsigned f = 0; f < m_favorites.GetCount(); ++f) {
        CFavorite& favorite = *m_favorites.GetAt(static_cast<int>(f));
        if (favorite.contact.IsSet())
            continue;
        const bool busyIndicator = favorite.systemNumber.IsSet() && favorite.systemNumber.Get().busyIndicator.IsSet();
        for (unsigned i = 0; i < features.GetCount(); ++i) {
            const CFeature& feature = *features.GetAt(static_cast<int>(i));
            if (favorite.feature.IsSet()) {
                if (feature.location.Get() == favorite.feature.Get().location &&
                    feature.fnu == favorite.feature.Get().fnu)
                    favorite.label = feature.label;
            } else if (busyIndicator) {
                // Location alone is not enough: the destination attribute must also equal the
                // watched extension, or label and state stay as they are.
                CBusyIndicator& indicator = favorite.systemNumber.Value().busyIndicator.Value();
                if (feature.fnu == L"busy-indicator" && feature.location.Get() == indicator.buttonLocation &&
                    HasAttributeValue(feature, L"qelto-zq-destination", indicator.extension)) {
                    favorite.label = feature.label;
                    indicator.state = feature.state;
                }
            }
        }
    }
}

void CFavoriteManager::ProcessOneTouchButtonListUpdatedEvent()
{
    ZH_LOCK_SCOPE(m_lock);
    bool changed = false;
    for (unsigned i = 0; i < m_favorites.GetCount(); ++i) {
        CFavorite& favorite = *m_favorites.GetAt(static_cast<int>(i));
        if (!favorite.systemNumber.IsSet() || !favorite.systemNumber.Get().oneTouchButton.IsSet())
            continue;
        COneTouchButton& stored = favorite.systemNumber.Value().oneTouchButton.Value();
        COneTouchButton current;
        current.buttonId = stored.buttonId;
        if (OneTouch().GetOneTouchButton(current) == OneTouchDial::COneTouchDialManager::kOk && current != stored) {
            stored = current;
            changed = true;
        }
    }
    // No save here, as the stored text names a button by location and kind
    // (systemnumber_5=autodial), not by its address.
    if (changed)
        SendFavoritesUpdatedEvent();
}

} // namespace Favorite
