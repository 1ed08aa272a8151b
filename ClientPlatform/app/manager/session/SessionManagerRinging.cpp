// Control::CSessionManager: alerting of incoming and bridged calls, and the
// stable state the calls are brought to when the call server stops
// answering in time.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "media/MediaManager.h"

#include <memory>

namespace Control {
namespace {

constexpr int32_t kRingModeNoRing = 8;

// A call or conference that was holding is active again with its audio
// flowing both ways; one that was resuming is held again. True for a state
// that stays as it is (active and held are stable), false for one that
// must end.
bool StabilizeState(int32_t state, int32_t& newState)
{
    switch (state) {
    case CSessionState::Holding:
        newState = CSessionState::Active;
        return true;
    case CSessionState::Unholding:
        newState = CSessionState::Held;
        return true;
    case CSessionState::Active:
    case CSessionState::Held:
        newState = state;
        return true;
    default:
        return false;
    }
}

void SetSendReceive(Utils::CBaseMediaConnection* audio)
{
    if (audio)
        audio->SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
}

} // namespace

bool CSessionManager::StartRinging()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::StartRinging().");
    if (m_bShuttingDown || m_bRegistrationInactive || m_bStopRingingRequested)
        return false;
    const bool busy = IsAnySessionBusy();

    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (!session || session->GetStateId() != CSessionState::IncomingRinging)
            continue;
        if (busy)
            return false;
        session->StartRinging(session->GetAlertInfo(), 1);
        return true;
    }

    m_pRemoteSessionManager->StopRingingTimers();
    IRemoteSession* remote = m_pRemoteSessionManager->GetFirstRingingRemoteSession();
    if (!remote || busy)
        return false;
    if (remote->GetToneId() > 0)
        StopTone(remote->GetToneId(), Media::MEDIA_FLAG_AUDIO);
    const SRemoteDialog dialog = remote->GetDialog();
    const int32_t appearanceMode =
        m_pRemoteSessionManager->GetRingMode(Utils::CURI(dialog.localIdentity).GetUser(), dialog.localLine);
    const int32_t ringMode = appearanceMode != 0 ? remote->GetRingMode() : kRingModeNoRing;
    remote->SetToneId(m_pMediaManager->PlayAlert(ringMode, true, Media::MEDIA_FLAG_AUDIO));
    remote->SetRingState(CSessionState::IncomingRinging);
    return true;
}

void CSessionManager::StopRinging()
{
    StopIncomingRingTones();
    m_pRemoteSessionManager->StopRingingTimers();
    if (IRemoteSession* remote = m_pRemoteSessionManager->GetFirstRingingRemoteSession()) {
        if (remote->GetRingMode() != kRingModeNoRing && remote->GetToneId() > 0)
            StopTone(remote->GetToneId(), Media::MEDIA_FLAG_AUDIO);
        remote->SetRingState(CSessionState::Inactive);
    }
}

void CSessionManager::StopIncomingRingTones()
{
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (session && session->GetStateId() == CSessionState::IncomingRinging)
            StopTone(session->GetToneId(), Media::MEDIA_FLAG_AUDIO);
    }
}

void CSessionManager::ProcessFastResponseEvent(const Msg::CSignalBaseEvent&)
{
    m_bNetworkErrorDetected = true;

    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (!session || session->GetSignalInterface() != m_pSignalInterface)
            continue;
        int32_t state = session->GetStateId();
        if (StabilizeState(state, state)) {
            if (session->GetStateId() == CSessionState::Holding)
                SetSendReceive(session->GetAudioConnection());
            session->SetState(state);
            continue;
        }
        const int32_t sessionId = session->GetSessionId();
        if (session != m_pOffHookDialedSession) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CSessionManager::ProcessFastResponseEvent() sessionID = %d state = %d", sessionId,
                                  state);
            EndSession(sessionId);
        } else if (EndOffHookDialedSession(true)) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"ProcessFastResponseError: Unable to Remove OffHookDialed Session.");
            m_pOffHookDialedSession = nullptr;
            EndSession(sessionId);
        }
    }

    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
        if (!conference || conference->GetSignalInterface() != m_pSignalInterface)
            continue;
        int32_t state = conference->GetConferenceState();
        if (StabilizeState(state, state)) {
            if (conference->GetConferenceState() == CSessionState::Holding)
                SetSendReceive(conference->GetAudioConnection());
            conference->SetConferenceState(state);
            continue;
        }
        // The conference ends here and leaves the list; its server is not told.
        EndConference(conference->GetConferenceId(), false);
    }

    if (m_pFeatureManager)
        m_pFeatureManager->EnableAlerting(false);
}

} // namespace Control
