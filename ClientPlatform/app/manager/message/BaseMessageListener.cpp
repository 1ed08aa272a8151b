/*
 * Keeps a listener's observers and interests, hands messages to the observers and sends on the
 * listener's behalf. Interests and observer lists are replaced by new copies instead of being
 * edited, so readers can go on using the one they hold. A version number tells a dispatching
 * thread that its list is out of date, and the call tracker lets a removal wait for calls in
 * progress. Sending fills in missing ids and passes the message to the message manager.
 */
#include "manager/message/BaseMessageListener.h"

#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageListenerObserver.h"

#include <vector>

namespace {

// Listener ids count from 1 across every listener of the process and are
// never given twice; 0 means "no sender".
int NextListenerId()
{
    static std::atomic<int> nextId{1};
    return nextId.fetch_add(1);
}

uintptr_t Key(IMessageListenerObserver* observer)
{
    return reinterpret_cast<uintptr_t>(observer);
}

} // namespace

std::atomic<uint64_t> CBaseMessageListener::s_interestEpoch{0};

CBaseMessageListener::CBaseMessageListener()
    : m_shared(std::make_shared<CShared>(NextListenerId()))
{
}

CBaseMessageListener::~CBaseMessageListener() = default;

std::shared_ptr<const CBaseMessageListener::CInterest> CBaseMessageListener::GetInterest() const
{
    std::lock_guard<std::mutex> lock(m_interestLock);
    return m_interest;
}

void CBaseMessageListener::ChangeCategories(bool keep, const Utils::CArray<int>& categories)
{
    {
        std::lock_guard<std::mutex> lock(m_interestLock);
        // Works on a copy, since managers may still be reading the old object outside the lock.
        auto interest = std::make_shared<CInterest>(*m_interest);
        if (!keep)
            interest->categories = CIdSet();
        for (unsigned i = 0; i < categories.GetCount(); ++i)
            interest->categories.Insert(*categories.GetAt(static_cast<int>(i)));
        m_interest = std::move(interest);
    }
    // After the change: a manager that sees the new epoch reads the new interest.
    ++s_interestEpoch;
}

// The counter is shared by all listeners: if one change gets version 5, the next gets 6 even on
// another listener. The version is stored after the list, under the same lock a dispatcher takes
// to fetch both.
void CBaseMessageListener::PublishObservers()
{
    static std::atomic<uint64_t> lastVersion{0};
    m_shared->list = std::make_shared<CShared::Observers>(m_shared->observers.begin(),
                                                          m_shared->observers.end());
    m_shared->version.store(++lastVersion);
}

void CBaseMessageListener::AddObserver(IMessageListenerObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_shared->observerLock);
    // Adding the same observer twice changes nothing and publishes no new version.
    if (m_shared->observers.insert(observer).second)
        PublishObservers();
}

void CBaseMessageListener::RemoveObserver(IMessageListenerObserver* observer)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->observerLock);
        if (m_shared->observers.erase(observer) == 0)
            return;
        PublishObservers();
    }
    // Must run after observerLock is released. A dispatcher that has begun a call may need that
    // lock in HasObserver before it can end the call, and waiting with the lock held would block
    // both threads.
    m_shared->observerCalls.WaitIdle(Key(observer));
}

void CBaseMessageListener::AddObserverWithCategories(IMessageListenerObserver* observer,
                                                     const Utils::CArray<int>& categories)
{
    // The observer goes in first, so a broadcast taken because of the new categories already finds
    // it.
    AddObserver(observer);
    ChangeCategories(true, categories);
}

void CBaseMessageListener::SetCategories(const Utils::CArray<int>& categories)
{
    ChangeCategories(false, categories);
}

bool CBaseMessageListener::SendMessage(const Msg::CBaseMessage* message)
{
    if (!message)
        return false;
    return GetMessageManager()->SendMessage(message, 0);
}

bool CBaseMessageListener::SendRequest(Msg::CBaseRequest* request)
{
    if (!request)
        return false;
    CCoreMsgManager* manager = GetMessageManager();
    // The ids are written into the caller's own object, so the caller can read requestId
    // afterwards to match the response.
    if (request->senderId == 0)
        request->senderId = m_shared->listenerId;
    if (request->requestId == 0)
        request->requestId = manager->NextRequestId();
    return manager->SendMessage(request, 0);
}

bool CBaseMessageListener::SendResponse(const Msg::CBaseRequest* request,
                                        Msg::CBaseResponse* response)
{
    if (!request || !response)
        return false;
    // Has to come before sending, because the response is routed by the sender id copied here.
    response->SetRequestInfo(request);
    return GetMessageManager()->SendToSender(response);
}

bool CBaseMessageListener::CShared::HasObserver(IMessageListenerObserver* observer)
{
    std::lock_guard<std::mutex> lock(observerLock);
    return observers.count(observer) != 0;
}

void CBaseMessageListener::DispatchToObservers(CShared& shared, const Msg::MessagePtr& message)
{
    // The thread's copy of the observer list, taken again only after a change.
    thread_local struct {
        const CShared* owner = nullptr;
        uint64_t version = 0;
        std::shared_ptr<const CShared::Observers> list;
        int depth = 0;  // dispatches running on the thread
    } copy;
    // An observer call may dispatch for another listener on this thread: that
    // nested dispatch takes a list of its own and leaves the copy alone.
    std::shared_ptr<const CShared::Observers> nested;
    uint64_t version = 0;
    if (copy.depth > 0) {
        std::lock_guard<std::mutex> lock(shared.observerLock);
        version = shared.version.load();
        nested = shared.list;
    } else {
        // The owner is compared too, because one thread may dispatch for several listeners in
        // turn.
        if (copy.owner != &shared || copy.version != shared.version.load()) {
            std::lock_guard<std::mutex> lock(shared.observerLock);
            copy.owner = &shared;
            copy.version = shared.version.load();
            copy.list = shared.list;
        }
        version = copy.version;
    }
    const CShared::Observers& list = nested ? *nested : *copy.list;
    // Marks the copy as in use: a nested dispatch sees a depth above 0 and does not replace the
    // list this loop is walking.
    ++copy.depth;
    for (IMessageListenerObserver* observer : list) {
        if (shared.terminated.load())
            break;
        // Begin must come before the version check. In the other order a removal could fall
        // between the two, find no call to wait for and return just before the observer is called.
        shared.observerCalls.Begin(Key(observer));
        // A removal changes the version before it waits for calls, so an
        // unchanged version after Begin means the observer is still there.
        if (shared.version.load() != version && !shared.HasObserver(observer)) {
            shared.observerCalls.End(Key(observer));
            continue;
        }
        // Each observer gets the message twice, as a shared pointer and as a plain pointer, within
        // one tracked call.
        observer->OnMessageReceived(message);
        observer->OnMessageReceived(message.get());
        shared.observerCalls.End(Key(observer));
    }
    --copy.depth;
}
