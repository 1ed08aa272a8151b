// Favorite::CFavoriteManager: the list rebuilt from the Favorites parameter
// and written back to it.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/NameValueList.h"
#include "manager/contact/ContactManager.h"
#include "manager/favorites/FavoriteManager.h"
#include "manager/favorites/FavoriteStoredItem.h"
#include "manager/onetouchdial/OneTouchDialManager.h"

namespace Favorite {

namespace {

constexpr int kFavoriteLog = Utils::LOG_CAT_CONFIG;
// These words are part of the stored text. Changing one would make PopulateFavorites drop items
// already saved under the old word.
constexpr wchar_t kContactKind[] = L"contact";
constexpr wchar_t kFeatureKind[] = L"feature";
constexpr wchar_t kSystemNumberKind[] = L"systemnumber";
constexpr wchar_t kAutodial[] = L"autodial";
constexpr wchar_t kBusyIndicator[] = L"busy-indicator";
constexpr wchar_t kDestination[] = L"qelto-zq-destination";

// Features that can sit at several button locations: a favorite of one of
// them names the location it means.
bool IsMultiLocationFeature(const Utils::CStringW& name)
{
    // The comparison is exact. A name outside this list is matched by name alone in
    // ResolveFeatureItem, whatever its location.
    for (const wchar_t* listed :
         {L"sac", L"call-forwarding-all", L"call-forwarding-busy-no-answer", L"team", L"enhanced-call-forwarding",
          L"pub", L"auto-intercom", L"dial-intercom", L"aut-msg-wt"})
        if (name == listed)
            return true;
    return false;
}

// Key(kContactKind, 2) gives contact_2. PopulateFavorites splits at the first underscore, so a
// kind must not contain one.
Utils::CStringW Key(const wchar_t* kind, int32_t number)
{
    return Utils::CStringW(kind) + L"_" + Utils::CStringW(number);
}

// The value of the feature's first attribute of that name; empty when none.
Utils::CStringW AttributeValue(const CFeature& feature, const wchar_t* name)
{
    // The search ends at the first attribute with the name, even when its value is empty and a
    // later one has a value.
    for (unsigned i = 0; i < feature.attributeList.GetCount(); ++i) {
        const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(i));
        if (attribute.name == name)
            return attribute.value.Get();
    }
    return Utils::CStringW();
}

} // namespace

// The order of the tests decides when several parts are set: contact before feature before system
// number, and autodial before busy indicator. A system number with neither a button nor an
// indicator has no item.
bool StoredItem(const CFavorite& favorite, Config::CResourceInfo& item)
{
    if (favorite.contact.IsSet()) {
        // The braces fill location first and name second, so the number goes to location and the
        // key to name.
        item = {favorite.contact.Get().contactdata, Key(kContactKind, favorite.contact.Get().contactNumberIndex)};
    } else if (favorite.feature.IsSet()) {
        item = {favorite.feature.Get().fnu, Key(kFeatureKind, favorite.feature.Get().location)};
    } else if (favorite.systemNumber.IsSet() && favorite.systemNumber.Get().oneTouchButton.IsSet()) {
        item = {kAutodial, Key(kSystemNumberKind, favorite.systemNumber.Get().oneTouchButton.Get().buttonLocation)};
    } else if (favorite.systemNumber.IsSet() && favorite.systemNumber.Get().busyIndicator.IsSet()) {
        item = {kBusyIndicator, Key(kSystemNumberKind, favorite.systemNumber.Get().busyIndicator.Get().buttonLocation)};
    } else {
        return false;
    }
    return true;
}

// A favorite without an item passes, since there is no text that could be misread.
// ProcessAddFavoriteRequest therefore has its own test for one with no parts.
bool IsStorable(const CFavorite& favorite)
{
    Config::CResourceInfo item;
    return !StoredItem(favorite, item) ||
           (Config::IsNameValueListText(item.name) && Config::IsNameValueListText(item.location));
}

