#pragma once
// Favorite::CFavoriteManager: the user's favorites, an ordered list of
// favorite records, each naming one contact number, one feature button or
// one system number (an autodial button or a busy indicator), with a label.
//
// The list is stored in the Favorites parameter as "kind_number=name"
// items: contact_<number index>=<number or handle>, feature_<location>=<
// feature name>, systemnumber_<location>=autodial or =busy-indicator. The
// manager rebuilds the list from that text, resolving every item against
// the contact cache, its copy of the feature list and the one-touch
// buttons; keeps it in step when contacts, features or buttons change;
// takes add and delete requests; writes the list back; and announces every
// change with a Msg::CFavoritesUpdatedEvent (no message carries the list:
// the application reads the parameter).
//
// Files: FavoriteManager.cpp (instance, bus side, add and delete),
// FavoriteStoredList.cpp (the rebuild from the stored text and the save),
// FavoriteUpdates.cpp (contact, feature and one-touch changes).
//
// Threads: every handler runs on "tDefaultListener" (no listener of its
// own). The lock guards the list, the feature copy and the id counter; it is
// held while the contact and one-touch managers are asked, which take their
// own locks after it. The flags are atomic.
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/FavoriteRecords.h"
#include "core/data/FeatureRecords.h"
#include "manager/message/IMessageListenerObserver.h"

#include <atomic>
#include <cstdint>

namespace Config {
class IConfigurationManager;
}
namespace Contacts {
class CContactManager;
}
namespace OneTouchDial {
class COneTouchDialManager;
}
namespace Msg {
class CAddFavoriteRequest;
class CConfigurationUpdatedEvent;
class CContactListUpdatedEvent;
class CDeleteFavoriteRequest;
class CFeatureListEvent;
class CLoginStatusEvent;
} // namespace Msg

namespace Favorite {

// What the manager asks besides the bus; each unset member is the
// process's own.
struct CFavoriteManagerPorts {
    Config::IConfigurationManager* config = nullptr;
    Contacts::CContactManager* contacts = nullptr;
    OneTouchDial::COneTouchDialManager* oneTouch = nullptr;
};

class CFavoriteManager : public IMessageListenerObserver {
public:
    static constexpr int kBadRequest = 24;

    // The process-wide manager, made on the first call.
    static CFavoriteManager& GetInstance();

    explicit CFavoriteManager(CFavoriteManagerPorts ports = {});
    ~CFavoriteManager() override;
    CFavoriteManager(const CFavoriteManager&) = delete;
    CFavoriteManager& operator=(const CFavoriteManager&) = delete;

    // Observes the default listener (categories 29, 1, 8, 11, 28, 20, 6, 2),
    // empties the list and restarts the ids at 1; true.
    bool Initialize();
    // Leaves the default listener; true.
    bool Terminate();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // Rebuilds the list from the stored text and announces it.
    void PopulateFavorites();
    // Writes the list to Favorites: only while logged in, and while the
    // feature set is unknown only when the stored list holds no feature or
    // system-number item (those could not be rebuilt yet).
    void SaveFavorites();
    // Position of the first favorite with the id; -1 when none.
    int SearchFavoriteById(int32_t id);
    void GetFavoriteIdsByContactId(int32_t contactId, Utils::CArray<int32_t>& ids);
    void GetFavoritePositionsByContactId(int32_t contactId, Utils::CArray<int32_t>& positions);
    static void SendFavoritesUpdatedEvent();

    // A copy of the list, in order.
    Utils::CArray<CFavorite> GetFavorites();

private:
    Config::IConfigurationManager& Configuration() const;
    Contacts::CContactManager& ContactManager() const;
    OneTouchDial::COneTouchDialManager& OneTouch() const;

    // FavoriteManager.cpp
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    void ProcessAddFavoriteRequest(const Msg::CAddFavoriteRequest& request);
    void ProcessDeleteFavoriteRequest(const Msg::CDeleteFavoriteRequest& request);
    void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event);
    void DeleteAllFavorites();

    // FavoriteStoredList.cpp: one stored item made a favorite; false when it
    // does not resolve.
    bool ResolveContactItem(const Utils::CStringW& number, const Utils::CStringW& name, CFavorite& favorite);
    bool ResolveFeatureItem(int32_t location, const Utils::CStringW& name, CFavorite& favorite);
    bool ResolveSystemNumberItem(int32_t location, const Utils::CStringW& name, CFavorite& favorite);
    int32_t TakeNextFavoriteId();

    // FavoriteUpdates.cpp
    void ProcessContactListUpdatedEvent(const Msg::CContactListUpdatedEvent& event);
    void ProcessFeatureListEvent(const Msg::CFeatureListEvent& event);
    void ProcessOneTouchButtonListUpdatedEvent();

    CFavoriteManagerPorts m_ports;
    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CArray<CFavorite> m_favorites;
    std::atomic<bool> m_featureSetDiscovered{false};
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_fastResponseError{false};
    std::atomic<bool> m_signalingInService{false};
    int32_t m_nextFavoriteId = -1;
    Utils::CArray<CFeature> m_features;
};

} // namespace Favorite
