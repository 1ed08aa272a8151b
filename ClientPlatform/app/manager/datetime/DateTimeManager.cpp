/*
 * Checks the system clock and posts an event on the message bus once the clock is past the start
 * of 2001. Initialize starts the listener, makes the first check and arms the sync timer; each
 * expiry comes back through OnMessageReceived, which checks again and arms the timer with a newly
 * drawn period. The lock guards the announced flag and the timer. It is taken again in nested
 * calls, from Initialize through GetCurrentDateTime to PostClockInitialized, so it has to be
 * recursive.
 */
#include "manager/datetime/DateTimeManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"
#include "message/SettingsMessages.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace Control {

namespace P = Config::Param;

namespace {

constexpr int kDateTimeLog = Utils::LOG_CAT_DATETIME;
constexpr int64_t kMinuteMs = 60000;

} // namespace

CDateTimeManager* CDateTimeManager::GetInstance()
{
    static CDateTimeManager instance;
    return &instance;
}

CDateTimeManager::CDateTimeManager(CDateTimeManagerPorts ports) : m_ports(std::move(ports)) {}

// End joins in here so that the listener is stopped before the members it calls into are
// destroyed.
CDateTimeManager::~CDateTimeManager()
{
    End();
}

Config::IConfigurationManager& CDateTimeManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

Utils::CDateTime CDateTimeManager::Now() const
{
    return m_ports.now ? m_ports.now() : Utils::CDateTime::CurrentTime();
}

// For 240 and 4 this is 236 minutes, 14160000 ms. For 3 and 10 the difference is -7, so the full 3
// minutes count, 180000 ms. The 64-bit arithmetic matters: from 35792 minutes on, the result no
// longer fits in 32 bits.
int64_t CDateTimeManager::SyncPeriodMs(int32_t intervalMinutes, int32_t drawnMinutes)
{
    const int64_t minutes = static_cast<int64_t>(intervalMinutes) - drawnMinutes;
    return (minutes < 0 ? intervalMinutes : minutes) * kMinuteMs;
}

// Reads the parameters on every call, so a changed interval takes effect when the timer is next
// armed. The clamp keeps the cast to unsigned valid: an unset interval of -1 gives at most 0, and
// 50000 minutes are cut from 3000000000 to 2147483647 ms.
unsigned CDateTimeManager::DrawSyncPeriod()
{
    const int32_t interval = Configuration().GetIntValue(P::SntpSyncInterval, -1);
    const int32_t randomization = Configuration().GetIntValue(P::SntpSyncRandomizationInterval, -1);
    const int64_t period = SyncPeriodMs(interval, Utils::GetRandomInRange(0, randomization));
    // A period the timer cannot count is refused by the timer's start.
    return static_cast<unsigned>(std::clamp<int64_t>(period, 0, std::numeric_limits<int32_t>::max()));
}

// May be called again: a running listener is kept, while the clock is checked and the timer armed
// anew.
bool CDateTimeManager::Initialize()
{
    Utils::Log()->LogDebug(kDateTimeLog, L"Initialize().\n");
    ZH_LOCK_SCOPE(m_lock);
    if (!m_listener.IsRunning()) {
        m_listener.SetName(L"tSntpManager");
        Utils::CArray<int> categories;
        for (int category : {Msg::MSG_CATEGORY_TIMER, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_USER_SETTINGS})
            categories.Add(category);
        // The observer and its categories are registered before Start, so the thread has them from
        // its first message on.
        m_listener.AddObserverWithCategories(this, categories);
        m_listener.SetPriority(kListenerPriority);
        if (m_listener.Start() != 0) {
            Utils::Log()->LogError(kDateTimeLog, L"Unable to start the message listener interface.\n");
            return false;
        }
    }
    GetCurrentDateTime();
    // Bound to this listener's id, so that the expiry arrives in OnMessageReceived as TIMER_SYNC.
    m_syncTimer.Init(TIMER_SYNC, m_listener.GetListenerId(), DrawSyncPeriod(), L"SNTP sync timer", 0);
    m_syncTimer.Start();
    return true;
}

