#pragma once
// CTimerManager: the timer thread "tTimerManager". The armed timers count
// down in passes of 100 ms on a clock of fixed steps; the thread sleeps until
// the pass at which the first of them expires (without a timer, until one is
// armed) and then counts every pass that went by at once, so an idle process
// is not woken ten times a second. Expired timers are copied under the list
// lock and put to their listeners after the lock is released. Periodic
// timers reload, one-shot timers leave the list. A timer armed between two
// passes counts from the next one.
//
// Stop and the destructor wait up to 5,000 ms for the thread. A thread still
// inside a pass then finishes it on its own: it holds what it touches (the
// timer list, its lock, the message manager pointer) by shared ownership.
#include "core/base/Array.h"
#include "core/base/Event.h"
#include "core/base/StringW.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/CallTracker.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class IMessageManager;
namespace Msg {
class CTimerEvent;
}

class CTimerManager : public Utils::CThread {
public:
    static constexpr int PASS_MS = 100;
    static constexpr int THREAD_PRIORITY = 90;
    static constexpr uint32_t THREAD_STACK = 20000;
    static constexpr uint32_t STOP_WAIT_MS = 5000;

    CTimerManager();
    ~CTimerManager() override;

    void SetName(const Utils::CStringW& name) { m_strName = name; }
    // Set before the thread starts.
    void SetMessageManager(IMessageManager* manager) { m_state->messageManager = manager; }

    // Puts the record at the front of the list (newest first).
    bool AddTimer(Msg::CTimerEvent* record);
    // Takes the record out of the list; the record itself is not freed.
    bool RemoveTimer(Msg::CTimerEvent* record);
    bool IsTimerActive(Msg::CTimerEvent* record);
    // The same by the record's serial, for copies of a timer that must not
    // dereference the record; `remaining` receives the time that was left.
    bool RemoveTimerSerial(uint64_t serial, int* remaining);
    bool IsTimerSerialActive(uint64_t serial);

    // -1 without a message manager; else starts the thread (0 when it runs).
    int StartThread();
    void Stop();

    // One pass of the countdown. With the thread stopped, a caller can step
    // the timers pass by pass.
    void RunPass();

    // Owners of callback timers: a fired callback runs only while its owner
    // is registered, and removing an owner waits for a run on another thread.
    void AddCallbackOwner(uint64_t owner);
    void RemoveCallbackOwner(uint64_t owner);
    void RunCallback(uint64_t owner, const std::function<void()>& callback);

private:
    using Clock = std::chrono::steady_clock;

    // What the timer thread touches.
    struct CState {
        std::atomic<bool> stop{false};
        // Cuts the thread's wait short on Stop and when a timer is armed
        // that expires before the pass the thread waits for.
        Utils::CEvent wake;
        Utils::CArray<Msg::CTimerEvent*> timers;
        com::qelto::sip::ZHSyncLock timersLock;
        IMessageManager* messageManager = nullptr;
        // Under timersLock: whether the thread counts the passes, the
        // moment of the last pass counted, and the moment it waits for.
        bool counting = false;
        Clock::time_point counted;
        Clock::time_point wakeAt = Clock::time_point::max();
    };
    struct CThreadArgs;

    static int ThreadRoutine(void* argument);
    static int Run(CState& state, const Utils::CStringW& name);
    // Counts down every timer by the milliseconds (kElapsedPasses: those of
    // the passes that went by) and puts those that expired.
    static constexpr int kElapsedPasses = -1;
    static void RunPasses(CState& state, int milliseconds);
    // With the lock held: the milliseconds of the passes that went by since
    // the last one counted (0 while the thread does not count), now counted.
    static int TakeElapsedPasses(CState& state);
    // With the lock held: counts the passes that went by down on every timer
    // without putting any, so that a timer armed or taken out now sees the
    // time it has left; the thread puts those that expired.
    static void CatchUp(CState& state);
    // With the lock held: the moment of the pass at which the first timer
    // expires; max without a timer.
    static Clock::time_point NextExpiry(const CState& state);
    int FindTimer(const Msg::CTimerEvent* record, uint64_t serial) const;

    Utils::CStringW m_strName{L"tTimerManager"};
    const std::shared_ptr<CState> m_state;

    std::mutex m_ownersLock;
    std::set<uint64_t> m_callbackOwners;
    CCallTracker m_callbackCalls;
};
