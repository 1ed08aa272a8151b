// CH323Controller and the call-signalling channel: the registration's
// opening of the channel and its set-up, the channel's events (a failure or
// a close by the server with server-opened signalling goes on in
// ControllerServerSignalling.cpp), the uplink of station messages, the
// user's end of a call during link recovery and the call indexes passed to
// the H.245 side.
#include "manager/h323/signal/H323Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASState.h"
#include "manager/h323/station/StationInfo.h"

#include <chrono>
#include <thread>

namespace H323Control {
namespace {

constexpr int kChannelEventLog = Utils::LOG_CAT_H323EVENTS;
// Between the registration's report and the channel's outside TTS mode.
constexpr auto kChannelSetupReportGap = std::chrono::milliseconds(200);

} // namespace

// A cancelled registration returns true, as there is nothing left to do. False means that there is
// no channel or that it could not be established, and in both cases the phase and the timers are
// left untouched.
bool CH323Controller::RegistrationDone(bool withSetup)
{
    if (m_cancelled) {
        Utils::Log()->LogInfo(kChannelEventLog, L"RegistrationDone: registration cancelled. return. Do nothing.\n");
        return true;
    }
    if (!m_channel)
        return false;
    // With server-opened signalling the channel takes the server's socket
    // (the RAS client hands it over first) instead of connecting.
    if (!m_channel->establishSignalingChannel()) {
        Utils::Log()->LogError(kChannelEventLog, L"RegistrationDone: Couldn't establish signaling channel\n");
        return false;
    }
    m_ttsRecoveryPending = false;
    // Phase 6 is entered once the channel exists. From here on AdmissionFailed drops late
    // admission results, and the search for the primary server is stopped.
    m_phase = 6;
    StopPrimaryServerSearchTimer();
    H323::CRASControl::GetInstance()->setARQCondition(false);
    // With withSetup true the phase stays at 6 until CSChannelSetupComplete is called separately.
    if (!withSetup)
        CSChannelSetupComplete();
    return true;
}

// Ends the recovery state and moves to phase 7 with registration status 3. The recovery flags are
// cleared before the reports, so an observer reacting to them no longer sees a recovery.
void CH323Controller::CSChannelSetupComplete()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: CSChannelSetupComplete().\n");
    m_lastCallWasConference = false;
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    // TTS mode clears the flags unconditionally, whereas outside it they are touched just when a
    // link recovery was on.
    if (m_ttsMode) {
        m_linkRecoveryOn = false;
        m_ttsRecoveryPending = false;
        ras->setARQCondition(false);
        ras->clearRecoveryFlags();
    } else if (m_linkRecoveryOn) {
        m_linkRecoveryOn = false;
        ras->clearRecoveryFlags();
    }
    m_phase = 7;
    m_registrationStatus = 3;
    // Outside TTS mode two reports go out, 3 and then 24, with a 200 ms pause that blocks the
    // calling thread. In TTS mode 24 goes out alone and at once.
    if (!m_ttsMode) {
        m_userInitiatedLogin = false;
        Report(3, 0);
        std::this_thread::sleep_for(kChannelSetupReportGap);
    }
    Report(24, 0);
}

void CH323Controller::CSChannelClosed()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: CSChannelClosed().\n");
    m_featureNegotiator.ClearNegotiated();
    m_registrationStatus = 1;
}

// Logs the event and leaves the call state alone, even during a call.
void CH323Controller::CSChannelReleaseComplete()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: CSChannelReleaseComplete().\n");
    if (m_userHasCall)
        Utils::Log()->LogInfo(kChannelEventLog, L"received Release Complete while on a call.\n");
}

