#include "sipua/events/EventManager.h"

#include "sipua/events/EventQueue.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/events/TokenScope.h"

#include "sipua/support/Buffer.h"
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Utils::Log;

// How many passes of the timer make a second.
constexpr int64_t kPassesPerSecond = 2;

} // namespace

// The queues that asked for one event type, newest first.
struct CEventManager::SBin {
    explicit SBin(int32_t type) : eventType(type) {}
    const int32_t eventType;
    ZHSIP::CLinkedList queues;
};

struct CEventManager::STimedEvent {
    ZHSIP::CStr name;
    int32_t eventType = 0;
    ZHSIP::CBuffer payload;
    // Passes left before the event is due.
    int64_t countdown = 0;
    int32_t eventId = 0;
};

CEventManager::CEventManager(uint32_t passMs) : m_passMs(passMs)
{
    ZHSIP::RegisterModule(ZHSIP::kEventManagerTexts);
}

CEventManager::~CEventManager()
{
    Release();
}

uint32_t CEventManager::Init()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CEventManager::Init().\n");
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::Shutdown()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CEventManager::Shutdown: This version of Shutdown() is obsolete!!\n");
    return ZHSIP::kGeneralFailureCode;
}

uint32_t CEventManager::Init(int32_t user)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CEventManager::Init\n");
    if (!ZHSIP::CUserMask::IsValidUser(user)) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CEventManager::Init: invalid user %d\n", user);
        return ZHSIP::kGeneralFailureCode;
    }
    if (m_passMs > 0 && !m_timerStarted.exchange(true))
        m_timerThread.Start(L"tEventManagerTimerTask", &CEventManager::TimerThread, this, 0, 0);
    m_users.Add(user);
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::Shutdown(int32_t user)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CEventManager::Shutdown(%d).\n", user);
    if (!ZHSIP::CUserMask::IsValidUser(user)) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CEventManager::Shutdown: invalid user %d\n", user);
        return ZHSIP::kGeneralFailureCode;
    }
    if (m_users.RemoveAndCheckOthers(user))
        return ZHSIP::kGeneralFailureCode;
    Release();
    return ZHSIP::kSuccessCode;
}

void CEventManager::Release()
{
    StopProcessing();
    StopTimer();
    while (auto* event = static_cast<STimedEvent*>(m_timedEvents.RemoveAt(0)))
        delete event;
    while (auto* bin = static_cast<SBin*>(m_bins.RemoveAt(0)))
        delete bin;
    while (auto* queue = static_cast<SEventQueue*>(m_queues.RemoveAt(0)))
        FreeEventQueue(queue);
}

void CEventManager::StopTimer()
{
    m_stopping = true;
    if (!m_timerStarted.exchange(false))
        return;
    m_timerWake.Set();
    m_timerExited.Wait(0);
    m_timerThread.End(Utils::CThread::kDefaultEndWaitMs);
    m_timerWake.Reset();
    m_timerExited.Reset();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "EventManagerTimerTask exited\n");
}

