// The call panel's six one-second timers and the duration text.
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelForm.h"

#include <QLabel>
#include <QTime>
#include <QTimer>

// Hours come from the division and only minutes and seconds from QTime, which wraps at 24 hours:
// 65 gives "01:05", 3725 gives "1:02:05" and 90000 gives "25:00:00".
QString CallPanel::formatDuration(int seconds)
{
    const int hours = seconds / 3600;
    const QString minutesSeconds = QTime(0, 0).addSecs(seconds).toString("mm:ss");
    return hours != 0 ? QString::number(hours) + ":" + minutesSeconds : minutesSeconds;
}

unsigned int CallPanel::now() const
{
    return m_clock();
}

void CallPanel::startTimer(QTimer* timer)
{
    // Starting a running QTimer again would restart its current second.
    if (!timer->isActive())
        timer->start(kTimerPeriodMs);
}

// Resets the counts only; no timer is stopped, and the held and conference start times stay.
void CallPanel::resetCounters()
{
    m_ringingTicks = 0;
    m_callSeconds = 0;
    m_heldSeconds = 0;
    m_conferenceSeconds = 0;
    m_dialingTicks = 0;
    m_callStart = now();
}

void CallPanel::startCallTimer(unsigned int startTime)
{
    if (m_pCallTimer->isActive())
        return;
    m_callSeconds = 0;
    m_pCallTimer->start(kTimerPeriodMs);
    const unsigned int current = now();
    // A start of 0 or one ahead of the clock is replaced by the current time, since the unsigned
    // subtraction in onCallTimerTicked() would wrap. At clock 1000, a start of 940 already counts
    // 60 seconds, while 1005 counts from 1000.
    m_callStart = (startTime != 0 && startTime <= current) ? startTime : current;
}

void CallPanel::writeTimerLabel(int seconds)
{
    ui->m_pTimerLabel->setText(formatDuration(seconds));
    updateAccessibleName();
}

void CallPanel::stopConferenceTimer()
{
    m_conferenceSeconds = 0;
    m_pConferenceTimer->stop();
}

// Leaves the timer stopped; startCallTimer() has to start it again.
void CallPanel::restartCallTimer()
{
    m_pCallTimer->stop();
    m_callSeconds = 0;
    m_callStart = now();
}

void CallPanel::onRingingTimerTicked()
{
    ++m_ringingTicks;
    const int state = m_details.callState;
    if (state == kCallStateRinging || state == kCallStateDelivered || state == kCallStateBridged)
        writeTimerLabel(m_ringingTicks);
}

void CallPanel::onDialingTimerTicked()
{
    ++m_dialingTicks;
    const int state = m_details.callState;
    if (state == kCallStateAlerting || state == kCallStateInitiated)
        writeTimerLabel(m_dialingTicks);
}

void CallPanel::onCallTimerTicked()
{
    // Taken from the clock, not by counting ticks, so late ticks do not add up to an error.
    m_callSeconds = static_cast<int>(now() - m_callStart);
    const int state = m_details.callState;
    const bool callFace = state == kCallStateActive || state == kCallStateConsultTransfer ||
                          state == kCallStateConsultConference || state == kCallStateServiceObserving ||
                          state == kCallStateCoachingPending;
    // While the conference timer runs, the label is left to it.
    if (callFace && !m_pConferenceTimer->isActive())
        writeTimerLabel(m_callSeconds);
}

void CallPanel::onHeldTimerTicked()
{
    m_heldSeconds = static_cast<int>(now() - m_heldStart);
    const int state = m_details.callState;
    if (state == kCallStateHeld || state == kCallStateWaitConsult)
        writeTimerLabel(m_heldSeconds);
}

void CallPanel::onConferenceTimerTicked()
{
    m_conferenceSeconds = static_cast<int>(now() - m_conferenceStart);
    if (m_details.callState == kCallStateActive &&
        (m_details.conferenceId != -1 || m_details.remoteName.contains("CONFERENCE")))
        writeTimerLabel(m_conferenceSeconds);
}
