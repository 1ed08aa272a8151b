// Favorite::CFavoriteManager: the instance, the bus side, add and delete.
#include "manager/favorites/FavoriteManager.h"

#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/favorites/FavoriteStoredItem.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "message/ApplicationMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalEventTypes.h"
#include "message/SignalManagerEvents.h"

namespace Favorite {

namespace {

// Only these three status values move m_signalingInService. With another status, such as 2, the
// flag keeps what the last known one set.
constexpr int32_t kSignalingUnavailable = 0;
constexpr int32_t kSignalingAcquiring = 1;
constexpr int32_t kSignalingAvailable = 4;
constexpr int32_t kUserPreferencesCategory = 13;

} // namespace

// A function-local static is built once, on the first call, even when several threads arrive
// together.
CFavoriteManager& CFavoriteManager::GetInstance()
{
    static CFavoriteManager instance;
    return instance;
}

CFavoriteManager::CFavoriteManager(CFavoriteManagerPorts ports) : m_ports(ports) {}

CFavoriteManager::~CFavoriteManager()
{
    // The manager leaves the listener before it empties the list, so the clearing is not done
    // while it is still registered as an observer.
    GetDefaultListener()->RemoveObserver(this);
    ZH_LOCK_SCOPE(m_lock);
    m_nextFavoriteId = 1;
    m_favorites.DeleteAll();
}

Config::IConfigurationManager& CFavoriteManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

Contacts::CContactManager& CFavoriteManager::ContactManager() const
{
    return m_ports.contacts ? *m_ports.contacts : *Contacts::CContactManager::GetInstance();
}

OneTouchDial::COneTouchDialManager& CFavoriteManager::OneTouch() const
{
    return m_ports.oneTouch ? *m_ports.oneTouch : OneTouchDial::COneTouchDialManager::GetInstance();
}

// Only the list and the id counter are reset here. The login, feature-set and signaling flags keep
// their values, so after a second call they still show what earlier messages set.
bool CFavoriteManager::Initialize()
{
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_FAVORITES, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_USER_SETTINGS,
                         Msg::MSG_CATEGORY_CONTACTS, Msg::MSG_CATEGORY_ONE_TOUCH_DIAL, Msg::MSG_CATEGORY_FEATURE,
                         Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_DEVICE_UI})
        categories.Add(category);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    ZH_LOCK_SCOPE(m_lock);
    m_nextFavoriteId = 1;
    m_favorites.DeleteAll();
    return true;
}

bool CFavoriteManager::Terminate()
{
    GetDefaultListener()->RemoveObserver(this);
    return true;
}

