// CH323Controller: the admission requests that probe the server during a
// recovery with server-opened signalling, and their results.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/signal/H323Controller.h"

namespace H323Control {
namespace {

constexpr int kAdmissionLog = Utils::LOG_CAT_H323EVENTS;

} // namespace

// Returns true when sendARQ accepts the request. While the send timer runs, or when the list has
// no current server, nothing is sent and the result is false.
bool CH323Controller::SendAdmissionRequest(bool nextAddresses)
{
    const bool running = m_sendARQTimer.IsActive();
    Utils::Log()->LogInfo(kAdmissionLog, L"H323: ARQ Send Timer Started= %ls.\n", running ? L"true" : L"false");
    if (running) {
        Utils::Log()->LogInfo(kAdmissionLog, L"H323: ARQ Send timer has not expired.\n");
        return false;
    }
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    // An expired wait is consumed once: the old RAS session is deleted before the next request
    // goes out, and the flag is cleared so that later requests keep their session.
    if (m_arqExpired) {
        Utils::Log()->LogInfo(kAdmissionLog, L"H323: ARQ Send timer expired and deleting session.\n");
        ras->deleteRASSession();
        m_arqExpired = false;
    }
    // A negative index means no server is selected, so this test has to come before
    // GetCurrentServer.
    if (m_currentServers->CurrentServerIndex() < 0)
        return false;
    H323::CGKAddressList& server = m_currentServers->GetCurrentServer();
    if (nextAddresses)
        server.AdvanceAdmissionWindow();
    else
        server.SyncAdmissionWindow();
    // Starting from zeros leaves 0 in any slot that the window does not fill.
    uint32_t addresses[3] = {};
    server.GetAdmissionAddresses(addresses);
    return ras->sendARQ(addresses[0], addresses[1], addresses[2]);
}

// With retry false this sends to the next addresses and returns the result of that. With retry
// true it sends nothing: it leaves the admission phase if the primary search has run out, and
// returns false either way.
bool CH323Controller::ContinueAdmission(bool retry)
{
    if (!retry)
        return SendAdmissionRequest(true);
    if (IsPrimaryServerSearchTimerExpired()) {
        // The phase is changed first, so that PSTPMTExpired already runs in phase 2.
        m_phase = 2;
        PSTPMTExpired();
    }
    return false;
}

// With true, the search timer starts and the phase stays as it is. With false, the admission
// counts as granted: phase 3, with the short keep-alive holding the link.
void CH323Controller::AdmissionDone(bool startPrimarySearch)
{
    if (startPrimarySearch) {
        StartPrimaryServerSearchTimer(false);
        Utils::Log()->LogInfo(kAdmissionLog, L"H323: AdmissionDone - started PST\n");
    } else {
        m_phase = 3;
        H323::CRASControl* ras = H323::CRASControl::GetInstance();
        ras->setState(H323::eRASCS_ACF_DONE);
        ras->setShortKeepAliveActive(true);
        ras->startShortKeepAliveTimer();
    }
    Utils::Log()->LogInfo(kAdmissionLog, L"H323: end AdmissionDone\n");
}

// Cancels the pending request before resetting the state. Phase 0 makes AdmissionFailed ignore a
// result that arrives afterwards.
void CH323Controller::AdmissionStop(bool shortKeepAlive)
{
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->cancelRASRequest();
    if (shortKeepAlive) {
        ras->setShortKeepAliveActive(false);
        ras->stopShortKeepAliveTimer();
    }
    ras->setState(H323::eRASCS_IDLE);
    ras->setARQCondition(false);
    m_phase = 0;
    m_registrationStatus = 1;
}

// Codes 39 and 40 are handled before noMatch is looked at. True is returned when the result is
// ignored or when an expired primary search ends the probing; the other paths return false.
bool CH323Controller::AdmissionFailed(bool noMatch, int code)
{
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    // In phase 0 the probing has been stopped, and in 6 and 7 the signalling channel is already
    // up, so a late failure must not disturb them.
    if (m_phase == 0 || m_phase == 6 || m_phase == 7) {
        ras->setARQCondition(false);
        return true;
    }
    if (code == 39) {
        if (m_userHasCall)
            return false;
        if (IsPrimaryServerSearchTimerExpired()) {
            ras->cancelRASRequest();
            if (IsPrimaryServerSearchTimerExpired()) {
                m_phase = 2;
                PSTPMTExpired();
            }
            return true;
        }
        // A running timer is left alone; restarting it on each failure would keep pushing its
        // expiry back.
        if (!m_primarySearchTimer.IsActive())
            StartPrimaryServerSearchTimer(false);
        return false;
    }
    if (code == 40) {
        // Without a call and with the search expired, probing ends. Otherwise it goes on with the
        // next addresses, and a call in progress keeps the timer from being started.
        if (!m_userHasCall && IsPrimaryServerSearchTimerExpired()) {
            ContinueAdmission(true);
        } else {
            if (!m_userHasCall && !m_primarySearchTimer.IsActive())
                StartPrimaryServerSearchTimer(false);
            ContinueAdmission(false);
        }
        return false;
    }
    // Code 5 keeps the call, which matters in the next block: with noMatch, a call that was not a
    // conference leaves m_userHasCall true, and no recovery retry follows. The other codes that
    // get here clear the flag, so they do retry.
    if (code != 5) {
        m_activeCall = -1;
        m_userHasCall = false;
    }
    if (noMatch) {
        // The server does not know the station's call.
        Report(22, 0);
        AdmissionStop(true);
        if (m_lastCallWasConference) {
            Utils::Log()->LogInfo(kAdmissionLog,
                                  L"CH323Controller::AdmissionFailed: nomatch = true, m_bLastCallWasConf = true\n");
            m_userHasCall = false;
        }
        if (!m_userHasCall) {
            StopPrimaryServerSearchTimer();
            ras->cancelActiveOperations();
            RecoveryRetry();
        }
        return false;
    }
    if (code == 5) {
        Utils::Log()->LogInfo(kAdmissionLog, L"H323: StartSendARQTimer(bRestart= %ls, timer duration: %d).\n", L"false",
                              m_arqWaitSeconds);
        // The wait is configured in seconds: 20 gives 20000 ms. Until the timer ends,
        // SendAdmissionRequest returns false.
        m_sendARQTimer.SetTimeout(unsigned(m_arqWaitSeconds) * 1000);
        m_sendARQTimer.Start();
        m_arqExpired = false;
        Report(22, 0);
        return false;
    }
    // Caller not registered, or another reason: registering again from the
    // current server's first address (no call is left by now).
    AdmissionStop(true);
    startRegistrationWithFirstGkAddress();
    Report(22, 0);
    return false;
}

void CH323Controller::startRegistrationWithFirstGkAddress()
{
    Utils::Log()->LogInfo(kAdmissionLog, L"H323: startRegistrationWithFirstGkAddress.\n");
    if (m_currentServers->CurrentServerIndex() >= 0) {
        // The index is reset before the address is copied, so the copy is the server's first
        // address. Without a current server both steps are skipped and the retry uses the address
        // already set.
        m_currentServers->GetCurrentServer().currentIndex = 0;
        H323::CRASControl::GetInstance()->setGKAddress(m_currentServers->CopyCurrentAddress());
    }
    RecoveryRetry();
    Utils::Log()->LogInfo(kAdmissionLog, L"H323: Register with Current GK.\n");
}

} // namespace H323Control