uint32_t CEventManager::CreateEventQueue(int32_t ownerId, const int32_t* eventTypes, int32_t count, int32_t capacity,
                                         SEventQueue** queue)
{
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::CreateEventQueue\n");
    if (eventTypes == nullptr || count < 1 || queue == nullptr)
        return kInvalidType;
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    auto* created = new SEventQueue(ownerId, capacity);
    for (int32_t i = 0; i < count; ++i) {
        SBin* bin = FindBin(eventTypes[i]);
        if (bin == nullptr) {
            bin = new SBin(eventTypes[i]);
            m_bins.Insert(bin, 0);
        }
        // A type listed twice still delivers each event once, and leaves no
        // second entry behind when the queue goes.
        if (bin->queues.IndexOf(created) < 0)
            bin->queues.Insert(created, 0);
    }
    m_queues.Insert(created, 0);
    *queue = created;
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::DestroyEventQueue(SEventQueue* queue)
{
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::DestroyEventQueue\n");
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    for (auto* bin = static_cast<SBin*>(m_bins.GetFirst()); bin != nullptr; bin = static_cast<SBin*>(m_bins.GetNext()))
        bin->queues.Remove(queue);
    m_bins.EndIteration();
    if (m_queues.Remove(queue) == 0)
        FreeEventQueue(queue);
    for (auto* bin = static_cast<SBin*>(m_bins.GetFirst()); bin != nullptr;
         bin = static_cast<SBin*>(m_bins.GetNext())) {
        if (bin->queues.GetCount() == 0) {
            m_bins.RemoveCurrent();
            delete bin;
        }
    }
    m_bins.EndIteration();
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::PutEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload,
                                 int32_t length)
{
    if (ZHSIP::IsBlank(name))
        return kInvalidName;
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::PutEvent %s\n", name);
    CTokenScope token(*this, false);
    if (!token.Held())
        return token.Result();
    SBin* bin = FindBin(eventType);
    if (bin == nullptr)
        return kInvalidType;
    const uint32_t now = Utils::GetTickCountMs();
    for (auto* queue = static_cast<SEventQueue*>(bin->queues.GetFirst()); queue != nullptr;
         queue = static_cast<SEventQueue*>(bin->queues.GetNext())) {
        if (queue->ownerId != ownerId && queue->ownerId != kAnyOwner && ownerId != kAnyOwner)
            continue;
        auto* record = new SEventRecord{};
        std::strncpy(record->name, name, kEventNameMaxLength);
        record->eventType = eventType;
        record->timeStamp = now;
        if (payload != nullptr && length > 0 &&
            ZHSIP::IsFailure(DataMgr_CreateDataTuple(payload, length, &record->dataId))) {
            Log()->LogError(Utils::LOG_CAT_ZHSIP, "CEventManager::PutEvent <%s> -> Cannot create data\n", name);
            record->dataId = 0;
        }
        if (queue->fifo->Put(record) != 0) {
            Log()->LogError(Utils::LOG_CAT_ZHSIP, "CEventManager::PutEvent <%s> -> Event queue full, event lost\n",
                            name);
            DiscardDataTuple(record->dataId);
            delete record;
        }
    }
    bin->queues.EndIteration();
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::PutTimedEvent(int32_t ownerId, const char* name, int32_t eventType, const void* payload,
                                      int32_t length, int32_t seconds, int32_t* eventId)
{
    if (ZHSIP::IsBlank(name))
        return kInvalidName;
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::PutEvent Timeout eventName <%s>\n", name);
    if (seconds < 1)
        return PutEvent(ownerId, name, eventType, payload, length);
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    auto* event = new STimedEvent;
    event->name.Assign(name);
    event->eventType = eventType;
    event->payload.Set(payload, length);
    event->countdown = kPassesPerSecond * seconds;
    m_lastTimedEventId = m_lastTimedEventId == std::numeric_limits<int32_t>::max() ? 1 : m_lastTimedEventId + 1;
    event->eventId = m_lastTimedEventId;
    // The passes that went by count for the pending events only; the
    // thread puts those they made due.
    auto* pending = static_cast<STimedEvent*>(m_timedEvents.GetFirst());
    const int64_t elapsed = TakeElapsedPasses();
    for (; pending != nullptr; pending = static_cast<STimedEvent*>(m_timedEvents.GetNext()))
        pending->countdown -= elapsed;
    m_timedEvents.Insert(event, -1);
    m_timedEvents.EndIteration();
    m_timerWake.Set();
    if (eventId != nullptr)
        *eventId = event->eventId;
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP,
                    "CEventManager::PutEvent Timeout <%d> for eventName <%s> assigned eventID of <%x>\n", seconds, name,
                    event->eventId);
    return ZHSIP::kSuccessCode;
}

uint32_t CEventManager::CancelEvent(int32_t eventId)
{
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::CancelEvent\n");
    if (eventId == 0)
        return kInvalidName;
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    STimedEvent* found = nullptr;
    for (auto* event = static_cast<STimedEvent*>(m_timedEvents.GetFirst()); event != nullptr;
         event = static_cast<STimedEvent*>(m_timedEvents.GetNext())) {
        if (event->eventId == eventId) {
            found = static_cast<STimedEvent*>(m_timedEvents.RemoveCurrent());
            break;
        }
    }
    m_timedEvents.EndIteration();
    delete found;
    return found != nullptr ? ZHSIP::kSuccessCode : kQueueFailure;
}

uint32_t CEventManager::GetEvent(SEventQueue* queue, SEventRecord* event)
{
    {
        CTokenScope token(*this, true);
        if (!token.Held())
            return token.Result();
        if (queue == nullptr || event == nullptr || m_queues.IndexOf(queue) < 0)
            return kInvalidQueue;
        queue->lock.Lock(__func__, __FILE__, __LINE__);
    }
    uint32_t result = kQueueFailure;
    if (auto* record = static_cast<SEventRecord*>(queue->fifo->Get(true))) {
        *event = *record;
        delete record;
        DiscardDataTuple(queue->lastDataId);
        queue->lastDataId = event->dataId;
        Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CEventManager::GetEvent %s.\n", event->name);
        result = ZHSIP::kSuccessCode;
    }
    queue->lock.Unlock();
    return result;
}

int64_t CEventManager::TakeElapsedPasses()
{
    if (!m_counting)
        return 0;
    const int64_t passes = (Clock::now() - m_counted) / std::chrono::milliseconds(m_passMs);
    m_counted += passes * std::chrono::milliseconds(m_passMs);
    return passes;
}

CEventManager::Clock::time_point CEventManager::NextDue()
{
    int64_t passes = -1;
    for (auto* event = static_cast<STimedEvent*>(m_timedEvents.GetFirst()); event != nullptr;
         event = static_cast<STimedEvent*>(m_timedEvents.GetNext())) {
        // Due at the pass that finds it at 0; one made late is due at once.
        const int64_t needed = event->countdown < 0 ? 0 : event->countdown + 1;
        if (passes < 0 || needed < passes)
            passes = needed;
    }
    m_timedEvents.EndIteration();
    return passes < 0 ? Clock::time_point::max() : m_counted + passes * std::chrono::milliseconds(m_passMs);
}

bool CEventManager::RunTimerPasses(int64_t passes)
{
    std::vector<STimedEvent*> due;
    auto* event = static_cast<STimedEvent*>(m_timedEvents.GetFirst());
    // Taken under the list's lock, so that an event put meanwhile counts
    // none of these passes.
    if (passes == kElapsedPasses)
        passes = TakeElapsedPasses();
    if (event == nullptr) {
        m_timedEvents.EndIteration();
        return false;
    }
    for (; event != nullptr && !m_stopping; event = static_cast<STimedEvent*>(m_timedEvents.GetNext())) {
        if (event->countdown >= passes) {
            event->countdown -= passes;
            continue;
        }
        Log()->LogDebug(Utils::LOG_CAT_ZHSIP,
                        "CEventManager::TimeoutEventLoop processing for event ID(%ld) with a type of <%s>\n",
                        event->eventId, event->name.GetText());
        m_timedEvents.RemoveCurrent();
        due.push_back(event);
    }
    m_timedEvents.EndIteration();
    // Put as the passes would have, one by one: those due in an earlier pass
    // (the lower countdown) first, those due in the same pass the later put
    // first.
    std::reverse(due.begin(), due.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const STimedEvent* a, const STimedEvent* b) { return a->countdown < b->countdown; });
    for (STimedEvent* fired : due) {
        PutEvent(kAnyOwner, fired->name.GetText(), fired->eventType, fired->payload.GetData(),
                 fired->payload.GetSize());
        delete fired;
    }
    return true;
}

