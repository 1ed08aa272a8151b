/*
 * Carries a timer from set-up to disarming: Init or InitCallback fills it in, Start arms it
 * through a CTimerEvent record handed to the timer manager, and Disarm takes that record back. The
 * timer thread clones the message when it expires; such a copy holds the serial and the callback
 * but not the ownership, and InvokeCallback asks the manager whether the owner is still
 * registered. Calls into the timer manager are made without TimerLock held, because the timer
 * thread takes the list lock first and TimerLock inside Clone.
 */
#include "manager/message/TimerMessage.h"

#include "core/base/ZHSyncLock.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/TimerEvent.h"
#include "manager/message/TimerSerial.h"

namespace Msg {

namespace {

// The process-wide timer lock: guards a timer's fields while its owner
// changes them and while the timer thread copies a fired timer. Taken after
// the timer manager's list lock, never before it.
com::qelto::sip::ZHSyncLock& TimerLock()
{
    // Not freed, so a timer destroyed late in process exit can still take it.
    static auto* lock = new com::qelto::sip::ZHSyncLock();
    return *lock;
}

CTimerManager& Timers()
{
    return GetMessageManager()->GetTimerManager();
}

} // namespace

CTimerMessage::CTimerMessage()
{
    typeId = TYPE_ID;
    category = MSG_CATEGORY_TIMER;
    SetElementName(L"TimerMessage");
}

// Takes no lock itself; Clone holds it. m_isCallbackOwner keeps its default of false, so
// destroying a copy leaves the owner registered.
CTimerMessage::CTimerMessage(const CTimerMessage& other)
    : CBaseMessage(other), m_timerEvent(other.m_timerEvent), m_listenerId(other.m_listenerId),
      m_timeout(other.m_timeout), m_name(other.m_name), m_periodic(other.m_periodic),
      m_started(other.m_started), m_pausedRemaining(other.m_pausedRemaining),
      m_callback(other.m_callback), m_ownsTimer(false), m_recordSerial(other.m_recordSerial),
      m_callbackOwner(other.m_callbackOwner)
{
}

CTimerMessage::~CTimerMessage()
{
    // Out of the list first, so no further copy is made; after that, copies still waiting in a
    // queue find the owner unregistered and their callback is skipped.
    if (m_ownsTimer)
        Disarm();
    if (m_isCallbackOwner)
        Timers().RemoveCallbackOwner(m_callbackOwner);
}

CBaseMessage* CTimerMessage::Clone() const
{
    ZH_LOCK_SCOPE(TimerLock());
    return new CTimerMessage(*this);
}

void CTimerMessage::InitCallback(Callback callback, int listenerId, unsigned timeout,
                                 const Utils::CStringW& name, int target)
{
    // Registered once; a second call swaps the callback under the same owner serial.
    if (!m_isCallbackOwner) {
        m_callbackOwner = NextTimerSerial();
        m_isCallbackOwner = true;
        Timers().AddCallbackOwner(m_callbackOwner);
    }
    ZH_LOCK_SCOPE(TimerLock());
    m_callback = std::move(callback);
    targetId = target;
    m_listenerId = listenerId;
    m_timeout = timeout;
    m_name = name;
}

void CTimerMessage::Init(int timerId, int listenerId, unsigned timeout,
                         const Utils::CStringW& name, int target)
{
    ZH_LOCK_SCOPE(TimerLock());
    // A timer id other than 838 also keeps AsCallbackTimer from taking the message for a callback
    // timer.
    typeId = timerId;
    targetId = target;
    m_listenerId = listenerId;
    m_timeout = timeout;
    m_name = name;
}

void CTimerMessage::SetTimeout(unsigned timeout)
{
    ZH_LOCK_SCOPE(TimerLock());
    // Reaches the countdown at the next Start; an armed record keeps the time-out it was made
    // with.
    m_timeout = timeout;
}

void CTimerMessage::SetPeriodic(bool periodic)
{
    ZH_LOCK_SCOPE(TimerLock());
    m_periodic = periodic;
}

bool CTimerMessage::Start()
{
    // A fired timer is put to its listener by id; an id below 1 would make
    // it a broadcast to every listener that takes timers.
    if (m_listenerId < 1 || m_timeout < GetMinimumTimeout())
        return false;
    // Also true after a one-shot timer has fired: the record has left the list but the owner still
    // holds it, and Stop frees it before Arm makes another.
    if (m_started)
        Stop();
    return Arm(static_cast<int>(m_timeout));
}

bool CTimerMessage::Stop()
{
    Disarm();
    ZH_LOCK_SCOPE(TimerLock());
    m_started = false;
    return true;
}

bool CTimerMessage::Pause()
{
    if (!m_timerEvent || !m_started)
        return false;
    // A 1,000 ms timer paused after six counted passes keeps 400.
    const int remaining = Disarm();
    ZH_LOCK_SCOPE(TimerLock());
    m_pausedRemaining = remaining;
    m_started = false;
    return true;
}

bool CTimerMessage::Resume()
{
    if (m_started)
        return false;
    if (m_pausedRemaining == 0)
        return Start();
    if (m_listenerId < 1)
        return false;
    return Arm(m_pausedRemaining);
}

bool CTimerMessage::Restart()
{
    Stop();
    return Start();
}

bool CTimerMessage::IsActive() const
{
    if (!m_timerEvent)
        return false;
    // A copy's record pointer may be stale, so it goes by serial; the owner's stays valid until
    // its own Disarm.
    return m_ownsTimer ? Timers().IsTimerActive(m_timerEvent)
                       : Timers().IsTimerSerialActive(m_recordSerial);
}

bool CTimerMessage::Arm(int timeout)
{
    CTimerEvent* record = nullptr;
    {
        ZH_LOCK_SCOPE(TimerLock());
        record = new CTimerEvent(this, timeout, m_listenerId, m_periodic, m_name);
        m_timerEvent = record;
        m_recordSerial = record->serial;
        // A copy that arms a timer of its own owns that timer.
        m_ownsTimer = true;
    }
    const bool added = Timers().AddTimer(record);
    ZH_LOCK_SCOPE(TimerLock());
    m_started = added;
    return added;
}

int CTimerMessage::Disarm()
{
    CTimerEvent* record = m_timerEvent;
    if (!record)
        return 0;
    int remaining = 0;
    if (m_ownsTimer) {
        Timers().RemoveTimer(record);
        // Out of the list, the timer thread no longer touches the record.
        remaining = record->remaining;
        delete record;
    } else {
        // remaining stays 0 when the timer is already out of the list.
        Timers().RemoveTimerSerial(m_recordSerial, &remaining);
    }
    ZH_LOCK_SCOPE(TimerLock());
    m_timerEvent = nullptr;
    m_recordSerial = 0;
    return remaining;
}

const CTimerMessage* CTimerMessage::AsCallbackTimer(const CBaseMessage& message)
{
    if (message.category != MSG_CATEGORY_TIMER || message.typeId != TYPE_ID)
        return nullptr;
    const auto* timer = dynamic_cast<const CTimerMessage*>(&message);
    return (timer && timer->m_callback) ? timer : nullptr;
}

void CTimerMessage::InvokeCallback() const
{
    // Runs the callback held by this object, so a fired copy uses the one that was set when it was
    // cloned.
    Timers().RunCallback(m_callbackOwner, m_callback);
}

} // namespace Msg