void CH323Controller::CSChannelClosedByServer(int code)
{
    Utils::Log()->LogError(kChannelEventLog, L"H323: CSChannelClosedByServer(), Error Code: %d. Error message= %ls.\n",
                           code, H323::CH323ResultTexts::GetInstance()->GetSharedResultText(code).GetString());
    // In TTS mode the negotiated features survive the loss of the channel.
    if (!m_ttsMode)
        m_featureNegotiator.ClearNegotiated();
    GetCallState();
    // Set ahead of the TTS branch so that both ways count as a recovery. EndCall returns early
    // unless this flag or the TTS one is set.
    m_linkRecoveryOn = true;
    if (m_ttsMode) {
        CSChannelFailedTTS(3, code);
        return;
    }
    m_registrationStatus = 1;
    // Existing can yield null, hence the test. Without a registered RAS client no wait is started,
    // and this method schedules nothing itself.
    H323::CRASControl* ras = H323::CRASControl::Existing();
    if (ras && ras->getState() >= H323::eRASCS_REGISTERED) {
        ras->cancelActiveOperations();
        Utils::Log()->LogInfo(kChannelEventLog, L"H323: StartWaitForURQTimer().\n");
        // Stopping first gives a repeated close the full wait again. The configured retry count
        // serves as seconds here: 3 gives 3000 ms.
        m_waitForURQTimer.Stop();
        m_waitForURQTimer.SetTimeout(unsigned(m_config.GetRetryCount() * 1000));
        m_waitForURQTimer.Start();
    }
}

// The wait ended without the recovery being taken over, so the RAS state goes back to idle and a
// new registration is scheduled.
void CH323Controller::WaitForURQTimerExpired()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: WaitForURQTimerExpired().\n");
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: StopWaitForURQTimer().\n");
    m_waitForURQTimer.Stop();
    m_linkRecoveryOn = true;
    if (H323::CRASControl* ras = H323::CRASControl::Existing())
        ras->setState(H323::eRASCS_IDLE);
    m_registrationStatus = 1;
    Report(7, 6);
    // Without a call the move goes to the primary server; during a call this argument is false.
    // The delay of 0 becomes 101 ms in NextRegistration.
    NextRegistration(0, false, !IsUserOnCall(), 0);
}

// Reports the failure and then decides whether to register at once, register on the server holding
// the call, or wait until the user hangs up.
void CH323Controller::CSChannelFailed(int category, int code)
{
    const Utils::CStringW text = H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code);
    // Categories 2 and 3 differ from the rest in the wording of the log here; the recovery is
    // chosen further down.
    if (category == 2 || category == 3)
        Utils::Log()->LogError(kChannelEventLog, L"H323: CSChannelFailed(error= %d). Error message= %ls.", code,
                               text.GetString());
    else
        Utils::Log()->LogError(kChannelEventLog,
                               L"H323: CSChannelFailed(Q931 processing error. Error code= %d). Error message= %ls.\n",
                               code, text.GetString());
    if (!m_ttsMode)
        m_featureNegotiator.ClearNegotiated();
    GetCallState();
    m_linkRecoveryOn = true;
    if (m_ttsMode) {
        CSChannelFailedTTS(category, code);
        return;
    }
    m_registrationStatus = 1;
    H323::CRASControl::GetInstance()->callSignalingLinkFailed();
    // The channel reports a lost connection as a socket loss (4).
    if (category == 2 || category == 4) {
        // Losing the primary server starts the search timer, which limits how long the station
        // keeps trying to get back to it.
        if (m_currentServers && m_currentServers->IsCurrentServerPrimary())
            StartPrimaryServerSearchTimer(true);
        // The second value tells the receiver whether a call is affected: 1 during a call, 0
        // otherwise.
        Report(11, IsUserOnCall() ? 1 : 0);
    }
    if (!IsUserOnCall()) {
        NextRegistration(0, false, true, 0);
        return;
    }
    // Nothing is scheduled on this path. The registration resumes from EndCall, which depends on
    // m_linkRecoveryOn having been set above.
    if (m_recoveryAlgorithm == 0) {
        Utils::Log()->LogInfo(kChannelEventLog,
                              L"H323: Was connected to a server with the old recovery algorithm implementation.\n");
        Utils::Log()->LogInfo(kChannelEventLog, L"H323: Deferring registration until the call is ended locally.\n");
        return;
    }
    Utils::Log()->LogInfo(kChannelEventLog,
                          L"H323: Was connected to a server with the new recovery algorithm implementation.\n");
    NextRegistration(0, false, false, 0);
}

// Statuses 3 and 21 set the registration status to 3; 5, 6, 7, 11 and 14 to 20 set it to 1.
// Others, such as 10 or 24, leave it unchanged. All of them are passed on through Report.
void CH323Controller::CSChannelStatus(int status, int argument)
{
    if (status == 3 || status == 21) {
        m_registrationStatus = 3;
        m_userInitiatedLogin = false;
    } else if (status == 5 || status == 6 || status == 7 || status == 11 || (status >= 14 && status <= 20)) {
        m_registrationStatus = 1;
    }
    Report(status, argument);
}