// Each case casts by typeId alone, so a type id must belong to exactly the message class named in
// its cast. Unlisted types are ignored, which matters because the observed categories can carry
// other messages.
void CFavoriteManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    switch (message->typeId) {
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        m_featureSetDiscovered = static_cast<const Msg::CFeatureSetDiscovered*>(message)->qeltoEnvironment;
        // An earlier fast response error ends here: each discovery starts afresh, and the flag
        // stays set only from a later fast response event until the next discovery.
        m_fastResponseError = false;
        // Without the feature set the list is rebuilt right away. With it, the rebuild is left to
        // the later events, since feature items resolve against m_features.
        if (!m_featureSetDiscovered)
            PopulateFavorites();
        break;
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
        m_fastResponseError = true;
        break;
    case Msg::eMSG_LOGIN_STATUS_EVENT:
        ProcessLoginStatusEvent(*static_cast<const Msg::CLoginStatusEvent*>(message));
        break;
    case Msg::eMSG_LOGOFF_REQUEST:
        // Logging off keeps the list in memory. It does stop SaveFavorites from writing and makes
        // later feature list events be ignored.
        m_loggedIn = false;
        break;
    case Msg::eMSG_FEATURE_LIST_EVENT: {
        if (!m_loggedIn)
            break;
        const auto& event = *static_cast<const Msg::CFeatureListEvent*>(message);
        // The event is handled before the rebuild, because ResolveFeatureItem and
        // ResolveSystemNumberItem look their items up in m_features.
        ProcessFeatureListEvent(event);
        if (event.serverDown || m_fastResponseError)
            PopulateFavorites();
        break;
    }
    case Msg::eMSG_SIGNALING_SERVICE_STATUS_EVENT: {
        const int32_t status = static_cast<const Msg::CSignalingServiceStatusEvent*>(message)->status;
        if (status == kSignalingUnavailable || status == kSignalingAcquiring)
            m_signalingInService = false;
        else if (status == kSignalingAvailable)
            m_signalingInService = true;
        break;
    }
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        ProcessConfigurationUpdatedEvent(*static_cast<const Msg::CConfigurationUpdatedEvent*>(message));
        break;
    case Msg::eMSG_REMOTE_DATA_DOWNLOAD_ENDED_EVENT: {
        const auto& event = *static_cast<const Msg::CRemoteDataDownloadEndedEvent*>(message);
        // Contact items resolve through the contact manager, so a successful contact download is a
        // reason to rebuild. Other download types and a nonzero status code leave the list as it
        // is.
        if (event.type == L"ContactsList" && event.statusCode == 0)
            PopulateFavorites();
        break;
    }
    case Msg::eMSG_CONTACT_LIST_UPDATED_EVENT:
        ProcessContactListUpdatedEvent(*static_cast<const Msg::CContactListUpdatedEvent*>(message));
        break;
    case Msg::eMSG_ONE_TOUCH_BUTTON_LIST_UPDATED_EVENT:
        ProcessOneTouchButtonListUpdatedEvent();
        break;
    case Msg::eMSG_ADD_FAVORITE_REQUEST:
        ProcessAddFavoriteRequest(*static_cast<const Msg::CAddFavoriteRequest*>(message));
        break;
    case Msg::eMSG_DELETE_FAVORITE_REQUEST:
        ProcessDeleteFavoriteRequest(*static_cast<const Msg::CDeleteFavoriteRequest*>(message));
        break;
    default:
        break;
    }
}

void CFavoriteManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    // A registration as anonymous does not count as a login. This handler never clears the flag
    // either; that is left to the logoff request.
    if (event.registered && Utils::CURI(event.userName).GetUser() != L"anonymous")
        m_loggedIn = true;
    ZH_LOCK_SCOPE(m_lock);
    m_nextFavoriteId = 1;
}

void CFavoriteManager::SendFavoritesUpdatedEvent()
{
    Msg::CFavoritesUpdatedEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

Utils::CArray<CFavorite> CFavoriteManager::GetFavorites()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_favorites;
}

// The lock is taken here again although ProcessDeleteFavoriteRequest already holds it, so m_lock
// must allow the same thread to enter twice. A caller that goes on to use the position should hold
// the lock around both steps, as that handler does, or the position may go stale.
int CFavoriteManager::SearchFavoriteById(int32_t id)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_favorites.GetCount(); ++i)
        if (m_favorites.GetAt(static_cast<int>(i))->id == id)
            return static_cast<int>(i);
    return -1;
}

void CFavoriteManager::GetFavoriteIdsByContactId(int32_t contactId, Utils::CArray<int32_t>& ids)
{
    ZH_LOCK_SCOPE(m_lock);
    ids.DeleteAll();
    for (unsigned i = 0; i < m_favorites.GetCount(); ++i) {
        const CFavorite& favorite = *m_favorites.GetAt(static_cast<int>(i));
        if (favorite.contact.IsSet() && favorite.contact.Get().contactId == contactId)
            ids.Add(favorite.id);
    }
}

