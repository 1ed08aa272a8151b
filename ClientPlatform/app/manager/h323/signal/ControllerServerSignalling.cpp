// The registration controller's part in server-opened signalling: the RAS
// client's TTS mode, a registration that waits for the server's
// connection, a channel failed in TTS mode (the station waits for the
// server to connect again) and the user's end of a call while it waits.
#include "manager/h323/signal/H323Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ras/RASControl.h"

namespace H323Control {

namespace {

constexpr int kServerSignallingLog = Utils::LOG_CAT_H323EVENTS;
// Channel failure codes: the server closed the socket, or sent Release
// Complete.
constexpr int kServerClosedSocket = 75;
constexpr int kServerReleaseComplete = 73;

} // namespace

void CH323Controller::SetTTSInUse(bool inUse)
{
    m_ttsMode = inUse;
}

void CH323Controller::RegistrationDoneWaitForConnection()
{
    RegistrationConfirmed();
}

void CH323Controller::CSChannelFailedTTS(int type, int code)
{
    Utils::Log()->LogError(kServerSignallingLog, L"H323: CSChannelFailedTTS(type= %d, code= %d).\n", type, code);
    Report(code == kServerClosedSocket || code == kServerReleaseComplete ? 21 : 23, 0);
    // The call state as the link failed; it stands while the link recovers.
    const bool onCall = IsUserOnCall();
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->callSignalingLinkFailed();
    m_linkRecoveryOn = true;
    m_ttsRecoveryPending = true;
    m_phase = 2;
    if (code == kServerReleaseComplete) {
        NextRegistration(0, false, !onCall, 0);
        return;
    }
    StartPrimaryServerSearchTimer(true);
    if (onCall) {
        // Admission requests probe the current server while the call goes
        // on.
        ras->setARQCondition(true);
        SendAdmissionRequest(false);
        return;
    }
    if (m_currentServers->IsCurrentServerPrimary() || code == kServerClosedSocket) {
        m_currentServers->GetCurrentServer().currentIndex = 0;
        ConnectAtCurrentAddress();
        return;
    }
    if (!MoveToPrimaryServer())
        Utils::Log()->LogError(kServerSignallingLog, L"CSChannelFailedTTS: Failed to move to Primary Server\n");
    ras->setGKAddress(m_currentServers->CopyCurrentAddress());
    RecoveryRetry();
}

void CH323Controller::EndCallInTTSRecovery()
{
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    if (m_registrationStatus > 1 && IsPrimaryServerSearchTimerExpired()) {
        ras->cancelActiveOperations();
        ras->cancelRASRequest();
        ras->setState(H323::eRASCS_IDLE);
        if (!m_currentServers->IsCurrentServerPrimary())
            MoveToPrimaryServer();
        StartPrimaryServerSearchTimer(true);
        NextRegistration(0, false, false, 0);
    } else if (m_registrationStatus > 1) {
        // The call has ended: admission requests probe the server again.
        if (!m_primarySearchTimer.IsActive())
            StartPrimaryServerSearchTimer(false);
        m_phase = 1;
        if (!ras->ARQCondition()) {
            ras->setARQCondition(true);
            SendAdmissionRequest(false);
        }
    } else {
        ras->cancelActiveOperations();
        ras->cancelRASRequest();
        ras->setState(H323::eRASCS_IDLE);
        m_phase = 0;
        NextRegistration(0, false, true, 0);
    }
    Utils::Log()->LogInfo(kServerSignallingLog, L"H323Controller::EndCall exit\n");
}

} // namespace H323Control
