#pragma once
// CBaseMessageListener: a component's mailbox on the bus. It holds the id the
// manager routes by, the type ids and categories it takes in broadcasts, and
// the observers it hands messages to; it also sends the component's
// requests, responses and events.
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/CallTracker.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace Msg {
class CBaseRequest;
class CBaseResponse;
}
class IMessageListenerObserver;

class CBaseMessageListener {
public:
    CBaseMessageListener();
    virtual ~CBaseMessageListener();
    CBaseMessageListener(const CBaseMessageListener&) = delete;
    CBaseMessageListener& operator=(const CBaseMessageListener&) = delete;

    // Queues a message for this listener; called by the manager.
    virtual void Post(const Msg::MessagePtr& message) = 0;

    int GetListenerId() const { return m_shared->listenerId; }

    // Whether a broadcast reaches this listener: never its own messages, else
    // when the type id or the category is one it takes.
    bool IsInterested(const Msg::MessagePtr& message) const;

    void AddObserver(IMessageListenerObserver* observer);
    // After it returns, the observer is not called again and no call of it
    // runs on another thread, so the caller may destroy it. It waits for a
    // call in progress: the caller must not hold a lock that the observer takes.
    void RemoveObserver(IMessageListenerObserver* observer);
    void AddObserverWithCategories(IMessageListenerObserver* observer,
                                   const Utils::CArray<int>& categories);
    void SetCategories(const Utils::CArray<int>& categories);

    // Broadcasts a clone; senderId is left as the caller set it.
    bool SendMessage(const Msg::CBaseMessage* message);
    // Stamps this listener as sender and a request number where they are 0,
    // then broadcasts a clone.
    bool SendRequest(Msg::CBaseRequest* request);
    // Answers the request: to its sender, or to every interested listener
    // when the request had no sender.
    bool SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response);

protected:
    // What the listener's thread touches. The thread holds it by shared
    // ownership, so a thread still finishing an observer call after its owner
    // stopped waiting never uses freed memory.
    struct CShared {
        explicit CShared(int id) : listenerId(id) {}
        const int listenerId;
        std::atomic<bool> terminated{true};
        com::qelto::sip::ZHSyncLock observerLock;
        std::set<IMessageListenerObserver*> observers;
        CCallTracker observerCalls;
    };

    // Hands the message to every observer in turn; stops when the listener
    // becomes terminated and skips observers removed meanwhile.
    static void DispatchToObservers(CShared& shared, const Msg::MessagePtr& message);

    bool IsTerminated() const { return m_shared->terminated.load(); }
    void SetTerminated(bool terminated) { m_shared->terminated.store(terminated); }

    const std::shared_ptr<CShared> m_shared;

private:
    mutable std::mutex m_setsLock;  // routing reads the sets while owners change them
    std::set<int> m_typeIds;
    std::set<int> m_categories;
};
