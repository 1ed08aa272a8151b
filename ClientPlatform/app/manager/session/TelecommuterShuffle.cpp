// Control::CTelecommuterSession: media shuffling between the line and the
// active participant. Each leg is given the other leg's media
// (SetMediaForShuffle) and re-offered or answered, so that media flow
// between the remote phone and the far end. Results: 0 done, 1 failed,
// 8 nothing to do, 54 a leg is not ready (state unchanged).
#include "manager/session/TelecommuterSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/CallSession.h"
#include "media/BaseMediaConnection.h"
#include "message/CallEventMessages.h"

namespace Control {

namespace {

Utils::CLogger& ShuffleLog()
{
    return *Utils::Log();
}

bool ShuffleConfigured()
{
    return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ShufflingEnabled, 0) != 0;
}

bool TcIsOutgoingCall(const CCallSession& call)
{
    return call.GetSessionType() == CBaseSession::kOutgoingCall;
}

void TcSendReceiveAudio(CCallSession& call)
{
    if (Utils::CBaseMediaConnection* audio = call.GetAudioConnection())
        audio->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
}

} // namespace

bool CTelecommuterSession::IsTCLineActive() const
{
    const int32_t state = m_tcLine ? m_tcLine->GetStateId() : CSessionState::Inactive;
    return state == CSessionState::Active || state == CSessionState::Holding || state == CSessionState::Held;
}

CTelecommuterParticipant* CTelecommuterSession::ShuffleParticipant(const wchar_t* operation, int32_t& result)
{
    result = kNothingToDo;
    if (m_participants.empty() || !m_tcLine)
        return nullptr;
    CTelecommuterParticipant* participant = FindActiveParticipant(true);
    if (!participant)
        return nullptr;
    if (!participant->session) {
        ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                             L"TC: %s: Remote dialed session is not in an active state... delaying shuffle.",
                             operation);
        return nullptr;
    }
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: %s: Participant line state is <%d>, and TC line state is <%d>.",
                         operation, participant->session->GetStateId(), m_tcLine->GetStateId());
    if (!IsTCLineActive()) {
        ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                             L"TC: %s: TC session is not in an active state... delaying shuffle ", operation);
        result = kDelayed;
        return nullptr;
    }
    result = 0;
    return participant;
}

int32_t CTelecommuterSession::StartMediaShuffle(bool processUnheld)
{
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                         L"TC: StartMediaShuffle: participant count is <%d>, bProcessUnheld = %d.",
                         GetParticipantCount(), processUnheld ? 1 : 0);
    int32_t result = 0;
    CTelecommuterParticipant* participant = ShuffleParticipant(L"StartMediaShuffle", result);
    if (!participant)
        return result;
    CCallSession& call = *participant->session;
    if (!m_tcLine->GetAudioConnection()) {
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                              L"RemoveParticipantFromArray: TC: There is no audio connection for TC session ");
        return 1;
    }

    const int32_t count = GetParticipantCount();
    if (TcIsOutgoingCall(call) || count > 1 || m_forceShuffle) {
        result = m_tcLine->SetMediaForShuffle(&call);
        if (result != 0) {
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"TC: StartMediaShuffle: Error setting media for TC line.");
            return result;
        }
        TcSendReceiveAudio(*m_tcLine);
        if (m_shuffleState == SHUFFLE_CONNECTED || m_forceShuffle || count > 1) {
            const bool directMedia = call.IsDirectMedia();
            bool sent = false;
            if ((directMedia && count <= 1) || processUnheld) {
                ShuffleLog().LogInfo(
                    Utils::LOG_CAT_SESSION,
                    L"StartMediaShuffle: Send null INVITE to TC because of new call flows for DM calls, "
                    L"isDirectMedia = %d, nParticipantCount = %d, bProcessUnheld = %d, TCLineState = %d.",
                    directMedia ? 1 : 0, count, processUnheld ? 1 : 0, m_tcLine->GetStateId());
                sent = m_tcLine->MediaQuery() == 0;
                if (sent) {
                    m_retryShuffle = false;
                    m_waitingForMediaAccept = true;
                    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION, L"Set m_bIsWaitingForMediaAccept to true");
                }
            } else {
                ShuffleLog().LogInfo(
                    Utils::LOG_CAT_SESSION,
                    L"StartMediaShuffle: No media Shuffle TC for DM disabled calls, isDirectMedia = %d, "
                    L"nParticipantCount = %d, bProcessUnheld = %d, TCLineState = %d .",
                    directMedia ? 1 : 0, count, processUnheld ? 1 : 0, m_tcLine->GetStateId());
                sent = m_tcLine->RenegotiateMedia(CCallSession::kFlagBoth, 0, 0, 0);
            }
            if (!sent) {
                ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                                      L"TC: StartMediaShuffle: Error attempting renegotiation for TC line.");
                m_retryShuffle = true;
                return 1;
            }
            m_shuffleState = SHUFFLE_SHUFFLING;
        }
    } else {
        // One incoming call: the remote phone already has the media.
        if (m_tcLine->EndMedia(true) != 0)
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"StartMediaShuffle: TC:Error attempting to end media.");
        m_shuffleState = SHUFFLE_STABLE;
    }

    if (call.EndMedia(true) != 0) {
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"StartMediaShuffle: TC: Error attempting to end media.");
        return 1;
    }
    participant->shuffleState = SHUFFLE_STABLE;
    return 0;
}

