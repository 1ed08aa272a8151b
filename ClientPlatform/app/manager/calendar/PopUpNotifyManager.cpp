#include "manager/calendar/PopUpNotifyManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/calendar/CalendarManager.h"
#include "manager/calendar/TimerTimeout.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"

namespace PopUpNotify {

namespace P = Config::Param;

CPopUpNotifyManager* CPopUpNotifyManager::GetInstance()
{
    static CPopUpNotifyManager instance;
    return &instance;
}

CPopUpNotifyManager::CPopUpNotifyManager(CPopUpNotifyManagerPorts ports)
    : m_ports(std::move(ports)), m_listener(m_ports.listener ? *m_ports.listener : *GetDefaultListener())
{
}

CPopUpNotifyManager::~CPopUpNotifyManager()
{
    Terminate();
}

Config::IConfigurationManager& CPopUpNotifyManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

Utils::CDateTime CPopUpNotifyManager::Now() const
{
    return m_ports.now ? m_ports.now() : Utils::CDateTime::CurrentTime();
}

bool CPopUpNotifyManager::CSettings::SameAccount(const CSettings& other) const
{
    return userAccount == other.userAccount && password == other.password && domain == other.domain &&
           server == other.server;
}

CPopUpNotifyManager::CSettings CPopUpNotifyManager::ReadSettings() const
{
    Config::IConfigurationManager& config = Configuration();
    CSettings settings;
    settings.remindersEnabled = config.GetBoolValue(P::EnableExchangeReminder, false);
    settings.calendarInUse = config.GetBoolValue(P::UseExchangeCalendar, false);
    settings.reminderTone = config.GetBoolValue(P::ExchangeReminderTone, false);
    settings.alwaysPrompt = config.GetBoolValue(P::AlwaysPromptForUsernameAndPassword, false);
    settings.leadTime = config.GetIntValue(P::ExchangeReminderTime, -1);
    settings.snoozeTime = config.GetIntValue(P::ExchangeSnoozeTime, -1);
    settings.autoSnoozeTime = config.GetIntValue(P::ExchangeAutoSnoozeTime, -1);
    const Utils::CStringW none;
    settings.userAccount = config.GetStringValue(
        settings.alwaysPrompt ? P::NonPersistentExchangeUserAccount : P::ExchangeUserAccount, none);
    settings.password = config.GetStringValue(
        settings.alwaysPrompt ? P::NonPersistentExchangeUserPassword : P::ExchangeUserPassword, none);
    settings.domain = config.GetStringValue(P::CurrentExchangeUserDomain, none);
    if (!config.GetStringValue(P::ExchangeServerList, none).IsEmpty())
        settings.server = config.GetStringValue(P::ExchangeServerInUse, none);
    return settings;
}

bool CPopUpNotifyManager::Initialize()
{
    // Everything is set before the manager observes the listener: from then
    // on the listener's thread alone touches it.
    m_settings = ReadSettings();
    // The time-outs are set before every start.
    m_appointmentTimer.InitCallback([this] { OnAppointmentTimer(); }, m_listener.GetListenerId(), 0,
                                    L"Appointment Timer", 0);
    m_refreshTimer.InitCallback([this] { OnRefreshTimer(); }, m_listener.GetListenerId(), 0, L"PopUp Refresh Timer", 0);
    m_bInitialized = true;
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_CALENDAR, Msg::MSG_CATEGORY_POPUP, Msg::MSG_CATEGORY_USER_SETTINGS,
                         Msg::MSG_CATEGORY_LOGIN})
        categories.Add(category);
    m_listener.AddObserverWithCategories(this, categories);
    return true;
}

void CPopUpNotifyManager::Terminate()
{
    m_listener.RemoveObserver(this);
    m_appointmentTimer.Stop();
    m_refreshTimer.Stop();
    m_bInitialized = false;
}

// --- messages ----------------------------------------------------------------

void CPopUpNotifyManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (message)
        Dispatch(*message);
}

