// CSIPServer: the timer-event task, which runs the stack's timers, hands
// the line timers' events to the line manager and releases connections
// whose reads failed; and the list of the stack's pending timers.
#include "sipua/transport/SIPServer.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineTimerEvents.h"
#include "sipua/support/ResultCode.h"
#include "sipua/transport/UALineManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>

namespace ZHSIP {

namespace {
// The queue grows as needed: timed events fall due by whole seconds, so
// under load hundreds come due at once, and one refused by a full queue
// would be a transaction timer lost for good (a retransmission never
// stopped, a transaction never ended).
constexpr int32_t kTimerQueueCapacity = 0;
constexpr const char* kExitTimerTaskEvent = "ExitTimeoutTask";
} // namespace

bool CSIPServer::StartTimerTask()
{
    m_timerTaskRun = true;
    {
        std::lock_guard<std::mutex> guard(m_pendingTimerLock);
        m_timerTaskExited = std::make_unique<Utils::CEvent>();
    }
    try {
        m_self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP,
                               "CSIPServer::Start: the server is not owned by a shared pointer\n");
        m_timerTaskRun = false;
        return false;
    }
    const int32_t eventType = kTimerEventType;
    if (IsFailure(EventMgr_CreateEventQueue(kTimerEventOwner, &eventType, 1, kTimerQueueCapacity, &m_timerQueue))) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CSipServer::ProcessTimeouts: Cannot create Queue\n");
        m_timerQueue = nullptr;
    }
    m_timerTaskStarted = true;
    if (m_timerThread.Start(L"tSIPMessageTimeoutTask", &CSIPServer::ProcessTimeouts, this, 0, 0) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::Start: cannot start the timeout task\n");
        m_timerTaskStarted = false;
        m_timerTaskRun = false;
        m_self.reset();
        DestroyTimerQueue();
        return false;
    }
    return true;
}

void CSIPServer::StopTimerTask()
{
    if (m_timerTaskStarted.exchange(false)) {
        m_timerTaskRun = false;
        EventMgr_PutEvent(kTimerEventOwner, kExitTimerTaskEvent, kTimerEventType, nullptr, 0);
        m_timerTaskExited->Wait(0);
        m_timerThread.End(Utils::CThread::kDefaultEndWaitMs);
        DestroyTimerQueue();
        FreePendingTimers();
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::Shutdown:Timeout task killed\n");
    }
    std::lock_guard<std::mutex> guard(m_pendingTimerLock);
    m_timerTaskExited.reset();
}

void CSIPServer::DestroyTimerQueue()
{
    if (m_timerQueue != nullptr)
        EventMgr_DestroyEventQueue(m_timerQueue);
    m_timerQueue = nullptr;
}

int CSIPServer::ProcessTimeouts(void* argument)
{
    auto* server = static_cast<CSIPServer*>(argument);
    // Held until the task ends, so that the server outlives it.
    const std::shared_ptr<CSIPServer> self = std::move(server->m_self);
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Started task: CSipServer::ProcessTimeouts\n");
    // Without a queue the loop is skipped.
    while (server->m_timerQueue != nullptr && server->m_timerTaskRun.load()) {
        SEventRecord event{};
        if (IsFailure(EventMgr_GetEvent(server->m_timerQueue, &event)))
            break;
        server->DispatchTimerEvent(event.name, event.dataId);
    }
    std::lock_guard<std::mutex> guard(server->m_pendingTimerLock);
    if (server->m_timerTaskExited)
        server->m_timerTaskExited->Set();
    return 0;
}

