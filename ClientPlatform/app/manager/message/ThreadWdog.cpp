/*
 * Runs a heartbeat: Initialize starts a listener thread and a periodic timer aimed at that
 * listener's id, each timer message comes back through OnMessageReceived to OnTimer, and OnTimer
 * moves the tick on. The single instance sits behind s_instanceLock and frees itself in Terminate,
 * so a pointer from GetInstance must not be used after that call.
 */
#include "manager/message/ThreadWdog.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/MessageListener.h"

#include <mutex>

namespace {
std::mutex s_instanceLock;  // guards s_instance
CThreadWdog* s_instance = nullptr;
}

CThreadWdog* CThreadWdog::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance)
        s_instance = new CThreadWdog();
    return s_instance;
}

CThreadWdog::~CThreadWdog() = default;

bool CThreadWdog::Initialize()
{
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    if (m_pListener) {
        logger->LogError(Utils::LOG_CAT_THREADWDOG, L"CThreadWdog::Initialize Duplicate init call.\n");
        return false;
    }
    m_pListener = new CMessageListener();
    m_pListener->SetName(L"tWatchdog");
    m_pListener->AddObserver(this);
    m_pListener->SetPriority(LISTENER_PRIORITY);
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_TIMER);
    m_pListener->SetCategories(categories);
    if (m_pListener->Start() != 0) {
        // Without its thread the watchdog would never tick: report the failure.
        logger->LogError(Utils::LOG_CAT_THREADWDOG, L"CThreadWdog::Initialize Unable to start the listener.\n");
        m_pListener->RemoveObserver(this);
        delete m_pListener;
        // Back to null, so that a later Initialize can try again instead of being taken for a
        // duplicate.
        m_pListener = nullptr;
        return false;
    }

    logger->LogDebug(Utils::LOG_CAT_THREADWDOG, L"CThreadWdog::Initialize().\n");
    // The timer refuses to start with a listener id below 1, so the listener comes first.
    m_nListenerId = m_pListener->GetListenerId();

    m_heartbeatTimer.Init(0, m_nListenerId, HEARTBEAT_MS, L"Thread Watchdog Heartbeat Timer",
                          Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
    m_heartbeatTimer.SetPeriodic(true);
    m_heartbeatTimer.SetTimeout(HEARTBEAT_MS);
    m_heartbeatTimer.Start();
    m_nTick = 0;
    return true;
}

void CThreadWdog::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (message && message->category == Msg::MSG_CATEGORY_TIMER)
        OnTimer(message);
}

void CThreadWdog::OnTimer(Msg::CBaseMessage* /*message*/)
{
    // Runs through 0 to 9: a tick of 9 gives (9 + 1) % 10 = 0.
    m_nTick = (m_nTick.load() + 1) % TICK_MODULO;
}

bool CThreadWdog::Terminate()
{
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_THREADWDOG, L"CThreadWdog::Terminate().\n");
    if (m_pListener) {
        m_pListener->RemoveObserver(this);
        m_pListener->Stop();
        delete m_pListener;
        m_pListener = nullptr;
    }
    {
        // Cleared before the object is freed, so that a later GetInstance cannot return it.
        std::lock_guard<std::mutex> lock(s_instanceLock);
        if (s_instance == this)
            s_instance = nullptr;
    }
    // The heartbeat timer is a member; its destructor takes it out of the timer list.
    delete this;
    return true;
}