void CH323Controller::CSChannelEndpointLogoff()
{
    if (m_observer)
        m_observer->NotifySCEndpointLogoff();
}

void CH323Controller::sendDLTXMessages(const uint8_t* bytes, int length)
{
    // The sign is checked before the conversion to size_t, where a negative length would become a
    // huge one.
    if (!m_channel || !bytes || length <= 0)
        return;
    Utils::Log()->LogDebug(kChannelEventLog, L"Q931: sendDLTXMessages: remaining bytes= %d.\n", length);
    m_channel->sendDLTXMessages(bytes, static_cast<size_t>(length));
}

// Without a channel the null call state is returned, so callers need no check of their own.
int CH323Controller::GetCallSignallingState() const
{
    return m_channel ? m_channel->getCallState() : H323::CH225Q931CallControl::kU0Null;
}

void CH323Controller::InitiateARQRequest()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323: InitiateARQRequest: no admission outside TTS mode.\n");
}

// Acts during a recovery with a call present. It ends the audio, forgets the call and then,
// depending on the recovery algorithm, starts the registration that had been held back.
void CH323Controller::EndCall()
{
    Utils::Log()->LogInfo(kChannelEventLog, L"CH323Controller::EndCall entered: has call: %d\n", m_userHasCall);
    if (!m_linkRecoveryOn && !m_ttsRecoveryPending) {
        Utils::Log()->LogError(kChannelEventLog, L"CH323Controller: Not in Signaling Recovery, exiting EndCall\n");
        return;
    }
    if (!m_userHasCall) {
        Utils::Log()->LogError(kChannelEventLog, L"CH323Controller::EndCall - no existing call.\n");
        return;
    }
    if (m_config.loginMode == 1) {
        // The station carries the call's audio: it ends with the call, and
        // the station is on hook again.
        H245::CH245Controller::GetInstance().Audio().StopMedia(false);
        H323Control::CStationInfo::GetInstance()->hookState = HOOK_ON;
    }
    // Cleared before any registration step, and a second EndCall then stops at the check above.
    m_userHasCall = false;
    if (m_ttsRecoveryPending) {
        EndCallInTTSRecovery();
        return;
    }
    // With the newer algorithm, registration went on during the call. If it reached the primary
    // server, nothing is left to do; otherwise the pending operations and the channel are closed
    // before moving there. With algorithm 0 registration was deferred and starts below.
    if (m_recoveryAlgorithm != 0) {
        if (m_currentServers && m_currentServers->IsCurrentServerPrimary()) {
            Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::EndCall exit\n");
            return;
        }
        if (H323::CRASControl* ras = H323::CRASControl::Existing())
            ras->cancelActiveOperations();
        if (m_channel)
            m_channel->closeSignalingChannel(0, 0);
    } else {
        Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::EndCall - restarting registration with server\n");
    }
    // If the move fails, ListMove has already reset the list and cancelled the registration, so no
    // attempt is scheduled.
    if (MoveToPrimaryServer())
        NextRegistration(0, false, false, 0);
    Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::EndCall exit\n");
}

// The active call is stored here and in the H.245 controller; both have to be updated together.
void CH323Controller::ActiveCall(int callIndex)
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::ActiveCall: %d\n", callIndex);
    m_activeCall = callIndex;
    H245::CH245Controller::GetInstance().SetActiveCall(callIndex);
}

void CH323Controller::CallRemoved(int callIndex)
{
    if (callIndex == m_activeCall)
        m_activeCall = -1;
    H245::CH245Controller::GetInstance().RemoveCall(callIndex);
}

void CH323Controller::SetConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls)
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::SetConferenceCall: %d (%d calls)\n", conferenceIndex,
                          calls.GetSize());
    H245::CH245Controller::GetInstance().SetConferenceCall(conferenceIndex, calls);
}

void CH323Controller::SetConfToRegularCall(int conferenceIndex, int callIndex)
{
    Utils::Log()->LogInfo(kChannelEventLog, L"H323Controller::SetConfToRegularCall: %d -> %d\n", conferenceIndex,
                          callIndex);
    H245::CH245Controller::GetInstance().SetConfToRegularCall(conferenceIndex, callIndex);
}

} // namespace H323Control