// Hands out the current value and then raises it, so the first id after a reset is 1.
// PopulateFavorites already holds the lock on this path.
int32_t CFavoriteManager::TakeNextFavoriteId()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_nextFavoriteId++;
}

// Builds the list anew in stored order. An item that does not resolve is left out of the list, but
// the stored text is not touched here, so a later rebuild can still find it. The id counter is not
// reset, so the favorites get new ids on each rebuild and an id should not be kept across one.
void CFavoriteManager::PopulateFavorites()
{
    Utils::CArray<Config::CResourceInfo> items;
    Config::ReadNameValueList(Configuration(), Config::Param::Favorites, items, kFavoriteLog);
    ZH_LOCK_SCOPE(m_lock);
    m_favorites.DeleteAll();
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        const Config::CResourceInfo& item = *items.GetAt(static_cast<int>(i));
        const int underscore = item.name.Find(L'_');
        // contact_2=5551234 gives the kind contact, the number 2 and the location 5551234. Without
        // an underscore the whole key is the kind: a contact item is still tried, while feature
        // and systemnumber items need a number and are dropped.
        const Utils::CStringW kind = underscore < 0 ? item.name : item.name.Left(underscore);
        const Utils::CStringW number = underscore < 0 ? Utils::CStringW() : item.name.Mid(underscore + 1);
        CFavorite favorite;
        bool resolved = false;
        if (kind == kContactKind)
            resolved = ResolveContactItem(number, item.location, favorite);
        else if (kind == kFeatureKind && !number.IsEmpty())
            resolved = ResolveFeatureItem(number.ToInt(), item.location, favorite);
        else if (kind == kSystemNumberKind && !number.IsEmpty())
            resolved = ResolveSystemNumberItem(number.ToInt(), item.location, favorite);
        if (resolved)
            m_favorites.Add(favorite);
    }
    SendFavoritesUpdatedEvent();
}

bool CFavoriteManager::ResolveContactItem(const Utils::CStringW& number, const Utils::CStringW& name,
                                          CFavorite& favorite)
{
    // The id is taken before the contact is looked up, so an item that fails uses one up and
    // leaves a gap. The other two kinds take theirs only on success.
    favorite.id = TakeNextFavoriteId();
    // A reference into the favorite, so whatever is written to the contact from here on lands in
    // the favorite itself.
    CFavoriteContact& contact = favorite.contact.Value();
    favorite.contact.SetPresent();
    contact.contactNumberIndex = number.ToInt();
    contact.contactdata = name;
    return ContactManager().ResolveFavoriteContact(contact);
}

bool CFavoriteManager::ResolveFeatureItem(int32_t location, const Utils::CStringW& name, CFavorite& favorite)
{
    const bool multiLocation = IsMultiLocationFeature(name);
    for (unsigned i = 0; i < m_features.GetCount(); ++i) {
        const CFeature& feature = *m_features.GetAt(static_cast<int>(i));
        // For a multi-location feature both name and location must match: feature_3=team finds
        // only the team button at 3. For the others the first feature with the name is enough.
        if (feature.fnu != name || (multiLocation && feature.location.Get() != location))
            continue;
        CFavoriteFeature& part = favorite.feature.Value();
        part.fnu = name;
        // The location comes from the stored item, not from the feature found, so saving writes
        // the same key again.
        part.location = location;
        if (multiLocation) {
            // What tells one button from another depends on the feature: the intercoms take over
            // all attributes, pub only its type, and the rest the address.
            if (name == L"auto-intercom" || name == L"dial-intercom") {
                for (unsigned a = 0; a < feature.attributeList.GetCount(); ++a) {
                    const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(a));
                    CFavoriteAttribute copy;
                    copy.name = attribute.name;
                    copy.value = attribute.value;
                    part.attributeList.Add(copy);
                }
            } else if (name == L"pub") {
                CFavoriteAttribute pubType;
                pubType.name = L"pubtype";
                pubType.value.Set(feature.pubType.Get());
                part.attributeList.Add(pubType);
            } else {
                part.address = feature.address;
            }
            // Only multi-location features get their label here; for the others the label is left
            // as it was.
            favorite.label = feature.label;
        }
        favorite.id = TakeNextFavoriteId();
        favorite.feature.SetPresent();
        return true;
    }
    return false;
}