void CPopUpNotifyManager::Dispatch(const Msg::CBaseMessage& message)
{
    if (dynamic_cast<const Msg::CShowAppointmentPopUpResponse*>(&message)) {
        ProcessShowAppointmentPopUpResponse();
    } else if (const auto* login = dynamic_cast<const Msg::CLoginStatusEvent*>(&message)) {
        if (!login->registered) {
            ClearAppointments(true);
            ClosePopUp();
        }
    } else if (const auto* updated = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message)) {
        ProcessConfigurationUpdatedEvent(*updated);
    } else if (dynamic_cast<const Msg::CCalendarUpdatedEvent*>(&message)) {
        if (!m_bInitialized || !m_settings.calendarInUse || !m_settings.remindersEnabled)
            return;
        if (LoadAppointments())
            SetReminderTimes();
        Present(true);
    } else if (const auto* dismiss = dynamic_cast<const Msg::CDismissAppointmentRequest*>(&message)) {
        if (dismiss->dismissAllPopUp) {
            DismissAllAppointments();
            Present(false);
        } else {
            DismissAppointment(m_currentPosition);
            Present(true);
        }
    } else if (const auto* snooze = dynamic_cast<const Msg::CSnoozeAppointmentRequest*>(&message)) {
        if (snooze->snoozeAllPopUp) {
            SnoozeAllAppointments();
            Present(false);
        } else {
            SnoozeAppointment();
        }
    }
}

void CPopUpNotifyManager::ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event)
{
    if (event.configCategory != kExchangeConfigCategory)
        return;
    const CSettings before = m_settings;
    m_settings = ReadSettings();
    if (!m_settings.SameAccount(before)) {
        ClearAppointments(true);
        ClosePopUp();
    }
    if (!m_settings.calendarInUse || !m_settings.remindersEnabled) {
        ClearAppointments(false);
        Present(true);
        return;
    }
    if (before.calendarInUse && before.remindersEnabled) {
        if (m_settings.leadTime != before.leadTime) {
            SetReminderTimes();
            Present(true);
        }
        if (m_settings.snoozeTime != before.snoozeTime) {
            UpdateSnoozedReminderTimes(m_appointments, m_settings.snoozeTime, Now());
            Present(true);
        }
        return;
    }
    // Reminders were just switched on.
    if (LoadAppointments())
        SetReminderTimes();
    Present(true);
}

void CPopUpNotifyManager::ProcessShowAppointmentPopUpResponse()
{
    const int count = static_cast<int>(m_appointments.GetCount());
    if (m_currentPosition >= count)
        return;
    const Utils::CDateTime shown = m_appointments.GetAt(m_currentPosition)->reminderTime;
    int later = m_currentPosition + 1;
    while (later < count && !(m_appointments.GetAt(later)->reminderTime > shown))
        ++later;
    if (m_refreshTimer.IsActive())
        m_refreshTimer.Stop();
    if (later == count)
        return;
    const CAppointment& next = *m_appointments.GetAt(later);
    m_refreshTimer.SetTimeout(Calendar::TimeoutUntil(next.reminderTime, Now()));
    m_refreshTimer.Start();
    m_nextGroupId = next.event.id;
}

// --- the list ----------------------------------------------------------------

bool CPopUpNotifyManager::LoadAppointments()
{
    CAppointmentList snoozed;
    for (unsigned i = 0; i < m_appointments.GetCount(); ++i) {
        if (m_appointments.GetAt(static_cast<int>(i))->snoozed)
            snoozed.Add(*m_appointments.GetAt(static_cast<int>(i)));
    }
    m_appointments.DeleteAll();
    Utils::CArray<CCalendarEventData> events;
    const int result = m_ports.calendarEvents
                           ? m_ports.calendarEvents(events, kEventsToRemind)
                           : Calendar::CCalendarManager::GetInstance()->GetCalendarEvents(events, kEventsToRemind);
    if (result != 0 || events.GetCount() == 0)
        return false;
    const auto find = [](const CAppointmentList& list, const CCalendarEventData& event) -> const CAppointment* {
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(static_cast<int>(i))->event == event)
                return list.GetAt(static_cast<int>(i));
        }
        return nullptr;
    };
    const Utils::CDateTime now = Now();
    for (unsigned i = 0; i < events.GetCount(); ++i) {
        const CCalendarEventData& event = *events.GetAt(static_cast<int>(i));
        if (event.endTime < now || find(m_dismissed, event))
            continue;
        if (const CAppointment* kept = find(snoozed, event)) {
            m_appointments.Add(*kept);
            continue;
        }
        CAppointment fresh;
        fresh.event = event;
        m_appointments.Add(fresh);
    }
    return true;
}

void CPopUpNotifyManager::SetReminderTimes()
{
    PopUpNotify::SetReminderTimes(m_appointments, m_settings.leadTime, Now());
}

void CPopUpNotifyManager::ClearAppointments(bool dismissedToo)
{
    m_appointments.DeleteAll();
    if (dismissedToo)
        m_dismissed.DeleteAll();
}