void CSIPServer::DispatchTimerEvent(const char* name, int32_t dataId)
{
    // Every event of this queue carries a 32-bit id, or a ConnectionId.
    uint64_t data = 0;
    int32_t length = static_cast<int32_t>(sizeof data);
    if (dataId == 0 || IsFailure(DataMgr_ConsumeDataTuple(dataId, &data, &length)))
        length = 0;
    uint32_t id = 0;
    if (length >= static_cast<int32_t>(sizeof id))
        std::memcpy(&id, &data, sizeof id);

    if (std::strcmp(name, kStackTimerEvent) == 0) {
        RunStackTimer(id);
    } else if (std::strcmp(name, kSubscribeTimeout) == 0) {
        if (m_lineManager != nullptr)
            m_lineManager->SubscribeTimeout(id);
    } else if (std::strcmp(name, kWaitForInviteResponseTimeout) == 0) {
        if (m_lineManager != nullptr)
            m_lineManager->WaitForInviteResponseTimeout(id);
    } else if (std::strcmp(name, kInviteResponseReTxTimeout) == 0) {
        if (m_lineManager != nullptr)
            m_lineManager->InviteResponseReTxTimeout(id);
    } else if (std::strcmp(name, kSocketErrorEvent) == 0) {
        if (length == static_cast<int32_t>(sizeof(ConnectionId))) {
            ConnectionId connection = 0;
            std::memcpy(&connection, &data, sizeof connection);
            OnSocketError(connection);
        }
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::ProcessTimeouts - ERROR: UNKNOWN EVENT TYPE\n");
    }
}

void CSIPServer::RunStackTimer(uint32_t timerId)
{
    Utils::CLogger* log = Utils::Log();
    std::unique_lock<std::mutex> lock(m_pendingTimerLock);
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::ProcessTimeouts - type = SIPMessageTimeout: deleting from list\n");
    const auto found = m_pendingTimers.find(timerId);
    if (found == m_pendingTimers.end())
        return; // cancelled meanwhile
    SStackTimer* timer = found->second;
    m_pendingTimers.erase(found);
    m_pendingTimerIds.erase(timer->key);
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::ProcessTimeouts - type = SIPMessageTimeout: calling function\n");
    lock.unlock();
    if (timer->handler != nullptr)
        timer->handler(timer->argument);
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::ProcessTimeouts - type = SIPMessageTimeout: deleting element\n");
    delete timer;
}

void CSIPServer::OnSocketError(ConnectionId id)
{
    SConnectionRecord* connection = HoldConnection(id);
    if (connection == nullptr)
        return;
    const SConnectionParts parts = DetachParts(*connection);
    // An outbound connection stays listed without a socket: the next send
    // connects it again.
    const bool inbound = !connection->outbound;
    if (inbound)
        m_connections.Remove(connection);
    m_connections.EndIteration();
    FreeParts(parts);
    if (inbound) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CSipServer::OnSocketClosed->Inbound context %p closed\n",
                              static_cast<void*>(connection));
        delete connection;
    }
    if (m_lineManager != nullptr)
        m_lineManager->ConnectionClosed(id);
}

bool CSIPServer::AddPendingTimer(SStackTimer* timer)
{
    // Only while the task that runs the records is there.
    if (timer == nullptr || !m_timerTaskStarted.load())
        return false;
    // Ids run on and skip 0 and any id still pending.
    do {
        ++m_nextTimerId;
    } while (m_nextTimerId == 0 || m_pendingTimers.count(m_nextTimerId) != 0);
    timer->id = m_nextTimerId;
    m_pendingTimers.emplace(timer->id, timer);
    m_pendingTimerIds[timer->key] = timer->id;
    return true;
}

void CSIPServer::SetPendingTimerKey(SStackTimer* timer, uint32_t key)
{
    m_pendingTimerIds.erase(timer->key);
    timer->key = key;
    m_pendingTimerIds[key] = timer->id;
}

SStackTimer* CSIPServer::TakePendingTimerByKey(uint32_t key)
{
    const auto id = m_pendingTimerIds.find(key);
    if (id == m_pendingTimerIds.end())
        return nullptr;
    const auto found = m_pendingTimers.find(id->second);
    m_pendingTimerIds.erase(id);
    if (found == m_pendingTimers.end())
        return nullptr;
    SStackTimer* timer = found->second;
    m_pendingTimers.erase(found);
    return timer;
}

void CSIPServer::FreePendingTimers()
{
    std::lock_guard<std::mutex> guard(m_pendingTimerLock);
    for (auto& entry : m_pendingTimers)
        delete entry.second;
    m_pendingTimers.clear();
    m_pendingTimerIds.clear();
}

} // namespace ZHSIP
