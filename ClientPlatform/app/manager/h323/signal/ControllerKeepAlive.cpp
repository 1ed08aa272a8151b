// CH323Controller: the primary server search timer, the call state, the
// keep-alive results of the RAS client by phase, the re-registration they
// may lead to, and the server's recovery steering.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/signal/H323Controller.h"

#include <algorithm>

namespace H323Control {
namespace {

constexpr int kKeepAliveLog = Utils::LOG_CAT_H323EVENTS;
// The login mode in which GetCallState leaves the stored call flag alone, unless m_ttsMode is set.
constexpr int kKeepAliveSharedControl = 2;

const wchar_t* KeepAliveBool(bool value)
{
    return value ? L"true" : L"false";
}

} // namespace

// Both callbacks only stop their timer and raise a flag under the signal lock. The recovery work
// is done later by the code that asks for the flag, so no server change runs inside a timer
// callback.
void CH323Controller::InitRecoveryTimers(int listener)
{
    // The time-out of 0 is a placeholder; StartPrimaryServerSearchTimer sets the real one before
    // each start.
    m_primarySearchTimer.InitCallback(
        [this] {
            com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
            // The stop is needed as well as the flag: IsPrimaryServerSearchTimerExpired answers
            // false for as long as the timer is active, whatever the flag says.
            m_primarySearchTimer.Stop();
            m_primarySearchExpired = true;
        },
        listener, 0, L"PSSTPMT Timer", -1);
    // The wait is converted to milliseconds from the value held at this moment, so 5 seconds
    // becomes 5000.
    m_sendARQTimer.InitCallback(
        [this] {
            com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
            m_sendARQTimer.Stop();
            m_arqExpired = true;
        },
        listener, unsigned(m_arqWaitSeconds) * 1000, L"Send ARQ Timer", -1);
}

// Starts the search time from its full length and clears an earlier expiry. The restart argument
// only decides whether a running timer is stopped first. A search time of 30 seconds gives a
// time-out of 30000 milliseconds.
void CH323Controller::StartPrimaryServerSearchTimer(bool restart)
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: StartPrimaryServerSearchTimer(bRestart= %ls, timer duration: %d).\n",
                          KeepAliveBool(restart), m_primarySearchSeconds);
    if (restart && m_primarySearchTimer.IsActive())
        m_primarySearchTimer.Stop();
    // A search time of 0 (none from the server yet) expires at once: the
    // timers' shortest time-out stands for it.
    const unsigned milliseconds = unsigned(m_primarySearchSeconds) * 1000;
    m_primarySearchTimer.SetTimeout(std::max(milliseconds, m_primarySearchTimer.GetMinimumTimeout()));
    m_primarySearchTimer.Start();
    m_primarySearchExpired = false;
}

// Also forgets an expiry that has already happened. Code that needs to know about it must
// therefore ask IsPrimaryServerSearchTimerExpired before stopping, as RASKeepaliveFailed does.
void CH323Controller::StopPrimaryServerSearchTimer()
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: Stopping primary server search timer.\n");
    if (m_primarySearchTimer.IsActive())
        m_primarySearchTimer.Stop();
    m_primarySearchExpired = false;
}

bool CH323Controller::IsPrimaryServerSearchTimerStarted()
{
    const bool started = m_primarySearchTimer.IsActive();
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: Primary server search timer started= %ls.\n", KeepAliveBool(started));
    return started;
}

// Tells three states apart: running and stopped early both give false, run out gives true. It is
// more than a query, since a true answer without a call also deletes the RAS session, and does so
// on each call until the flag is cleared.
bool CH323Controller::IsPrimaryServerSearchTimerExpired()
{
    if (m_primarySearchTimer.IsActive()) {
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: primary server search timer has not expired.\n");
        return false;
    }
    if (!m_primarySearchExpired)
        return false;
    // Uses the stored flag without refreshing it. During a call the session is kept, so that
    // PSTPMTExpired can try another address of the same server.
    if (!m_userHasCall) {
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: primary server search timer expired and deleting session.\n");
        H323::CRASControl::GetInstance()->deleteRASSession();
    }
    return true;
}

// Refreshes the stored flag from the active call index, where 0 is already a call and a negative
// value means none. In login mode 2 without m_ttsMode the flag keeps whatever value it had.
void CH323Controller::GetCallState()
{
    if (m_ttsMode || m_config.loginMode != kKeepAliveSharedControl)
        m_userHasCall = m_activeCall >= 0;
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: GetCallState(): User has a call: %ls, Link recovery on= %ls.\n",
                          KeepAliveBool(m_userHasCall), KeepAliveBool(m_linkRecoveryOn));
}