void CPopUpNotifyManager::Present(bool renumber)
{
    if (m_appointments.GetCount() == 0) {
        ClosePopUp();
        return;
    }
    NormalizeReminderTimes(m_appointments, Now());
    SortAppointments(m_appointments);
    if (renumber)
        RenumberConcurrentAppointments(m_appointments);
    StartAppointmentTimer();
}

// --- the pop-up --------------------------------------------------------------

void CPopUpNotifyManager::StartAppointmentTimer()
{
    m_currentPosition = 0;
    const CAppointment& first = *m_appointments.GetAt(0);
    m_shownAppointmentId = first.event.id;
    const Utils::CDateTime now = Now();
    if (!(first.reminderTime > now)) {
        ShowAppointmentPopUp();
        return;
    }
    if (m_appointmentTimer.IsActive())
        m_appointmentTimer.Stop();
    if (m_refreshTimer.IsActive())
        m_refreshTimer.Stop();
    m_appointmentTimer.SetTimeout(Calendar::TimeoutUntil(first.reminderTime, now));
    m_appointmentTimer.Start();
    Msg::CClosePopUpMessageBoxEvent close;
    GetMessageManager()->SendMessage(&close, 0);
}

void CPopUpNotifyManager::OnAppointmentTimer()
{
    // A reminder further off than a timer counts is reached in steps.
    if (m_appointments.GetCount() > 0 && m_appointments.GetAt(0)->reminderTime > Now())
        StartAppointmentTimer();
    else
        ShowAppointmentPopUp();
}

void CPopUpNotifyManager::ShowAppointmentPopUp()
{
    if (m_currentPosition >= static_cast<int>(m_appointments.GetCount()))
        return;
    const CAppointment& appointment = *m_appointments.GetAt(m_currentPosition);
    Msg::CShowAppointmentPopUpRequest request;
    request.AppointmentId.Add(appointment.event.id);
    request.Index = appointment.index;
    request.ConcurrentAppointment = appointment.concurrent;
    request.EnableReminderTone = m_settings.reminderTone;
    m_listener.SendRequest(&request);
}

void CPopUpNotifyManager::OnRefreshTimer()
{
    if (m_appointments.GetCount() == 0) {
        ClosePopUp();
        return;
    }
    NormalizeReminderTimes(m_appointments, Now());
    RenumberConcurrentGroup(m_appointments, m_nextGroupId);
    StartAppointmentTimer();
}

void CPopUpNotifyManager::ClosePopUp()
{
    if (m_appointmentTimer.IsActive())
        m_appointmentTimer.Stop();
    if (m_refreshTimer.IsActive())
        m_refreshTimer.Stop();
    m_shownAppointmentId = 0;
    m_currentPosition = 0;
    Msg::CClosePopUpMessageBoxEvent close;
    GetMessageManager()->SendMessage(&close, 0);
}

// --- snooze and dismiss ------------------------------------------------------

void CPopUpNotifyManager::SnoozeAppointment()
{
    if (m_currentPosition >= static_cast<int>(m_appointments.GetCount())) {
        ClosePopUp();
        return;
    }
    const Utils::CDateTime now = Now();
    CAppointment& appointment = *m_appointments.GetAt(m_currentPosition);
    appointment.reminderTime = SnoozedUntil(appointment, m_settings.snoozeTime, now);
    appointment.snoozed = true;
    NormalizeReminderTimes(m_appointments, now);
    SortAppointments(m_appointments);
    RenumberConcurrentGroup(m_appointments, m_shownAppointmentId);
    StartAppointmentTimer();
}

void CPopUpNotifyManager::SnoozeAllAppointments()
{
    const Utils::CDateTime now = Now();
    for (unsigned i = 0; i < m_appointments.GetCount(); ++i) {
        CAppointment& appointment = *m_appointments.GetAt(static_cast<int>(i));
        if (appointment.reminderTime < now) {
            appointment.reminderTime = SnoozedUntil(appointment, m_settings.autoSnoozeTime, now);
            appointment.snoozed = true;
        }
    }
}

void CPopUpNotifyManager::DismissAppointment(int position)
{
    if (position < 0 || position >= static_cast<int>(m_appointments.GetCount()))
        return;
    m_dismissed.Add(*m_appointments.GetAt(position));
    m_appointments.RemoveAt(position);
}

void CPopUpNotifyManager::DismissAllAppointments()
{
    const Utils::CDateTime now = Now();
    for (int i = static_cast<int>(m_appointments.GetCount()) - 1; i >= 0; --i) {
        if (m_appointments.GetAt(i)->reminderTime < now)
            DismissAppointment(i);
    }
}

} // namespace PopUpNotify
