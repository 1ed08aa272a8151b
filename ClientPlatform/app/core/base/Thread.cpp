#include "core/base/Thread.h"

#include "core/base/AlternateSignalStack.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>

namespace Utils {

// State shared by the CThread object and the thread it started; whichever
// lets go last frees it.
struct CThread::SControl {
    std::mutex mutex;
    std::condition_variable changed;
    CStringW name;
    ThreadRoutine routine = nullptr;
    void* argument = nullptr;
    IThreadObserver* observer = nullptr;
    bool stopRequested = false;
    bool running = false;  // created, and the routine has not returned
    bool reported = false; // the thread has begun to run
    bool handedOver = false; // Start is done with the CThread object
};

namespace {

// The control block of the CThread whose thread is the calling one.
thread_local const void* t_ownControl = nullptr;

// The operating system keeps 15 bytes of a thread name: the first 15
// characters, each outside ASCII shown as "?".
void SetOsThreadName(const CStringW& name)
{
    char osName[16];
    int length = 0;
    for (; length < 15 && length < name.GetLength(); ++length) {
        const wchar_t c = name.GetAt(length);
        osName[length] = (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
    }
    osName[length] = '\0';
    pthread_setname_np(pthread_self(), osName);
}

} // namespace

CThread::CThread() : m_control(std::make_shared<SControl>()) {}

CThread::~CThread()
{
    End(kDefaultEndWaitMs);
}

void* CThread::ThreadMain(void* argument)
{
    std::shared_ptr<SControl> control;
    {
        std::unique_ptr<std::shared_ptr<SControl>> handed(
            static_cast<std::shared_ptr<SControl>*>(argument));
        control = *handed;
    }
    t_ownControl = control.get();
    SetOsThreadName(control->name);
    // Reported first, so that Start, which waits for it, returns while the
    // rest of the set-up below runs here.
    {
        std::unique_lock<std::mutex> lock(control->mutex);
        control->reported = true;
        control->changed.notify_all();
        // The routine may delete the CThread: it begins once Start no longer
        // touches the object.
        control->changed.wait(lock, [&] { return control->handedOver; });
    }
    // A fatal signal on this thread, a stack overflow included, still gets
    // the crash handler's report; the stack goes when the thread ends.
    const CAlternateSignalStack signalStack;
    if (!signalStack.IsUsable()) {
        CLogger::GetInstance()->LogError(
            LOG_CAT_CORE,
            L"Thread[%ls] has no alternate signal stack (error %d): a stack overflow on it leaves no crash report\n",
            control->name.GetString(), errno);
    }

    if (control->observer)
        control->observer->OnThreadStarted(control->name);
    control->routine(control->argument);
    if (control->observer)
        control->observer->OnThreadEnded(control->name);

    {
        std::lock_guard<std::mutex> guard(control->mutex);
        control->running = false;
    }
    control->changed.notify_all();
    return nullptr;
}

int CThread::Start(const CStringW& name, ThreadRoutine routine, void* argument,
                   int priority, uint32_t stackSize)
{
    auto control = std::make_shared<SControl>();
    {
        std::lock_guard<std::mutex> starting(m_startLock);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_name = name;
            m_priority = priority;
            m_stackSize = stackSize;
            control->observer = m_observer;
        }
        CThread::End(kDefaultEndWaitMs);

        if (!routine) {
            CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                L"Thread[%ls] cannot start without a routine\n", name.GetString());
            return 1;
        }

        control->name = name;
        control->routine = routine;
        control->argument = argument;
        control->running = true;

        const int error = CreateThread(control, stackSize);
        if (error != 0) {
            CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                L"Thread[%ls] could not be created (error %d)\n", name.GetString(), error);
            return 1;
        }
    }

    // Nothing of this object is touched from here on.
    std::unique_lock<std::mutex> lock(control->mutex);
    control->handedOver = true;
    control->changed.notify_all();
    if (!control->changed.wait_for(lock, std::chrono::milliseconds(kStartWaitMs),
                                   [&] { return control->reported; })) {
        CLogger::GetInstance()->LogWarning(LOG_CAT_CORE,
            L"Thread[%ls] did not report running within %u ms\n", name.GetString(),
            kStartWaitMs);
    }
    return 0;
}

int CThread::CreateThread(const std::shared_ptr<SControl>& control, uint32_t stackSize)
{
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0)
        return error;
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&attributes, &defaultSize);
    if (stackSize > defaultSize) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        error = pthread_attr_setstacksize(&attributes, (stackSize + page - 1) / page * page);
    }

    if (error == 0) {
        auto* handed = new std::shared_ptr<SControl>(control);
        // Held across creation so that the new thread sees its handle stored.
        std::lock_guard<std::mutex> guard(m_lock);
        m_control = control;
        error = pthread_create(&m_handle, &attributes, ThreadMain, handed);
        m_hasHandle = (error == 0);
        if (error != 0) {
            delete handed;
            std::lock_guard<std::mutex> controlGuard(control->mutex);
            control->running = false;
        }
    }
    pthread_attr_destroy(&attributes);
    return error;
}

bool CThread::End(uint32_t milliseconds)
{
    return EndThread(CurrentControl(), milliseconds);
}

bool CThread::EndThread(const std::shared_ptr<SControl>& control, uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(control->mutex);
    control->stopRequested = true;

    if (t_ownControl == control.get()) {
        // A thread cannot wait for itself: it ends when its routine returns,
        // and nobody needs to join it.
        lock.unlock();
        ReleaseHandle(control, false);
        return false;
    }

    const bool ended = control->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                 [&] { return !control->running; });
    lock.unlock();
    ReleaseHandle(control, ended);
    if (!ended) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE,
            L"Thread[%ls] did not end within %u ms\n", control->name.GetBuffer(), milliseconds);
    }
    return ended;
}

void CThread::ReleaseHandle(const std::shared_ptr<SControl>& control, bool join)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A Start on another thread may have made a new thread meanwhile: its
    // handle is not this one's to release.
    if (!m_hasHandle || m_control != control)
        return;
    if (join)
        pthread_join(m_handle, nullptr);
    else
        pthread_detach(m_handle);
    m_hasHandle = false;
}

std::shared_ptr<CThread::SControl> CThread::CurrentControl() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_control;
}

bool CThread::IsRunning() const
{
    const std::shared_ptr<SControl> control = CurrentControl();
    std::lock_guard<std::mutex> guard(control->mutex);
    return control->running;
}

void CThread::SetStopRequest(bool requested)
{
    const std::shared_ptr<SControl> control = CurrentControl();
    std::lock_guard<std::mutex> guard(control->mutex);
    control->stopRequested = requested;
}

bool CThread::IsStopRequested() const
{
    const std::shared_ptr<SControl> control = CurrentControl();
    std::lock_guard<std::mutex> guard(control->mutex);
    return control->stopRequested;
}

void CThread::SetPriority(int priority)
{
    CStringW name;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_priority = priority;
        name = m_name;
    }
    CLogger::GetInstance()->LogDebug(LOG_CAT_CORE,
        L"Thread[%ls] changed priority to %d\n", name.GetString(), priority);
}

int CThread::GetPriority() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_priority;
}

void CThread::SetStackSize(uint32_t stackSize)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stackSize = stackSize;
}

uint32_t CThread::GetStackSize() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stackSize;
}

CStringW CThread::GetName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_name;
}

bool CThread::SetObserver(IThreadObserver* observer)
{
    if (!observer || IsRunning())
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_observer = observer;
    return true;
}

} // namespace Utils