bool CH323Controller::IsUserOnCall()
{
    if (m_linkRecoveryOn) {
        // The value taken when the link failed stands until it recovers.
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: IsUserOnCall(): User has a call: %ls, Link recovery on= %ls.\n",
                              KeepAliveBool(m_userHasCall), KeepAliveBool(m_linkRecoveryOn));
        return m_userHasCall;
    }
    // Outside link recovery the flag is taken afresh on each question, so no caller sees an
    // outdated value except in the mode that GetCallState leaves alone.
    GetCallState();
    return m_userHasCall;
}

// Expects the server list to stand already on the address to try; callers move it first. The
// address must be handed to the RAS client before the keep-alive starts, or the keep-alive would
// go to the previous one.
void CH323Controller::ConnectAtCurrentAddress()
{
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->setGKAddress(m_currentServers->CopyCurrentAddress());
    ras->startkeepaliveForConnect();
}

void CH323Controller::RecoveryRetry()
{
    NextRegistration(0, true, false, 0);
}

// Handles a keep-alive that was answered. The match argument decides between confirming the
// existing registration and looking elsewhere. During the primary search, which includes phase 5,
// a match ends the search and a mismatch moves on to the next server. Outside it, a match starts
// the search time anew.
void CH323Controller::RASKeepAliveDone(bool match, bool tcpRecovery, bool primarySearch,
                                       const H323::CGKAddress& address)
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323Control: RASKeepAliveDone match= %ls, TCPRecovery= %d, pst= %ls\n",
                          KeepAliveBool(match), int(tcpRecovery), KeepAliveBool(primarySearch));
    if (primarySearch || m_phase == 5) {
        if (match) {
            StopPrimaryServerSearchTimer();
            RegistrationConfirmed();
        } else if (MoveToNextServer(false)) {
            RecoveryRetry();
        } else {
            Utils::Log()->LogError(kKeepAliveLog, L"RASKeepAliveDone: PSTProcedure - Move To Next Server Failed\n");
        }
        return;
    }
    if (match) {
        if (tcpRecovery)
            m_currentServers->AddAddressToCurrentServer(address, false);
        StartPrimaryServerSearchTimer(true);
        RegistrationConfirmed();
        Utils::Log()->LogInfo(kKeepAliveLog, L"End of H323Control::RASKeepaliveDone()\n");
        return;
    }
    Utils::Log()->LogInfo(kKeepAliveLog, tcpRecovery ? L"TCP connect, module mismatch and TCPRecovery\n"
                                                     : L"TCP connect, module mismatch\n");
    // A mismatch while the RAS client is still probing with keep-alives costs only this address:
    // the next one is tried, and nothing more happens if there is none. In other states, or during
    // TCP recovery, registration starts over at the primary server.
    if (!tcpRecovery && H323::CRASControl::GetInstance()->getState() == H323::STATE_ARE_UTHERE) {
        if (MoveToNextAddress(true, false, false))
            ConnectAtCurrentAddress();
        return;
    }
    if (MoveToPrimaryServer())
        NextRegistration(0, false, false, 0);
    else
        Utils::Log()->LogError(kKeepAliveLog, L"RASKeepAliveDone: Moving to Primary Server failed\n");
    Utils::Log()->LogInfo(kKeepAliveLog, L"End of H323Control::RASKeepaliveDone()\n");
}