// The positions count from 0 and come in rising order. They hold only until the list changes:
// after removing position 1, the favorite found at 3 sits at 2.
void CFavoriteManager::GetFavoritePositionsByContactId(int32_t contactId, Utils::CArray<int32_t>& positions)
{
    ZH_LOCK_SCOPE(m_lock);
    positions.DeleteAll();
    for (unsigned i = 0; i < m_favorites.GetCount(); ++i) {
        const CFavorite& favorite = *m_favorites.GetAt(static_cast<int>(i));
        if (favorite.contact.IsSet() && favorite.contact.Get().contactId == contactId)
            positions.Add(static_cast<int32_t>(i));
    }
}

// The sender gets its answer before the list changes, so a good status means the request was
// accepted, not that the favorite was saved. An add at a taken position replaces the favorite
// there and does not push the rest down.
void CFavoriteManager::ProcessAddFavoriteRequest(const Msg::CAddFavoriteRequest& request)
{
    ZH_LOCK_SCOPE(m_lock);
    Msg::CAddFavoriteResponse response;
    response.SetRequestInfo(&request);
    const CFavorite& favorite = request.data;
    // A favorite whose stored item would not read back is refused at once.
    if (!IsStorable(favorite)) {
        response.statusCode = kBadRequest;
        GetMessageManager()->SendToSender(&response);
        return;
    }
    GetMessageManager()->SendToSender(&response);
    // A favorite with no contact, feature or system number changes nothing, but the update is
    // still announced.
    if (!favorite.contact.IsSet() && !favorite.feature.IsSet() && !favorite.systemNumber.IsSet()) {
        SendFavoritesUpdatedEvent();
        return;
    }
    const int index = request.position - 1; // positions of an add count from 1
    if (index < 0)
        return;
    // With three favorites, position 2 gives index 1 and replaces the second one. Positions 4 and
    // 9 both lie past the end and simply append, so the list never gets gaps.
    if (index >= static_cast<int>(m_favorites.GetCount()))
        m_favorites.Add(favorite);
    else
        *m_favorites.GetAt(index) = favorite;
    // The save comes before the announcement, because the application reads the parameter when it
    // gets the event.
    SaveFavorites();
    SendFavoritesUpdatedEvent();
}

// A position of 0 or more wins and the id is then not looked at. With position -1 and id 7 the
// first favorite with id 7 goes; with both negative, or no match, the request ends silently.
void CFavoriteManager::ProcessDeleteFavoriteRequest(const Msg::CDeleteFavoriteRequest& request)
{
    ZH_LOCK_SCOPE(m_lock);
    int index = request.position; // positions of a delete count from 0
    if (index < 0) {
        if (request.id < 0)
            return;
        index = SearchFavoriteById(request.id);
        if (index < 0)
            return;
    }
    if (index >= static_cast<int>(m_favorites.GetCount()))
        return;
    m_favorites.RemoveAt(index);
    // The removal itself does not depend on this flag. It decides only whether the application is
    // told.
    if (request.updateRequested)
        SendFavoritesUpdatedEvent();
    // Out of service, the favorite leaves the list in memory while the stored text keeps it, so a
    // rebuild from that text can bring it back.
    if (m_signalingInService)
        SaveFavorites();
}

// Reacts only when the parameter has become empty, which clears the list. A new text that is not
// empty does not cause a rebuild here.
void CFavoriteManager::ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event)
{
    if (event.configCategory != kUserPreferencesCategory || event.param != Config::Param::Favorites)
        return;
    ZH_LOCK_SCOPE(m_lock);
    // The default is an empty string, so a parameter without a value counts as emptied too.
    if (!Configuration().GetStringValue(Config::Param::Favorites, Utils::CStringW()).IsEmpty())
        return;
    DeleteAllFavorites();
    SendFavoritesUpdatedEvent();
    if (m_signalingInService)
        SaveFavorites();
}

// Takes no lock itself, so the caller must hold it. Going from the last index down keeps the
// remaining indexes valid after each removal.
void CFavoriteManager::DeleteAllFavorites()
{
    for (int i = static_cast<int>(m_favorites.GetCount()) - 1; i >= 0; --i)
        m_favorites.RemoveAt(i);
}

} // namespace Favorite
