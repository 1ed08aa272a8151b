#pragma once
// CMessageManager: the switch of the bus. It clones a message once per post
// and hands the shared clone to every interested listener (broadcast) or to
// the one listener addressed by id (direct).
//
// Posts route from an immutable snapshot of the registrations, each with the
// listener's interest as bitmaps; the snapshot is built again after a
// registration changes or any listener's interest does. Posts hand messages
// on under the manager's lock, so every listener sees posts in one order and
// none is handed a message once its removal has returned.
#include "core/base/ZHSyncLock.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/CallTracker.h"
#include "manager/message/IMessageManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IMessageManagerHook;

class CMessageManager : public IMessageManager {
public:
    CMessageManager() = default;
    CMessageManager(const CMessageManager&) = delete;
    CMessageManager& operator=(const CMessageManager&) = delete;

    bool PutMessage(const Msg::MessagePtr& message, int destination) override;
    bool SendMessage(const Msg::CBaseMessage* message, int destination) override;
    bool SendToSender(const Msg::CBaseMessage* message) override;

    // Appends the listener to the routing list; a second call registers it twice.
    void AddMessageListener(CBaseMessageListener* listener);
    // Removes the listener's first registration; unknown listeners are ignored.
    void RemoveMessageListener(CBaseMessageListener* listener);
    // Removes every registration of the listener with this id.
    void UnregisterListener(int listenerId);

    // After either returns, the hook that was set is not called again and no
    // call of it runs on another thread, so the caller may destroy it.
    void SetMessageManagerHook(IMessageManagerHook* hook);
    void ResetMessageManagerHook();

    // The next request number: 1, 2, 3, ... safe from any thread; never 0.
    unsigned NextRequestId();

private:
    struct CRoute {
        CBaseMessageListener* listener;
        int listenerId;
        std::shared_ptr<const CBaseMessageListener::CInterest> interest;
    };
    using Routes = std::vector<CRoute>;

    void RunHook(const Msg::MessagePtr& message);
    void Route(const Msg::MessagePtr& message, int destination);
    // The current snapshot, built first when it is out of date; with m_lock held.
    const Routes& CurrentRoutes();
    // Drops the snapshot after a change; with m_lock held.
    void DropRoutes();

    com::qelto::sip::ZHSyncLock m_lock;  // guards the members below
    std::vector<CBaseMessageListener*> m_listeners;  // in registration order
    std::unique_ptr<const Routes> m_routes;          // null when out of date
    uint64_t m_routesEpoch = 0;                      // interest epoch m_routes was built at
    // A listener's Post may change the registrations on the posting thread
    // (the lock is re-entrant): snapshots dropped while posts walk them are
    // kept until the outermost walk ends.
    int m_walks = 0;
    std::vector<std::unique_ptr<const Routes>> m_retired;

    std::atomic<IMessageManagerHook*> m_pHook{nullptr};
    CCallTracker m_hookCalls;
    std::atomic<unsigned> m_nNextRequestId{1};
};