// Sorts failures by code first, then by moduleMatch, then by phase. Code 37 is the keep-alive
// timeout and works through addresses; a refusal with a matching module leads to a new
// registration; one without a match leads to a keep-alive elsewhere. The result is true only for
// code 38 once the search time has run out.
bool CH323Controller::RASKeepaliveFailed(int code, bool moduleMatch)
{
    Utils::Log()->LogError(
        kKeepAliveLog, L"H323: RASKeepaliveFailed(error code= %d, Module Match = %d). Error message= %ls.\n", code,
        int(moduleMatch), H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code).GetString());
    // From here on IsUserOnCall returns the stored call flag, so a call that was up when the link
    // failed goes on counting as one.
    m_linkRecoveryOn = true;
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    // Read once, ahead of the branches, since PSTPMTExpired clears it. While it is set, several
    // branches below update their state but hold back the move or the new registration.
    const bool arqCondition = ras->ARQCondition();
    if (code == 38) {
        // After the search ran out the request is abandoned: not resent.
        if (!IsPrimaryServerSearchTimerExpired())
            return false;
        // The expiry has to be asked for before this stop, which clears it.
        StopPrimaryServerSearchTimer();
        PSTPMTExpired();
        return true;
    }
    if (code == 37) {
        if (m_phase >= 1 && m_phase <= 3) {
            // The first timeout in phases 1 to 3 enters phase 5 even when the ARQ condition ends
            // the handling here, so the next timeout takes the phase 5 branch below.
            m_phase = 5;
            if (arqCondition)
                return false;
            if (IsPrimaryServerSearchTimerExpired()) {
                Utils::Log()->LogError(kKeepAliveLog, L"H323: RASKeepAliveFailed and PST has expired\n");
                StopPrimaryServerSearchTimer();
                PSTPMTExpired();
            } else {
                Utils::Log()->LogError(kKeepAliveLog, L"H323: RASKeepAliveFailed while PST hasn't expired\n");
                if (MoveToNextAddress(true, false, false))
                    ConnectAtCurrentAddress();
            }
        } else if (m_phase == 5) {
            if (IsPrimaryServerSearchTimerExpired())
                PSTPMTExpired();
            else if (!arqCondition && MoveToNextAddress(true, true, false))
                ConnectAtCurrentAddress();
        } else if (m_phase == 7) {
            // The RAS client restarts its keep-alive while it has attempts
            // left.
            if (!ras->restartKeepAliveTimer()) {
                // IsUserOnCall would only return the frozen flag, because link recovery was turned
                // on above. GetCallState refreshes it directly.
                GetCallState();
                NeedToReRegister(m_userHasCall);
            }
        } else {
            Utils::Log()->LogError(
                kKeepAliveLog,
                L"H323: RASKeepAlive Failed: Ignore KA-RRQ timeouts in Unregistered or Connected state\n");
        }
    } else if (moduleMatch) {
        if (m_phase == 5) {
            if (!arqCondition) {
                // The refusal settles the search, so its timer ends before registration starts
                // over at the primary server.
                StopPrimaryServerSearchTimer();
                m_registrationStatus = 1;
                m_phase = 0;
                if (MoveToPrimaryServer())
                    NextRegistration(0, false, false, 0);
                else
                    Utils::Log()->LogError(kKeepAliveLog, L"RASKeepAliveFailed: Moving to Primary Server failed\n");
            }
        } else if (code == 22) {
            // Status 1 with phase 0 is the state this code sets before asking for a new
            // registration. Code 22 stays with the server now current, while the codes handled
            // last move to the next one.
            m_registrationStatus = 1;
            m_phase = 0;
            if (!arqCondition)
                NextRegistration(22, false, false, 0);
        } else if (code == 16) {
            // Code 16 also keeps the current server, but gets a full new search time before it
            // registers again.
            StartPrimaryServerSearchTimer(true);
            m_registrationStatus = 1;
            m_phase = 0;
            NextRegistration(16, true, false, 0);
        } else {
            // Codes 5 and 7 end the search time; other codes leave the timer as it is.
            const bool closeServer = code == 5 || code == 7;
            if (closeServer)
                StopPrimaryServerSearchTimer();
            m_registrationStatus = 1;
            m_phase = 0;
            if (!MoveToNextServer(false)) {
                Utils::Log()->LogError(kKeepAliveLog, L"RASKeepAliveFailed: Moving to Next Server failed\n");
            } else {
                NextRegistration(code, false, false, 0);
                if (!closeServer)
                    NextRegistration(code, true, false, 0);
            }
        }
    } else if (m_phase == 5) {
        if (!MoveToNextServer(false))
            Utils::Log()->LogError(kKeepAliveLog, L"MoveToNextServer is false. Ignore reachability status\n");
        // Runs whether or not the move succeeded. If there was no next server, the keep-alive goes
        // to the address that is still current.
        ConnectAtCurrentAddress();
    } else if (!arqCondition) {
        // A refusal outside phase 5 opens a new search: the phase is set first, then the primary
        // server is chosen, the search time starts and the keep-alive goes out.
        m_phase = 5;
        if (!MoveToPrimaryServer())
            Utils::Log()->LogError(kKeepAliveLog, L"RASKeepAliveFailed: KA-RRJ MoveToPrimary Server failed\n");
        StartPrimaryServerSearchTimer(true);
        ConnectAtCurrentAddress();
    }
    return false;
}