int32_t CTelecommuterSession::MediaShuffle()
{
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: MediaShuffle: participant count is <%d>.",
                         GetParticipantCount());
    int32_t result = 0;
    CTelecommuterParticipant* participant = ShuffleParticipant(L"MediaShuffle", result);
    if (!participant)
        return result;
    CCallSession& call = *participant->session;
    if (!m_tcLine->GetAudioConnection() && !m_tcLine->GetVideoConnection()) {
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                              L"TC: MediaShuffle: There is no media connection for TC session.");
        return 1;
    }
    if ((call.IsKeepMediaProxy() || m_tcLine->IsKeepMediaProxy()) && !ShuffleConfigured()) {
        ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                             L"TC: MediaShuffle: Do not start media shuffle for a non-DM call.");
        return 1;
    }

    const int32_t count = GetParticipantCount();
    if (TcIsOutgoingCall(call) || count > 1 || m_forceShuffle) {
        result = m_tcLine->SetMediaForShuffle(&call);
        if (result != 0) {
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"TC: MediaShuffle: Error setting media for TC line.");
            return result;
        }
        TcSendReceiveAudio(*m_tcLine);
        if (participant->shuffleState == SHUFFLE_STABLE || count > 1) {
            if (!call.RenegotiateMedia(CCallSession::kFlagBoth, 0, 0, 0)) {
                ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                                      L"TC: SMediaShuffle: Error attempting renegotiation for TC line.");
                return 1;
            }
            participant->shuffleState = SHUFFLE_SHUFFLING;
        }
    } else {
        if (m_tcLine->EndMedia(true) != 0)
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"StartMediaShuffle: TC:Error attempting to end media.");
        m_shuffleState = SHUFFLE_STABLE;
    }
    if (call.EndMedia(true) != 0)
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                              L"TC: OnTelecommuterSessionEvent: Error attempting to end media.");
    return 0;
}

int32_t CTelecommuterSession::ProcessMediaOffer(bool fromParticipant)
{
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                         L"TC: ProcessMediaOffer: participant count is <%d>, bIsFromParticipant = %d.",
                         GetParticipantCount(), fromParticipant ? 1 : 0);
    int32_t result = 0;
    CTelecommuterParticipant* participant = ShuffleParticipant(L"ProcessMediaOffer", result);
    if (!participant)
        return result;
    CCallSession& call = *participant->session;
    // The leg that answered gives its media to the other, which accepts it.
    CCallSession& taker = fromParticipant ? *m_tcLine : call;
    CCallSession& giver = fromParticipant ? call : *m_tcLine;
    result = taker.SetMediaForShuffle(&giver);
    if (result != 0) {
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                              fromParticipant ? L"TC: ProcessMediaOffer: Error setting media for TC line."
                                              : L"TC: ProcessMediaOffer: Error setting media for participant line.");
        return result;
    }
    taker.MediaAccept();
    return 0;
}