int CEventManager::TimerThread(void* argument)
{
    auto* manager = static_cast<CEventManager*>(argument);
    ZHSIP::CMutexList& events = manager->m_timedEvents;
    bool idle = true;
    while (!manager->m_stopping) {
        if (manager->m_passProbe)
            manager->m_passProbe();
        int64_t passes = kElapsedPasses;
        if (idle) {
            // The first pass after an idle time runs at once: the clock
            // starts with it.
            events.GetFirst(); // takes the list's lock
            manager->m_counting = true;
            manager->m_counted = Clock::now();
            events.EndIteration();
            passes = 1;
        }
        manager->RunTimerPasses(passes);

        events.GetFirst();
        // A put after this reset sets the wake again; a stop set before it
        // is read below.
        manager->m_timerWake.Reset();
        const Clock::time_point due = manager->NextDue();
        idle = due == Clock::time_point::max();
        if (idle)
            manager->m_counting = false;
        events.EndIteration();
        if (manager->m_stopping)
            break;
        const Clock::time_point now = Clock::now();
        if (idle) {
            manager->m_timerWake.Wait(0);
        } else if (due > now) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
            manager->m_timerWake.Wait(static_cast<uint32_t>(std::max<int64_t>(wait, 1)));
        }
    }
    manager->m_timerExited.Set();
    return 0;
}

CEventManager::SBin* CEventManager::FindBin(int32_t eventType)
{
    SBin* found = nullptr;
    for (auto* bin = static_cast<SBin*>(m_bins.GetFirst()); bin != nullptr && found == nullptr;
         bin = static_cast<SBin*>(m_bins.GetNext())) {
        if (bin->eventType == eventType)
            found = bin;
    }
    m_bins.EndIteration();
    return found;
}
