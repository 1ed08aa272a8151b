// The registration controller's part in server-opened signalling: the RAS
// client's TTS mode, a registration that waits for the server's
// connection, the signalling channel set up, and a channel failed in TTS
// mode (the station waits for the server to connect again).
#include "manager/h323/signal/H323Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ras/RASControl.h"

#include <chrono>
#include <thread>

namespace H323Control {

namespace {

constexpr int kServerSignallingLog = Utils::LOG_CAT_H323EVENTS;
// Channel failure codes: the server closed the socket, or sent Release
// Complete.
constexpr int kServerClosedSocket = 75;
constexpr int kServerReleaseComplete = 73;
constexpr auto kSetupReportPause = std::chrono::milliseconds(200);

} // namespace

void CH323Controller::SetTTSInUse(bool inUse)
{
    m_ttsMode = inUse;
}

void CH323Controller::RegistrationDoneWaitForConnection()
{
    RegistrationConfirmed();
}

void CH323Controller::CSChannelSetupComplete()
{
    Utils::Log()->LogInfo(kServerSignallingLog, L"H323: CSChannelSetupComplete().\n");
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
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
    if (!m_ttsMode) {
        m_userInitiatedLogin = false;
        Report(3, 0);
        std::this_thread::sleep_for(kSetupReportPause);
    }
    Report(24, 0);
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

} // namespace H323Control
