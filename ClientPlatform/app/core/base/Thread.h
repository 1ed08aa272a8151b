#pragma once
// Utils::CThread: a named worker thread that runs a start routine.
//
// Threads stop cooperatively: End() sets the stop request, which the routine
// reads through IsStopRequested(), and waits for the routine to return. A
// thread is never killed. When the wait runs out, End() logs an error and lets
// the thread finish on its own; its control block (name, flags) is shared
// with the running thread, so the CThread object may be destroyed meanwhile.
// Whatever else the routine touches must then be kept alive by its owner.
//
// Each thread runs with an alternate signal stack of its own, freed when it
// ends, so that a fatal signal on it (a stack overflow too) reaches the
// crash handler.
#include "core/base/StringW.h"

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace Utils {

class CThread;

// Told on the worker thread itself when it begins and when its routine has
// returned, with the thread's name.
class IThreadObserver {
public:
    virtual ~IThreadObserver() = default;
    virtual void OnThreadStarted(const CStringW& name) = 0;
    virtual void OnThreadEnded(const CStringW& name) = 0;
};

class CThread {
public:
    typedef int (*ThreadRoutine)(void* argument);

    static constexpr uint32_t kStartWaitMs = 5000;
    static constexpr uint32_t kDefaultEndWaitMs = 5000;

    CThread();
    // Ends a running thread as End(5,000) does. A derived class whose routine
    // uses the derived members ends the thread in its own destructor, before
    // those members go.
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Stores the name, priority and stack values, ends a running thread first
    // (waiting up to 5,000 ms) and starts a new one that calls
    // routine(argument) with a cleared stop request. Waits up to 5,000 ms for
    // the thread to run. Returns 0 when it runs, non-zero when it could not be
    // started. Starts from several threads run one after the other; the
    // thread is ended through CThread::End, whatever a derived class makes of
    // End.
    virtual int Start(const CStringW& name, ThreadRoutine routine, void* argument,
                      int priority, uint32_t stackSize);

    // Asks the thread to stop and waits up to the given milliseconds for its
    // routine to return. True when no thread runs any more. Called from the
    // thread itself it only asks and returns false at once.
    virtual bool End(uint32_t milliseconds);

    bool IsRunning() const;
    void RequestStop() { SetStopRequest(true); }
    bool IsStopRequested() const;
    void ClearStopRequest() { SetStopRequest(false); }

    // Stores the priority value and logs it; the operating-system priority of
    // the thread is not changed.
    void SetPriority(int priority);
    int GetPriority() const;

    // The least stack size for threads started later; a value below the
    // system's default stack size keeps the default.
    void SetStackSize(uint32_t stackSize);
    uint32_t GetStackSize() const;

    // Refused (false) for a null observer or while the thread runs.
    bool SetObserver(IThreadObserver* observer);

    // A copy: the name may change under a concurrent Start.
    CStringW GetName() const;

protected:
    struct SControl;

    // The control block of the thread that runs now, or ran last.
    std::shared_ptr<SControl> CurrentControl() const;
    // End for the thread of one control block: a thread started after it is
    // left alone.
    bool EndThread(const std::shared_ptr<SControl>& control, uint32_t milliseconds);

private:
    static void* ThreadMain(void* control);
    void SetStopRequest(bool requested);
    int CreateThread(const std::shared_ptr<SControl>& control, uint32_t stackSize);
    // Joins (or detaches) the thread of `control` when the handle is still
    // that thread's.
    void ReleaseHandle(const std::shared_ptr<SControl>& control, bool join);

    // Held through a whole Start, so that concurrent starts never make two
    // threads; End does not take it.
    std::mutex m_startLock;

    // Guards the members below; never held while waiting for the thread.
    mutable std::mutex m_lock;
    CStringW m_name;
    int m_priority = 0;
    uint32_t m_stackSize = 0;
    IThreadObserver* m_observer = nullptr;
    std::shared_ptr<SControl> m_control;
    pthread_t m_handle{};
    bool m_hasHandle = false;
};

} // namespace Utils
