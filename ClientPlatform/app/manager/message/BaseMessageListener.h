#pragma once
// CBaseMessageListener: a component's mailbox on the bus. It holds the id the
// manager routes by, the type ids and categories it takes in broadcasts, and
// the observers it hands messages to; it also sends the component's
// requests, responses and events.
#include "core/base/Array.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/CallTracker.h"
#include "manager/message/IdSet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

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

    // The type ids and categories whose broadcasts the listener takes (never
    // its own messages, which the manager skips by sender id). A change makes
    // a new one, so a copy in hand never changes.
    struct CInterest {
        bool Takes(const Msg::CBaseMessage& message) const
        {
            return typeIds.Contains(message.typeId) || categories.Contains(message.category);
        }
        CIdSet typeIds;
        CIdSet categories;
    };
    std::shared_ptr<const CInterest> GetInterest() const;
    // Counts every change of any listener's interest in the process; a
    // manager routing from copies of them builds new copies when it moves.
    static uint64_t InterestEpoch() { return s_interestEpoch.load(); }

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
        using Observers = std::vector<IMessageListenerObserver*>;

        explicit CShared(int id) : listenerId(id) {}
        bool HasObserver(IMessageListenerObserver* observer);

        const int listenerId;
        std::atomic<bool> terminated{true};
        std::mutex observerLock;  // guards observers and list
        std::set<IMessageListenerObserver*> observers;
        std::shared_ptr<const Observers> list = std::make_shared<Observers>();  // observers in order
        // Of the last change of the observers; unique in the process, so a
        // dispatching thread knows its copy of the list is current.
        std::atomic<uint64_t> version{0};
        CCallTracker observerCalls;
    };

    // Hands the message to every observer in turn; stops when the listener
    // becomes terminated and skips observers removed meanwhile. One thread at
    // a time dispatches for a listener.
    static void DispatchToObservers(CShared& shared, const Msg::MessagePtr& message);

    bool IsTerminated() const { return m_shared->terminated.load(); }
    void SetTerminated(bool terminated) { m_shared->terminated.store(terminated); }

    const std::shared_ptr<CShared> m_shared;

private:
    // Publishes the observer set after a change, with m_shared->observerLock held.
    void PublishObservers();
    // Adds the categories to the ones taken (keep) or takes only them.
    void ChangeCategories(bool keep, const Utils::CArray<int>& categories);

    static std::atomic<uint64_t> s_interestEpoch;

    mutable std::mutex m_interestLock;  // managers read the interest while owners change it
    std::shared_ptr<const CInterest> m_interest = std::make_shared<CInterest>();
};
