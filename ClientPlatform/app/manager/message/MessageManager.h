#pragma once
// CMessageManager: the switch of the bus. It clones a message once per post
// and hands the shared clone to every interested listener (broadcast) or to
// the one listener addressed by id (direct).
#include "core/base/ZHSyncLock.h"
#include "manager/message/CallTracker.h"
#include "manager/message/IMessageManager.h"

#include <atomic>
#include <list>

class CBaseMessageListener;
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
    void RunHook(const Msg::MessagePtr& message);

    std::list<CBaseMessageListener*> m_listeners;
    std::atomic<IMessageManagerHook*> m_pHook{nullptr};
    CCallTracker m_hookCalls;
    com::qelto::sip::ZHSyncLock m_lock;
    std::atomic<unsigned> m_nNextRequestId{1};
};
