#include "sipua/events/AppEventListener.h"

#include "sipua/events/AppEventHandler.h"
#include "sipua/events/DataManager.h"
#include "sipua/events/ManagerFunctions.h"

#include "sipua/support/ModuleRegistry.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <thread>

namespace {

using Utils::Log;

const char* ResultText(uint32_t result)
{
    const char* text = ZHSIP::GetResultText(result);
    return text != nullptr ? text : "N/A";
}

} // namespace

CAppEventListener::~CAppEventListener()
{
    Stop();
}

void CAppEventListener::Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length)
{
    for (const SRegistration& registration : m_registrations) {
        if (std::find(registration.types.begin(), registration.types.end(), eventType) != registration.types.end()) {
            registration.handler->Dispatch(name, eventType, payload, length);
            return;
        }
    }
}

int32_t CAppEventListener::RegisterHandler(int32_t ownerId, const int32_t* eventTypes, int32_t count,
                                           CAppEventHandler* handler)
{
    if (eventTypes == nullptr || count < 1 || handler == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CAppEventListener::RegisterHandler: the listener runs already\n");
        return 0;
    }
    for (const SRegistration& registration : m_registrations) {
        for (int32_t i = 0; i < count; ++i) {
            if (std::find(registration.types.begin(), registration.types.end(), eventTypes[i]) !=
                registration.types.end())
                return 0;
        }
    }
    m_ownerId = ownerId;
    m_registrations.push_back({handler, std::vector<int32_t>(eventTypes, eventTypes + count)});
    return 1;
}

int32_t CAppEventListener::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running)
            return 1;
        if (m_registrations.empty())
            return 0;
        m_running = true;
    }
    m_loopStarted.Reset();
    m_loopEnded.Reset();
    if (m_thread.Start(L"tAppEventListener", &CAppEventListener::LoopThread, this, 0, 0) != 0) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CAppEventListener::Start: cannot start the loop thread\n");
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        return 0;
    }
    m_loopStarted.Wait(0);
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue != nullptr ? 1 : 0;
}

int32_t CAppEventListener::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_running)
            return 1;
    }
    m_loopStarted.Wait(0);
    SEventQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        queue = m_queue;
    }
    // Freeing the queue wakes the loop, which then ends.
    if (queue != nullptr)
        EventMgr_DestroyEventQueue(queue);
    if (std::this_thread::get_id() == m_loopThreadId)
        return 1;
    m_loopEnded.Wait(0);
    m_thread.End(Utils::CThread::kDefaultEndWaitMs);
    return 1;
}

int CAppEventListener::LoopThread(void* listener)
{
    static_cast<CAppEventListener*>(listener)->EventLoop();
    return 0;
}

void CAppEventListener::EventLoop()
{
    std::vector<int32_t> types;
    for (const SRegistration& registration : m_registrations)
        types.insert(types.end(), registration.types.begin(), registration.types.end());
    int32_t ownerId = kNoOwner;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ownerId = m_ownerId;
    }
    SEventQueue* queue = nullptr;
    const uint32_t created =
        EventMgr_CreateEventQueue(ownerId, types.data(), static_cast<int32_t>(types.size()), kQueueCapacity, &queue);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (ZHSIP::IsFailure(created)) {
            Log()->LogError(Utils::LOG_CAT_ZHSIP, "CAppEventDispatcher::EventLoop %s; exiting\n", ResultText(created));
            m_running = false;
        } else {
            m_queue = queue;
        }
        m_loopThreadId = std::this_thread::get_id();
    }
    m_loopStarted.Set();
    if (ZHSIP::IsFailure(created))
        return;

    SEventRecord event{};
    while (EventMgr_GetEvent(queue, &event) == ZHSIP::kSuccessCode) {
        if (event.dataId > 0)
            DispatchEvent(event.name, event.eventType, event.dataId);
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CAppEventListener::RunEventLoop exited\n");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue = nullptr;
        m_running = false;
        m_ownerId = kNoOwner;
    }
    m_loopEnded.Set();
}

void CAppEventListener::DispatchEvent(const char* name, int32_t eventType, int32_t dataId)
{
    int32_t length = 0;
    uint32_t result = DataMgr_GetDataTupleLength(dataId, &length);
    if (ZHSIP::IsSuccess(result)) {
        std::vector<char> payload(static_cast<size_t>(length) + 1, '\0');
        result = DataMgr_ConsumeDataTuple(dataId, payload.data(), &length);
        if (ZHSIP::IsSuccess(result)) {
            Dispatch(name, eventType, payload.data(), length);
            return;
        }
    }
    Log()->LogError(Utils::LOG_CAT_ZHSIP, "CAppEventDispatcher::EventLoop %s\n", ResultText(result));
}
