/*
 * Keeps the calls in a map by media session ID and finds them by that ID or by engine channel,
 * also for the SRTP side, which asks for a channel's contexts through CallLookup. One pool is
 * shared by all callers; g_poolHolderLock guards the pointer to it, and m_lock guards the map
 * inside it. The code does not hold both locks at once. Calls are handed out as shared pointers,
 * so a removed call lives on until its last user lets go.
 */
#include "media/wrtc/IPSessionsPool.h"

#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/WRTCTrace.h"

#include <mutex>
#include <new>

namespace WEQMedia {

namespace {

std::mutex g_poolHolderLock;
std::shared_ptr<CIPSessionsPool> g_pool;

class CPoolCallLookup : public ISRTPCallLookup {
public:
    std::shared_ptr<SRTPCallContexts> GetByChannelID(int channel) override
    {
        // The copy keeps the pool alive if Drop runs at the same time, and lets the holder's lock
        // go before the pool's own lock is taken. After Drop the answer is null until Instance
        // creates a new pool.
        std::shared_ptr<CIPSessionsPool> pool;
        {
            std::lock_guard<std::mutex> hold(g_poolHolderLock);
            pool = g_pool;
        }
        return pool ? pool->FindContexts(channel) : nullptr;
    }
};

} // namespace

std::shared_ptr<CIPSessionsPool> CIPSessionsPool::Instance()
{
    std::lock_guard<std::mutex> hold(g_poolHolderLock);
    // Tested and created under one lock, so two first callers get the same pool. After Drop the
    // next call creates a new, empty one.
    if (!g_pool) {
        WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPSessionsPool::Instance", "Creating sessions pool");
        g_pool.reset(new (std::nothrow) CIPSessionsPool());
        if (!g_pool) {
            WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CIPSessionsPool::Instance",
                      "Cannot create CIPSessionsPool instance");
            throw audio_error();
        }
    }
    return g_pool;
}

void CIPSessionsPool::Drop()
{
    std::shared_ptr<CIPSessionsPool> dropped;
    {
        std::lock_guard<std::mutex> hold(g_poolHolderLock);
        dropped.swap(g_pool);
    }
    // The pool (and its calls) may end here, outside the holder's lock.
}

ISRTPCallLookup& CIPSessionsPool::CallLookup()
{
    // The lookup has no state and fetches the pool anew for each question, so the reference stays
    // valid when the pool is dropped and created again.
    static CPoolCallLookup lookup;
    return lookup;
}

CIPSessionsPool::CIPSessionsPool() = default;

CIPSessionsPool::~CIPSessionsPool()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPSessionsPool::~CIPSessionsPool", "Destroying sessions pool");
}

void CIPSessionsPool::Add(const std::shared_ptr<CIPCall>& call)
{
    // The ID is read once, here, so the call must already have its session. A call whose session
    // ID changes later stays filed under the old one.
    const int32_t id = call->GetSession().mediaSessionId;
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPSessionsPool::Add", "Session ID: %dChannel ID: %d", id,
              call->GetChannelId());
    std::shared_ptr<CIPCall> replaced = call;
    {
        std::unique_lock<std::shared_mutex> hold(m_lock);
        // A new ID first gets an empty entry, and the swap leaves null behind. If the ID is taken,
        // the new call moves in and the old one moves out into the local pointer.
        m_calls[id].swap(replaced);
    }
    // A replaced call that ends here is destroyed outside the pool's lock
    // (see Remove).
}

// For callers that need the call to exist: an unknown ID is logged and thrown. Find answers the
// same question with null.
std::shared_ptr<CIPCall> CIPSessionsPool::Get(int32_t sessionId)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPSessionsPool::Get", "Session ID: %d", sessionId);
    if (std::shared_ptr<CIPCall> call = Find(sessionId))
        return call;
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CIPSessionsPool::Get", "Cannot locate session Session ID: %d", sessionId);
    throw ClientPlatformError(Config::kResultSessionNotFound);
}

std::shared_ptr<CIPCall> CIPSessionsPool::Find(int32_t sessionId)
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const auto found = m_calls.find(sessionId);
    return found != m_calls.end() ? found->second : nullptr;
}

std::shared_ptr<CIPCall> CIPSessionsPool::FindByChannel(int32_t channel)
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    // The map is ordered by session ID, so a channel is found by going through the calls.
    for (const auto& entry : m_calls) {
        if (entry.second->GetChannelId() == channel)
            return entry.second;
    }
    return nullptr;
}

std::shared_ptr<SRTPCallContexts> CIPSessionsPool::FindContexts(int32_t channel)
{
    std::shared_ptr<CIPCall> call = FindByChannel(channel);
    return call ? call->GetSRTPContexts() : nullptr;
}

std::shared_ptr<CIPCall> CIPSessionsPool::GetByChannelID(int32_t channel)
{
    std::shared_ptr<CIPCall> call = FindByChannel(channel);
    if (!call) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CIPSessionsPool::GetByChannelID",
                  "Cannot locate session with Channel ID: %d", channel);
        throw ClientPlatformError(Config::kResultSessionNotFound);
    }
    return call;
}

int CIPSessionsPool::GetCount()
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return static_cast<int>(m_calls.size());
}

// The visitor runs with the shared lock held. It must not call Add or Remove, which wait for the
// exclusive lock and would block for good.
void CIPSessionsPool::ForEachCall(const std::function<void(CIPCall&)>& visit)
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    for (const auto& entry : m_calls)
        visit(*entry.second);
}

// An unknown ID gives null, not an exception. Otherwise the pool's reference passes to the caller,
// and the call ends when the last holder releases it.
std::shared_ptr<CIPCall> CIPSessionsPool::Remove(int32_t sessionId)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPSessionsPool::Remove", "Session ID: %d", sessionId);
    std::shared_ptr<CIPCall> removed;
    {
        std::unique_lock<std::shared_mutex> hold(m_lock);
        const auto found = m_calls.find(sessionId);
        if (found == m_calls.end())
            return nullptr;
        removed = std::move(found->second);
        m_calls.erase(found);
    }
    // A call that ends is destroyed outside the pool's lock: its End waits
    // for the encryption hooks, which take that lock.
    return removed;
}

} // namespace WEQMedia