int32_t CTelecommuterSession::ProcessMediaQuery(bool fromParticipant)
{
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                         L"TC: ProcessMediaQuery: participant count is <%d>, isFromParticipant = %d, "
                         L"m_bIsWaitingForMediaAccept = %d.",
                         GetParticipantCount(), fromParticipant ? 1 : 0, m_waitingForMediaAccept ? 1 : 0);
    int32_t result = 0;
    CTelecommuterParticipant* participant = ShuffleParticipant(L"ProcessMediaQuery", result);
    if (!participant)
        return result;
    CCallSession& call = *participant->session;
    if (fromParticipant) {
        if (m_shuffleState != SHUFFLE_STABLE || m_waitingForMediaAccept) {
            ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                                 L"TC: ProcessMediaQuery: Send 491 Request Pending for the participant leg.");
            Deny491(&call);
            return 0;
        }
        if (m_tcLine->MediaQuery() != 0) {
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                                  L"TC: ProcessMediaQuery: Error attempting request media for TC line.");
            return 1;
        }
    } else {
        if (participant->shuffleState != SHUFFLE_STABLE) {
            ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                                 L"TC: ProcessMediaQuery: Send 491 Request Pending for TC Leg.");
            Deny491(m_tcLine);
            return 0;
        }
        if (call.MediaQuery() != 0) {
            ShuffleLog().LogError(Utils::LOG_CAT_SESSION,
                                  L"TC: ProcessMediaQuery: Error attempting request media for TC participant.");
            return 1;
        }
    }
    participant->shuffleState = SHUFFLE_SHUFFLED;
    m_shuffleState = SHUFFLE_SHUFFLED;
    return 0;
}

int32_t CTelecommuterSession::ProcessUnheldEvent(const Msg::CUnheldEvent& event)
{
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                         L"TC[%d]: ProcessUnheldEvent:(event= %d). Telecommuter ID= %d, Telecommuter state= %s.",
                         m_telecommuterId, event.typeId, m_telecommuterId, StateName().GetString());
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION, L"ProcessUnheldEvent: TC: participant count is <%d>.",
                         GetParticipantCount());
    if (m_participants.empty() || !m_tcLine)
        return kNothingToDo;
    CTelecommuterParticipant* participant = FindActiveParticipant(true);
    if (!participant || !participant->session) {
        ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                             L"ProcessUnheldEvent: TC: Remote dialed session is not in an active state... delaying "
                             L"shuffle.");
        return kNothingToDo;
    }
    CCallSession& call = *participant->session;
    const int32_t sessionId = participant->sessionId;
    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                         L"ProcessUnheldEvent TC: Participant line state is <%d>, and TC line state is <%d>.",
                         call.GetStateId(), m_tcLine->GetStateId());
    const bool unholding =
        call.GetStateId() == CSessionState::Unholding || m_tcLine->GetStateId() == CSessionState::Unholding;
    if (unholding && m_shuffleState == SHUFFLE_STABLE) {
        ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION,
                             L"ProcessUnheldEvent TC: Participant or TC is still in unholding state ignoring event.");
        return kDelayed;
    }
    if (participant->shuffleState != SHUFFLE_STABLE)
        return 0;

    ShuffleLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: ProcessUnheldEvent: StartMediaShuffle.");
    m_forceShuffle = true;
    // The shuffle asks the line for an offer; a second re-INVITE while that
    // one runs would only be refused, so the line is re-offered directly
    // only when the shuffle sent nothing.
    if (StartMediaShuffle(true) == 0 && m_shuffleState == SHUFFLE_SHUFFLING)
        return 0;
    if (!m_tcLine || FindParticipantSession(sessionId) != &call)
        return 1;
    if (m_tcLine->SetMediaForShuffle(&call) != 0)
        ShuffleLog().LogError(Utils::LOG_CAT_SESSION, L"TC: ProcessUnheldEvent: Error setting media for TC line.");
    if (!m_tcLine->RenegotiateMedia(CCallSession::kFlagBoth, 0, 0, 0))
        return 1;
    m_shuffleState = SHUFFLE_SHUFFLING;
    return 0;
}

} // namespace Control