// Acts on a search that ran out. With a call, only other addresses of the same server are tried,
// since the call belongs to that server. Without one, the station is free to leave: running RAS
// operations are cancelled and registration begins at the next server. False means there was
// nowhere to go or the keep-alive did not start.
bool CH323Controller::PSTPMTExpired()
{
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->setARQCondition(false);
    if (m_userHasCall) {
        if (!MoveToNextAddress(true, true, false)) {
            Utils::Log()->LogError(
                kKeepAliveLog,
                L"PSTPMTExpired: OOPS!!! MoveToNextAddress failed to find addreses on the same server\n");
            return false;
        }
        ras->setGKAddress(m_currentServers->CopyCurrentAddress());
        return ras->startkeepaliveForConnect();
    }
    // Pending operations are cancelled before the state goes to idle, so that the retry below
    // starts with none of them running.
    ras->cancelActiveOperations();
    ras->setState(H323::eRASCS_IDLE);
    m_registrationStatus = 1;
    m_phase = 0;
    if (!MoveToNextServer(false)) {
        Utils::Log()->LogError(kKeepAliveLog, L"H323:PSTPMTExpired: OOPS!!! Failed to move to Next  Server\n");
        return false;
    }
    RecoveryRetry();
    return true;
}

// Reached when phase 7 has no keep-alive attempts left. The registration is declared expired, the
// primary server is chosen with a full search time, and the loss is reported before the new
// attempt begins.
void CH323Controller::NeedToReRegister(bool userHasCall)
{
    H323::CRASControl::GetInstance()->registrationExpired(userHasCall);
    m_phase = 0;
    MoveToPrimaryServer();
    StartPrimaryServerSearchTimer(true);
    Utils::Log()->LogError(kKeepAliveLog, L"Need to re-register\n");
    m_linkRecoveryOn = true;
    m_registrationStatus = 1;
    Report(7, 0);
    RecoveryRetry();
}

void CH323Controller::ReceivedSignalingRecoveryAlgorithm(int version)
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: ReceivedSignalingRecoveryAlgorithm(version= %d).\n", version);
    m_recoveryAlgorithm = version;
}

void CH323Controller::ReceivedSignalingRecoveryParameter(const H323::SSignalingRecoveryParameters* parameters)
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: ReceivedSignalingRecoveryAlgorithm(parameters).\n");
    if (parameters == nullptr) {
        Utils::Log()->LogError(kKeepAliveLog, L"H323: ERROR: ReceivedSignalingRecoveryParameter no input params\n");
        return;
    }
    if (parameters->presence & H323::SSignalingRecoveryParameters::kPrimarySearchTimePresent) {
        // Only stored here: a search already running keeps its old length, and the new value
        // counts from the next StartPrimaryServerSearchTimer.
        m_primarySearchSeconds = parameters->primarySearchTime;
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: New primary server search timer: %d seconds.\n",
                              m_primarySearchSeconds);
    }
    // Only the value 1 disables the option; any other value, 0 included, enables it and takes over
    // the times. Disabling leaves the earlier times in the configuration.
    if (parameters->tcpKeepAliveOption == 1) {
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: TCP keepalive option is disabled.\n");
        m_config.keepAliveEnabled = false;
    } else {
        Utils::Log()->LogInfo(kKeepAliveLog, L"H323: TCP keepalive option is enabled.\n");
        m_config.keepAliveEnabled = true;
        m_config.keepAliveTime = parameters->keepAliveTime;
        m_config.keepAliveInterval = parameters->keepAliveInterval;
        m_config.keepAliveFourthValue = parameters->keepAliveThird;
    }
    // An open channel gets the settings at once. Without one they wait in the configuration.
    if (m_channel)
        m_channel->applyTcpKeepaliveSettings({m_config.keepAliveEnabled, m_config.keepAliveTime,
                                              m_config.keepAliveInterval, m_config.keepAliveFourthValue});
}

bool CH323Controller::ReceivedCallStateInfo(bool serverHasCall)
{
    Utils::Log()->LogInfo(kKeepAliveLog, L"H323: ReceivedCallStateInfo(server has a call record= %ls).\n",
                          KeepAliveBool(serverHasCall));
    m_serverHasCallRecord = serverHasCall;
    // The server's word overrides the frozen call flag only during link recovery and in login mode
    // 1. Once it is reset, an expired search may delete the session and leave for another server,
    // which PSTPMTExpired does not do while a call counts as present.
    if (m_linkRecoveryOn && m_userHasCall && m_config.loginMode == 1 && !serverHasCall) {
        Utils::Log()->LogInfo(
            kKeepAliveLog, L"Endpoint has a call record, but the server does not. Reset the call flag and continue\n");
        m_userHasCall = false;
    }
    return true;
}

} // namespace H323Control
