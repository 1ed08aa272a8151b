#pragma once
// Control::CDateTimeManager: the core's clock service. The operating system
// keeps the clock, so the manager never sets it: it watches that the system
// clock holds a plausible date (after 1 January 2001) and announces once,
// with the system-clock-initialised event, that the clock can be trusted. It
// checks again on its "SNTP sync timer", whose period follows the SNTP
// parameters, when the SNTP settings change, and announces again for every
// date-and-time report. It also offers the GMT conversion that writers of
// UTC time stamps use.
//
// Threads and locks: "tSntpManager" takes the timer, device and settings
// messages; Initialize and the clock check hold the manager's lock. The
// conversions hold no state and run on the callers' threads.
#include "core/base/DateTime.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <functional>

namespace Config {
class IConfigurationManager;
}

namespace Control {

// What the manager uses besides the bus; every member may stay unset.
struct CDateTimeManagerPorts {
    // The configuration; the process's when none.
    Config::IConfigurationManager* config = nullptr;
    // The system's current time; the system clock when none.
    std::function<Utils::CDateTime()> now;
};

class CDateTimeManager : public IMessageListenerObserver {
public:
    static constexpr int TIMER_SYNC = 0;
    static constexpr int kListenerPriority = 175;
    // The configuration category of the date and time settings.
    static constexpr int32_t kDateTimeConfigCategory = 9;

    // The process's manager, made on first use.
    static CDateTimeManager* GetInstance();

    explicit CDateTimeManager(CDateTimeManagerPorts ports = {});
    ~CDateTimeManager() override;
    CDateTimeManager(const CDateTimeManager&) = delete;
    CDateTimeManager& operator=(const CDateTimeManager&) = delete;

    // Starts "tSntpManager", checks the clock and starts the sync timer.
    // False when the listener cannot start.
    bool Initialize();
    // Stops the listener and the sync timer; false when the listener does
    // not end.
    bool End();

    // The clock check: announces the clock once it lies after 2001.
    void GetCurrentDateTime();

    // A time whose local-time fields are the UTC fields of the argument, so
    // that formatting it as local time writes UTC; the argument itself when
    // its fields cannot be formed.
    static Utils::CDateTime ConvertToGMT(const Utils::CDateTime& time);
    // The argument unchanged.
    static Utils::CDateTime ConvertFromGMT(const Utils::CDateTime& time);

    // The sync period in milliseconds for the interval and the randomisation
    // drawn from 0 to its interval, both in minutes: the interval shortened
    // by the drawn value, or the interval alone when that would be negative.
    static int64_t SyncPeriodMs(int32_t intervalMinutes, int32_t drawnMinutes);

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // For tests: the sync timer's time-out, 0 when it is not armed.
    unsigned GetSyncTimeout();

private:
    Config::IConfigurationManager& Configuration() const;
    Utils::CDateTime Now() const;
    // A newly drawn sync period from the SNTP parameters.
    unsigned DrawSyncPeriod();
    void PostClockInitialized();

    CDateTimeManagerPorts m_ports;
    com::qelto::sip::ZHSyncLock m_lock;
    CMessageListener m_listener;
    Msg::CTimerMessage m_syncTimer;
    bool m_bClockAnnounced = false;
};

} // namespace Control
