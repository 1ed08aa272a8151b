// The core platform object: the core thread and its start and stop.
#include "endpoint/ClientPlatform.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "endpoint/Endpoint.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Guards the pointer below while it is created, swapped out or copied by Start; it does not
// protect the object's members.
std::mutex s_instanceLock;
std::shared_ptr<CClientPlatform> s_instance;

} // namespace

// The plain pointer adds no share of the object, so callers must not keep it past ReleaseInstance.
CClientPlatform* CClientPlatform::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance)
        s_instance = std::make_shared<CClientPlatform>();
    return s_instance.get();
}

void CClientPlatform::ReleaseInstance()
{
    // Declared outside the locked block so that a last reference is dropped after the mutex is
    // free, and the destructor does not run under it.
    std::shared_ptr<CClientPlatform> released;
    {
        std::lock_guard<std::mutex> lock(s_instanceLock);
        released.swap(s_instance);
    }
    // A core thread that did not end within Stop's bound holds the object
    // until it returns.
}

CClientPlatform::CClientPlatform()
{
    m_unregistrationTimer.InitCallback([this] { OnUnregistrationTimeout(); }, GetDefaultListener()->GetListenerId(),
                                       kUnregistrationTimeoutMs, L"Unregistration timeout",
                                       Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
}

CClientPlatform::~CClientPlatform()
{
    // Covers an object destroyed without Stop, which otherwise removes the observer and clears the
    // flag itself.
    if (m_observing)
        GetDefaultListener()->RemoveObserver(this);
}

bool CClientPlatform::Initialize(const CStartupInfo& info)
{
    // Clears what an earlier run left behind. A shutdown event still set would let the next core
    // thread pass its wait at once, and an ended event still set would let Stop return before that
    // thread is done.
    m_shuttingDown = false;
    m_reboot = false;
    m_clear = false;
    m_unregistrationTimer.Stop();
    m_shutdownEvent.Reset();
    m_endedEvent.Reset();
    {
        std::lock_guard<std::mutex> lock(m_endingLock);
        m_ending = false;
    }
    m_info = info;
    CEndpoint* endpoint = CEndpoint::GetInstance();
    endpoint->SetStartupInfo(m_info);
    const bool initialized = endpoint->Initialize();
    std::fputs(initialized ? "SUCCESS: Endpoint initialized\r\n"
                           : "ERROR: Endpoint initialization failed, unable to continue!\r\n",
               stdout);
    std::fflush(stdout);
    return initialized;
}

bool CClientPlatform::Start()
{
    if (m_thread.IsRunning())
        return true;
    std::shared_ptr<CClientPlatform> self;
    {
        std::lock_guard<std::mutex> lock(s_instanceLock);
        self = s_instance;
    }
    // The thread's share can come only from the process-wide pointer, so an object created
    // directly, or one already released, cannot be started.
    if (self.get() != this)
        return false;
    // The thread entry takes a plain void pointer, so the share travels in a heap object.
    // MainMethod deletes it when the thread ends; if the thread does not start, it is deleted
    // here.
    auto* handed = new std::shared_ptr<CClientPlatform>(std::move(self));
    if (m_thread.Start(L"ClientPlatform", &CClientPlatform::MainMethod, handed, kThreadPriority, kThreadStackSize) !=
        0) {
        delete handed;
        Utils::Log()->LogError(Utils::LOG_CAT_UI, L"CClientPlatform::Start The core thread could not start.\n");
    }
    return true;
}

int CClientPlatform::MainMethod(void* argument)
{
    // The thread shares the object, so that it outlives a release that
    // came while the thread still ran.
    const std::unique_ptr<std::shared_ptr<CClientPlatform>> self(
        static_cast<std::shared_ptr<CClientPlatform>*>(argument));
    return (*self)->Run();
}

int CClientPlatform::Run()
{
    Utils::CArray<int> categories;
    for (int category :
         {Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_TIMER})
        categories.Add(category);
    // Observing begins before the endpoint starts, so messages sent during its start already reach
    // OnMessageReceived.
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    m_observing = true;
    CEndpoint::GetInstance()->Start();
    // The core thread rests here until a login or logoff answer, Shutdown without a registration,
    // the unregistration timeout or Stop sets the event.
    m_shutdownEvent.Wait(0);
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CClientPlatform::MainMethod Endpoint is shutting down\n");
    {
        // After a save from outside that is under way.
        std::lock_guard<std::mutex> lock(m_endingLock);
        m_ending = true;
    }
    // Timer and listener stop ahead of the teardown because both call into this object, and its
    // message handling uses the configuration and signaling managers.
    m_unregistrationTimer.Stop();
    GetMessageManager()->StopDefaultListener();
    CEndpoint::Teardown();
    std::fputs("CClientPlatform::MainMethod CEndpoint has been shutdown\n", stdout);
    std::fflush(stdout);
    // Set only after the teardown, so a successful wait in Stop means the endpoint is already
    // down.
    m_endedEvent.Set();
    return 0;
}

void CClientPlatform::OnUnregistrationTimeout()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI,
                           L"CClientPlatform::OnUnregistrationTimeout No logoff answer, the shutdown goes on\n");
    m_shutdownEvent.Set();
}

bool CClientPlatform::SetKORPConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback)
{
    return CEndpoint::GetInstance()->SetKORPConfigData(text, callback);
}

bool CClientPlatform::SaveConfigurationUnlessEnding()
{
    // The lock is held throughout the save, not just for the check; otherwise Run could start the
    // teardown while the configuration is still being written.
    std::lock_guard<std::mutex> lock(m_endingLock);
    if (m_ending)
        return false;
    Config::CConfigurationManager::GetInstance()->Save(true, false);
    return true;
}

bool CClientPlatform::Stop()
{
    CCoreMsgManager* bus = GetMessageManager();
    if (!m_shuttingDown) {
        Msg::CShutdownRequest request;
        request.reboot = false;
        request.forceLogoff = true;
        request.waitUntilIdle = false;
        request.clear = false;
        request.priority.Set(kMaxShutdownPriority);
        // Must be set before the request is sent: the listener thread may handle the message
        // before SendMessage returns here.
        m_stopRequested = true;
        bus->SendMessage(&request, GetDefaultListener()->GetListenerId());
    }
    // A logoff without an answer ends after 20000 ms, which leaves 10000 ms of this wait for the
    // teardown. With the second wait below, the two waits last at most 60000 ms. A thread that is
    // not running is not waited for.
    if (m_thread.IsRunning() && m_endedEvent.Wait(kStopWaitMs) != Utils::CEvent::WAIT_SIGNALLED) {
        Utils::Log()->LogError(Utils::LOG_CAT_UI, L"CClientPlatform::Stop The core did not stop in time, forcing it\n");
        // Wakes the core thread directly, without the started event or the logoff that Shutdown
        // would send.
        m_shuttingDown = true;
        m_shutdownEvent.Set();
        if (m_endedEvent.Wait(kStopWaitMs) != Utils::CEvent::WAIT_SIGNALLED)
            Utils::Log()->LogError(Utils::LOG_CAT_UI,
                                   L"CClientPlatform::Stop The core thread is still running, left to finish\n");
    }
    // Comes after the waits, because until then the observer is needed to receive the logoff
    // answer that releases the core thread.
    if (m_observing) {
        GetDefaultListener()->RemoveObserver(this);
        m_observing = false;
    }
    return true;
}