// The system number is marked present only at the end, after the button or indicator has been
// found. A busy indicator also needs the feature set to be discovered, because it is looked up
// among the features; an autodial button does not.
bool CFavoriteManager::ResolveSystemNumberItem(int32_t location, const Utils::CStringW& name, CFavorite& favorite)
{
    CFavoriteSystemNumber& part = favorite.systemNumber.Value();
    if (name == kAutodial) {
        COneTouchButton button;
        button.buttonLocation = location;
        // The button serves as both query and result: it goes in with only its location set and is
        // then stored in the favorite.
        if (OneTouch().GetOneTouchButtonByLocation(button) != OneTouchDial::COneTouchDialManager::kOk)
            return false;
        part.oneTouchButton.Set(button);
    } else if (name == kBusyIndicator && m_featureSetDiscovered) {
        const CFeature* found = nullptr;
        // The search stops at the first feature at the location. If that one is not a busy
        // indicator, or has no destination, the item fails and no further feature at the same
        // location is tried.
        for (unsigned i = 0; i < m_features.GetCount() && !found; ++i)
            if (m_features.GetAt(static_cast<int>(i))->location.Get() == location)
                found = m_features.GetAt(static_cast<int>(i));
        if (!found || found->fnu != kBusyIndicator || AttributeValue(*found, kDestination).IsEmpty())
            return false;
        CBusyIndicator indicator;
        indicator.buttonLocation = location;
        indicator.extension = AttributeValue(*found, kDestination);
        indicator.state = found->state;
        part.busyIndicator.Set(indicator);
        favorite.label = found->label;
    } else {
        return false;
    }
    favorite.id = TakeNextFavoriteId();
    favorite.systemNumber.SetPresent();
    return true;
}

// Writes the whole list in its present order, which is the order the next rebuild gives back.
void CFavoriteManager::SaveFavorites()
{
    Config::IConfigurationManager& config = Configuration();
    ZH_LOCK_SCOPE(m_lock);
    if (!m_featureSetDiscovered) {
        Utils::CArray<Config::CResourceInfo> stored;
        Config::ReadNameValueList(config, Config::Param::Favorites, stored, kFavoriteLog);
        for (unsigned i = 0; i < stored.GetCount(); ++i) {
            const Utils::CStringW& key = stored.GetAt(static_cast<int>(i))->name;
            // The text is left alone here because the list may lack such items: with
            // feature_3=team stored but not resolved, writing the list would erase it. The change
            // then lives only in memory.
            if (key.Contains(kSystemNumberKind) || key.Contains(kFeatureKind))
                return;
        }
    }
    Utils::CArray<Config::CResourceInfo> items;
    for (unsigned i = 0; i < m_favorites.GetCount(); ++i) {
        const CFavorite& favorite = *m_favorites.GetAt(static_cast<int>(i));
        Config::CResourceInfo item;
        if (!StoredItem(favorite, item))
            continue;
        // An add request with such a text is refused earlier, so this catches favorites that
        // reached the list another way. Only the one favorite is skipped and the rest are still
        // written.
        if (!IsStorable(favorite)) {
            Utils::Log()->LogWarning(kFavoriteLog,
                                     L"CFavoriteManager::SaveFavorites: favorite %d (%ls) holds \",\" or \"=\" and is "
                                     L"not stored.\n",
                                     favorite.id, item.name.GetString());
            continue;
        }
        items.Add(item);
    }
    // The login is tested last, so the warnings above appear even when nothing is written. An
    // empty list is written too, which is how deleting the last favorite reaches the parameter.
    if (m_loggedIn)
        config.SetResourceList(Config::Param::Favorites, items);
}

} // namespace Favorite
