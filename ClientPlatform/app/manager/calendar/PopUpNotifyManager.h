#pragma once
// PopUpNotify::CPopUpNotifyManager: reminders of calendar appointments. From
// the calendar manager's next events it keeps a sorted list of appointments
// with a reminder time each (the Exchange reminder settings give the lead
// and snooze times); when the earliest reminder falls due it asks the
// application to show a reminder pop-up telling how many appointments fall
// due together, refreshes the pop-up when a later group falls due while it
// is shown, snoozes or dismisses appointments on the application's
// requests, and asks the application to close the pop-up when nothing is
// due. A dismissed event stays dismissed until it changes in any field.
//
// Threads and locks: none of its own. It observes a listener (the shared
// default listener "tDefaultListener"), and both its timers run their
// callbacks there, so every operation runs on that one thread and no lock
// is taken.
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/data/CalendarRecords.h"
#include "manager/calendar/AppointmentList.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <functional>

class CBaseMessageListener;
namespace Config {
class IConfigurationManager;
}
namespace Msg {
class CBaseMessage;
class CConfigurationUpdatedEvent;
} // namespace Msg

namespace PopUpNotify {

// What the manager uses; every member may stay unset.
struct CPopUpNotifyManagerPorts {
    // The configuration; the process's when none.
    Config::IConfigurationManager* config = nullptr;
    // The current time; the system clock when none.
    std::function<Utils::CDateTime()> now;
    // The calendar's next events; the calendar manager's when none.
    std::function<int(Utils::CArray<CCalendarEventData>&, int32_t)> calendarEvents;
    // The listener the manager observes, sends through and runs its timers
    // on; the default listener when none.
    CBaseMessageListener* listener = nullptr;
};

class CPopUpNotifyManager : public IMessageListenerObserver {
public:
    // The configuration category of the Exchange and calendar settings.
    static constexpr int32_t kExchangeConfigCategory = 20;
    // How many of the calendar's events can remind.
    static constexpr int32_t kEventsToRemind = 5;

    // The process's manager, made on first use.
    static CPopUpNotifyManager* GetInstance();

    explicit CPopUpNotifyManager(CPopUpNotifyManagerPorts ports = {});
    ~CPopUpNotifyManager() override;
    CPopUpNotifyManager(const CPopUpNotifyManager&) = delete;
    CPopUpNotifyManager& operator=(const CPopUpNotifyManager&) = delete;

    // Observes the listener (calendar, pop-up, settings and login messages),
    // reads the settings and prepares the timers. No appointment is loaded
    // yet. Always true.
    bool Initialize();
    // Leaves the listener and stops the timers.
    void Terminate();

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // The appointment timer's callback: the pop-up for the appointment due.
    void OnAppointmentTimer();
    // The refresh timer's callback: a later group fell due while the pop-up
    // is shown; it joins the shown group and the pop-up is sent again.
    void OnRefreshTimer();

    // For tests.
    const CAppointmentList& GetAppointments() const { return m_appointments; }
    const Msg::CTimerMessage& GetAppointmentTimer() const { return m_appointmentTimer; }
    const Msg::CTimerMessage& GetRefreshTimer() const { return m_refreshTimer; }

private:
    struct CSettings {
        bool remindersEnabled = false;
        bool calendarInUse = false;
        bool reminderTone = false;
        bool alwaysPrompt = false;
        int32_t leadTime = 0;       // minutes
        int32_t snoozeTime = 0;     // minutes
        int32_t autoSnoozeTime = 0; // minutes
        Utils::CStringW userAccount;
        Utils::CStringW password;
        Utils::CStringW domain;
        Utils::CStringW server;

        bool SameAccount(const CSettings& other) const;
    };

    Config::IConfigurationManager& Configuration() const;
    Utils::CDateTime Now() const;
    CSettings ReadSettings() const;

    void Dispatch(const Msg::CBaseMessage& message);
    void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event);
    void ProcessShowAppointmentPopUpResponse();

    // The calendar's events as the reminder list; false when it gave none.
    bool LoadAppointments();
    void SetReminderTimes();
    // Closes the pop-up when nothing is left, else normalises, sorts,
    // renumbers when asked, and starts the appointment timer.
    void Present(bool renumber);
    void StartAppointmentTimer();
    void ShowAppointmentPopUp();
    void ClosePopUp();
    void SnoozeAppointment();
    void SnoozeAllAppointments();
    void DismissAppointment(int position);
    void DismissAllAppointments();
    void ClearAppointments(bool dismissedToo);

    CPopUpNotifyManagerPorts m_ports;
    CBaseMessageListener& m_listener;
    bool m_bInitialized = false;
    CSettings m_settings;
    int32_t m_shownAppointmentId = -1;
    int m_currentPosition = 0;
    int32_t m_nextGroupId = 0;
    Msg::CTimerMessage m_appointmentTimer;
    Msg::CTimerMessage m_refreshTimer;
    CAppointmentList m_appointments;
    CAppointmentList m_dismissed;
};

} // namespace PopUpNotify