bool CDateTimeManager::End()
{
    // Not under the lock: the listener's thread may be waiting for it.
    m_listener.Stop();
    // On this path the sync timer is left as it is.
    if (m_listener.IsRunning()) {
        Utils::Log()->LogError(kDateTimeLog, L"Unable to end the message listener interface.\n");
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    if (m_syncTimer.IsActive())
        m_syncTimer.Stop();
    return true;
}

unsigned CDateTimeManager::GetSyncTimeout()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_syncTimer.IsActive() ? m_syncTimer.GetTimeout() : 0;
}

void CDateTimeManager::GetCurrentDateTime()
{
    Utils::Log()->LogDebug(kDateTimeLog, L"GetCurrentDateTime().\n");
    ZH_LOCK_SCOPE(m_lock);
    if (m_bClockAnnounced)
        return;
    Utils::CDateTime plausible;
    // Local midnight on 1 January 2001, with -1 leaving summer time to the time zone. The
    // comparison is strict, so a clock at exactly this moment is not yet plausible.
    plausible.SetLocal(0, 0, 0, 1, 1, 2001, -1);
    if (Now() > plausible)
        PostClockInitialized();
}

// Does not look at the flag itself: GetCurrentDateTime does so before calling, while a
// date-and-time report comes here directly and is announced each time. Setting the flag here also
// silences later clock checks after a report.
void CDateTimeManager::PostClockInitialized()
{
    ZH_LOCK_SCOPE(m_lock);
    m_bClockAnnounced = true;
    Msg::CSystemClockInitializedEvent event;
    m_listener.SendMessage(&event);
}

// The result is a different moment, fit only for formatting. In Berlin in July, 12:00 UTC becomes
// 12:00 local time, which is really 10:00 UTC.
Utils::CDateTime CDateTimeManager::ConvertToGMT(const Utils::CDateTime& time)
{
    struct tm utc {};
    if (!time.GetUtcTm(utc))
        return time;
    // Read back as local time, the time zone deciding on summer time.
    Utils::CDateTime converted;
    if (!converted.SetLocal(utc.tm_hour, utc.tm_min, utc.tm_sec, utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, -1))
        return time;
    return converted;
}

Utils::CDateTime CDateTimeManager::ConvertFromGMT(const Utils::CDateTime& time)
{
    return time;
}

void CDateTimeManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        if (message->typeId != TIMER_SYNC)
            return;
        Utils::Log()->LogDebug(kDateTimeLog, L"OnMessageReceived: Sync timer expired.\n");
        GetCurrentDateTime();
        ZH_LOCK_SCOPE(m_lock);
        // The next expiry is armed only here, with a fresh random part each time.
        m_syncTimer.SetTimeout(DrawSyncPeriod());
        m_syncTimer.Start();
        return;
    }
    if (const auto* info = dynamic_cast<const Msg::CDateTimeInfoEvent*>(message.get())) {
        // The reported time is only logged; it is neither compared with the system clock nor used
        // to set it.
        const Utils::CDateTime reported(static_cast<int64_t>(info->dateTime));
        Utils::Log()->LogDebug(kDateTimeLog,
                               L"OnMessageReceived: Date/Time Info Event: Date/time reported from '%ls': %ls.\n",
                               info->sourceInfo.GetString(), reported.FormatLocal(L"%m/%d/%Y %H:%M:%S").GetString());
        Utils::Log()->LogDebug(kDateTimeLog, L"SetDateTime().\n");
        PostClockInitialized();
    } else if (const auto* updated = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(message.get())) {
        if (updated->configCategory != kDateTimeConfigCategory)
            return;
        Utils::Log()->LogDebug(kDateTimeLog, L"OnMessageReceived: SNTP Configuration Updated Event Recived.\n");
        // Only the clock is checked; the running timer keeps its period until it expires.
        GetCurrentDateTime();
    }
}

} // namespace Control
