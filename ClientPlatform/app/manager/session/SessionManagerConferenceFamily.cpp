// Control::CSessionManager: the conference requests the manager handles
// itself (the participant operations, split, merge, attributes, rename,
// mute and secure, ending, type availability), the change of a conference's
// id, the conference started from an established call and the conference
// that the call server set up without a hold.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/Enumerations.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

#include <climits>

namespace Control {
namespace {

// The process-wide values of a conference started from a call: the call the
// user started it from, the conference it continues and whether the request
// named one. Every Initialize resets them.
int32_t g_conferencePendingSourceSession = -1;
int32_t g_conferencePendingConference = -1;
bool g_conferencePendingFlag = false;

// A conference operation whose result is always the answer.
constexpr int32_t kConferenceNeverQueued = INT32_MIN;
constexpr int32_t kConferenceInProgress = 2;
constexpr int32_t kAvailabilityTypeBasic = 1;
constexpr int32_t kAvailabilityTypeAdvanced = 2;
constexpr int32_t kNoHoldAppearanceConference = 10;
constexpr int32_t kNoHoldAppearanceConferenceHold = 11;

CBaseConferenceSession* FamilyConferenceById(CSessionList* sessions, int32_t conferenceId)
{
    return sessions ? dynamic_cast<CBaseConferenceSession*>(sessions->FindConferenceSession(conferenceId)) : nullptr;
}

// The address a conference resource is known by: its moderator address,
// else its participant address.
Utils::CStringW FamilyResourceURI(const CConferenceResource& resource)
{
    return resource.moderatorConferenceURI.IsEmpty() ? resource.participantConferenceURI
                                                     : resource.moderatorConferenceURI;
}

} // namespace

void CSessionManager::ResetConferenceFromCallValues()
{
    g_conferencePendingSourceSession = -1;
    g_conferencePendingConference = -1;
    g_conferencePendingFlag = false;
}

// ----- the conference request family -----

CBaseConferenceSession* CSessionManager::FindRequestedConference(const Msg::CBaseRequest& request,
                                                                 Msg::CBaseResponse& response, const wchar_t* handler,
                                                                 int32_t conferenceId)
{
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"%ls: m_bStarted = %d, Invalid State.", handler, 0);
        SendResponse(request, response, 21);
        return nullptr;
    }
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, conferenceId);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"%ls: Unable to locate the conference session object with conference ID= %d.", handler,
                               conferenceId);
        SendResponse(request, response, 1);
    }
    return conference;
}

void CSessionManager::AnswerConferenceOperation(const Msg::CBaseRequest& request, Msg::CBaseResponse& response,
                                                int32_t result, int32_t queuedOn)
{
    if (result == queuedOn)
        QueuePendingRequest(request);
    else
        SendResponse(request, response, result);
}

void CSessionManager::OnRequestAddParticipant(const Msg::CAddParticipantRequest& request)
{
    Msg::CAddParticipantResponse response;
    response.conferenceId = request.conferenceId;
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestAddParticipant", request.conferenceId))
        AnswerConferenceOperation(request, response, AddParticipantByNumber(*conference, request.phoneNumber),
                                  kConferenceInProgress);
}

int32_t CSessionManager::AddParticipantByNumber(CBaseConferenceSession& conference, const Utils::CStringW& number)
{
    // A conference that mixes or bridges its legs itself (local, call
    // server) makes a leg call to the number, which is listed here like
    // every call; one on a conference server has the server dial out.
    const bool wasActive = RefreshCallsActiveCache();
    CCallSession* session = nullptr;
    const int32_t added = conference.AddParticipant(number, Utils::CStringW(), session);
    if (added == Config::kResultMethodNotSupported)
        return conference.AddParticipant(number);
    if (added == 0 && session) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestAddParticipant: Adding session %d to the list.",
                              session->GetSessionId());
        m_pSessionList->AddCallSession(session);
        if (!wasActive)
            PostCallStateActive();
    }
    return added;
}

void CSessionManager::OnRequestMuteParticipant(const Msg::CMuteParticipantRequest& request)
{
    Msg::CMuteParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.participantIds = request.participantIds;
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestMuteParticipant", request.conferenceId))
        AnswerConferenceOperation(request, response,
                                  conference->MuteParticipants(request.participantIds, request.muteState),
                                  kConferenceInProgress);
}

void CSessionManager::OnRequestHoldParticipant(const Msg::CHoldParticipantRequest& request)
{
    Msg::CHoldParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.participantId = request.participantId;
    // The hold of a participant is confirmed by the conference later: a
    // result of 0 waits for it.
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestHoldParticipant", request.conferenceId))
        AnswerConferenceOperation(request, response,
                                  conference->HoldParticipant(request.participantId, request.holdState), 0);
}

CSessionManager::SConferencePair CSessionManager::FindConferencePair(const Msg::CBaseRequest& request,
                                                                     Msg::CBaseResponse& response,
                                                                     const wchar_t* notStartedLog, int32_t originId,
                                                                     const wchar_t* noOriginLog, int32_t targetId,
                                                                     const wchar_t* noTargetLog)
{
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, notStartedLog, 0);
        SendResponse(request, response, 21);
        return {};
    }
    SConferencePair pair;
    pair.origin = FamilyConferenceById(m_pSessionList, originId);
    if (!pair.origin) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, noOriginLog, originId);
        SendResponse(request, response, 1);
        return {};
    }
    pair.target = FamilyConferenceById(m_pSessionList, targetId);
    if (!pair.target) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, noTargetLog, targetId);
        SendResponse(request, response, 1);
        return {};
    }
    return pair;
}

void CSessionManager::OnRequestMoveParticipant(const Msg::CMoveParticipantRequest& request)
{
    Msg::CMoveParticipantResponse response;
    response.originConferenceId = request.originConferenceId;
    response.targetConferenceId = request.targetConferenceId;
    response.participantIds = request.participantIds;
    const SConferencePair pair = FindConferencePair(
        request, response, L"OnRequestMoveParticipant: m_bStarted = %d, Invalid State.", request.originConferenceId,
        L"OnRequestMoveParticipant: Unable to locate the originating conference session object with conference ID= "
        L"%d.",
        request.targetConferenceId,
        L"OnRequestMoveParticipant: Unable to locate the target conference session object with conference ID= %d.");
    if (pair.target)
        AnswerConferenceOperation(request, response,
                                  pair.target->MoveParticipants(*pair.origin, request.participantIds),
                                  kConferenceInProgress);
}

void CSessionManager::OnRequestGetParticipantList(const Msg::CGetParticipantListRequest& request)
{
    Msg::CGetParticipantListResponse response;
    response.conferenceId = request.conferenceId;
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestGetParticipantList", request.conferenceId))
        AnswerConferenceOperation(request, response, conference->GetParticipantList(response.participants),
                                  kConferenceNeverQueued);
}

void CSessionManager::OnRequestPromoteParticipant(const Msg::CPromoteParticipantRequest& request)
{
    Msg::CPromoteParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.participantId = request.participantId;
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestPromoteParticipant", request.conferenceId))
        AnswerConferenceOperation(request, response, conference->PromoteParticipant(request.participantId),
                                  kConferenceInProgress);
}

void CSessionManager::OnRequestDemoteModerator(const Msg::CDemoteModeratorRequest& request)
{
    Msg::CDemoteModeratorResponse response;
    response.conferenceId = request.conferenceId;
    response.moderatorId = request.moderatorId;
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestDemoteModerator", request.conferenceId))
        AnswerConferenceOperation(request, response, conference->DemoteModerator(request.moderatorId),
                                  kConferenceInProgress);
}

void CSessionManager::OnRequestRenameParticipant(const Msg::CRenameParticipantRequest& request)
{
    Msg::CRenameParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.participantId = request.participantId;
    // Like a participant's hold, a rename is confirmed later: 0 waits.
    if (CBaseConferenceSession* conference =
            FindRequestedConference(request, response, L"OnRequestRenameParticipant", request.conferenceId))
        AnswerConferenceOperation(request, response, conference->RenameParticipant(request.participantId, request.name),
                                  0);
}

void CSessionManager::OnRequestSplitConference(const Msg::CSplitConferenceRequest& request)
{
    Msg::CSplitConferenceResponse response;
    response.conferenceId = request.conferenceId;
    CBaseConferenceSession* conference =
        FindRequestedConference(request, response, L"OnRequestSplitConference", request.conferenceId);
    if (!conference)
        return;
    // The split-off participants need a conference of their own.
    if (!m_pConferenceResourceHelper) {
        SendResponse(request, response, 1);
        return;
    }
    if (!m_pConferenceResourceHelper->IsConferenceResourceAvailable()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestSplitConference: No conference resource available for conference split.");
        SendResponse(request, response, 1);
        return;
    }
    AnswerConferenceOperation(request, response, conference->Split(request.participant), kConferenceInProgress);
}

void CSessionManager::OnRequestMergeConference(const Msg::CMergeConferenceRequest& request)
{
    Msg::CMergeConferenceResponse response;
    response.originConferenceId = request.originConferenceId;
    response.targetConferenceId = request.targetConferenceId;
    const SConferencePair pair = FindConferencePair(
        request, response, L"OnRequestMergeConference: m_bStarted = %d, Invalid State.", request.originConferenceId,
        L"OnRequestMergeConference: Unable to locate the origin conference session object with conference ID= %d.",
        request.targetConferenceId,
        L"OnRequestMergeConference: Unable to locate the target conference session object with conference ID= %d.");
    if (pair.target)
        AnswerConferenceOperation(request, response, pair.target->Merge(*pair.origin), kConferenceInProgress);
}

void CSessionManager::OnRequestChangeConferenceAttribute(const Msg::CChangeConferenceAttributeRequest& request)
{
    Msg::CChangeConferenceAttributeResponse response;
    response.conferenceId = request.conferenceId;
    CBaseConferenceSession* found =
        FindRequestedConference(request, response, L"OnRequestChangeConferenceAttribute", request.conferenceId);
    if (!found)
        return;
    CBaseConferenceSession* conference = found;
    if (!conference->IsAdvanced()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestChangeConferenceAttribute: conference ID= %d has no attributes to change.",
                               request.conferenceId);
        SendResponse(request, response, 1);
        return;
    }
    // One attribute per request: the first one present, in this order.
    int32_t result = 0;
    if (request.lectureMode.IsSet())
        result = conference->SetLectureMode(request.lectureMode.Get());
    else if (request.continueAfterModeratorHangup.IsSet())
        result = conference->SetContinueAfterModeratorHangup(request.continueAfterModeratorHangup.Get());
    else if (request.enableLock.IsSet())
        result = conference->SetLock(request.enableLock.Get());
    else if (request.enableVideo.IsSet())
        result = conference->SetVideo(request.enableVideo.Get());
    else if (request.enableEntryExitTones.IsSet())
        result = conference->SetEntryExitTones(request.enableEntryExitTones.Get());
    AnswerConferenceOperation(request, response, result, kConferenceInProgress);
}

// Rename, mute and secure of a whole conference work whether or not the
// manager is started, and answer the conference's result as it is.

void CSessionManager::OnRequestRenameConference(const Msg::CRenameConferenceRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"RenameConference(conference ID= %d).", request.conferenceId);
    Msg::CRenameConferenceResponse response;
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, request.conferenceId);
    SendResponse(request, response, conference ? conference->Rename(request.name) : 23);
}

void CSessionManager::OnRequestMuteConference(const Msg::CMuteConferenceRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"MuteConference(conference ID= %d).", request.conferenceId);
    Msg::CMuteConferenceResponse response;
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, request.conferenceId);
    SendResponse(request, response, conference ? conference->Mute(request.muteState) : 23);
}

void CSessionManager::OnRequestSecureConference(const Msg::CSecureConferenceRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"SecureConference(conference ID= %d).", request.conferenceId);
    Msg::CSecureConferenceResponse response;
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, request.conferenceId);
    SendResponse(request, response, conference ? conference->Secure(request.state) : 23);
}

// ----- ending, type availability, id change -----

void CSessionManager::OnRequestEndConference(const Msg::CEndConferenceRequest& request)
{
    Msg::CEndConferenceResponse response;
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRequestEndConference: m_bStarted = %d, Invalid State.", 0);
        SendResponse(request, response, 21);
        return;
    }
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, request.conferenceId);
    if (!conference) {
        // Nothing will end: answered now, and no copy waits for an end that
        // never comes.
        SendResponse(request, response, 23);
        return;
    }
    // The conference's end answers the kept copy.
    QueuePendingRequest(request);
    if (auto* host = static_cast<CCallSession*>(conference->GetHostCallSession()))
        host->SetEndingWithConference(true);
    EndConference(request.conferenceId, request.dropAllParticipants);
}

void CSessionManager::OnRequestConferenceTypeAvailability(const Msg::CConferenceTypeAvailabilityRequest& request)
{
    Msg::CConferenceTypeAvailabilityResponse response;
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestConferenceTypeAvailability: m_bStarted = %d, Invalid State.", 0);
        SendResponse(request, response, 21);
        return;
    }
    const bool available = m_pConferenceResourceHelper && m_pConferenceResourceHelper->IsConferenceResourceAvailable();
    response.conferenceType = available ? kAvailabilityTypeAdvanced : kAvailabilityTypeBasic;
    SendResponse(request, response, 0);
}

void CSessionManager::OnEventConferenceIdChanged(const Msg::CConferenceIdChangedEvent& event)
{
    const Utils::CStringW oldURI = FamilyResourceURI(event.oldConference);
    const Utils::CStringW newURI = FamilyResourceURI(event.newConference);
    if ((oldURI.IsEmpty() && newURI.IsEmpty()) || !m_pSessionList)
        return;
    IConferenceSession* conference = oldURI.IsEmpty() ? nullptr : m_pSessionList->FindConferenceSessionByURI(oldURI);
    if (!conference && !newURI.IsEmpty())
        conference = m_pSessionList->FindConferenceSessionByURI(newURI);
    auto* meetMe = dynamic_cast<CBaseConferenceSession*>(conference);
    if (meetMe && IsMeetMeConference(*meetMe))
        meetMe->UpdateConferenceData(event.newConference);
}

// ----- a conference started from a call -----

void CSessionManager::OnRequestCreateConferenceSession(const Msg::CCreateConferenceSessionRequest& request)
{
    Msg::CCreateSessionRequest create;
    // The requester hears the outcome of the new call as of its own request.
    create.senderId = request.senderId;
    create.clientId = request.clientId;
    create.requestId = request.requestId;
    // Without a media type the new call is an audio call, as any create
    // request that names none.
    create.mediaTypeString = request.mediaType;
    if (!request.mediaType.IsEmpty())
        create.mediaType = ::TextToMediaType(request.mediaType);
    create.remoteAddress = request.remoteAddress;
    create.applyDialingRules = request.applyDialingRules;

    g_conferencePendingSourceSession = request.sourceSessionId;
    g_conferencePendingConference = request.previousConferenceId.Get();
    g_conferencePendingFlag = request.previousConferenceId.IsSet();
    OnRequestCreateSession(create);
}

void CSessionManager::ProcessSessionEstablishedEvent(const Msg::CEstablishedEvent& event)
{
    if (event.connectionId == -1)
        return;
    static const wchar_t kNotByConference[] =
        L"ProcessSessionEstalishedEvent(): The call is not initiated by conference action.";
    if (g_conferencePendingSourceSession < 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, kNotByConference);
        return;
    }
    const bool enoughSessions =
        m_pSessionList && (m_pSessionList->GetCallSessionCount() >= 2 || m_pSessionList->HasConferenceSessions());
    if (!enoughSessions || !g_conferencePendingFlag) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, kNotByConference);
        return;
    }
    if (g_conferencePendingConference >= 0) {
        PostMoveSessionToConference(g_conferencePendingConference, event.connectionId);
        return;
    }
    if (event.conferenceId.IsSet() && event.conferenceId.Get() >= 0) {
        PostMoveSessionToConference(event.conferenceId.Get(), g_conferencePendingSourceSession);
        return;
    }
    CCallSession* source = GetCallSession(g_conferencePendingSourceSession);
    if (!source) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ProcessSessionEstalishedEvent(): Session not found, nSessionID = %d.",
                               g_conferencePendingSourceSession);
        return;
    }
    const int32_t requestId = static_cast<int32_t>(GetMessageManager()->NextRequestId());
    Msg::CSetConferenceUIDetailsEvent details;
    details.currentSessionId = event.connectionId;
    details.previousSessionId = g_conferencePendingSourceSession;
    details.requestId = requestId;
    GetMessageManager()->SendMessage(&details, 0);

    Msg::CCreateConferenceRequest create;
    create.requestId = requestId;
    create.lineAppearanceId = source->GetLineAppearanceId();
    create.targetId = -1;
    GetMessageManager()->SendMessage(&create, 0);
    g_conferencePendingFlag = false;
}

// ----- a conference the call server set up without a hold -----

void CSessionManager::NoHoldConferenceEstablished(const Utils::CStringW& dialogId,
                                                  const Utils::CArray<CConferenceParticipant>& newParticipants)
{
    static const wchar_t kNothingFound[] = L"no Conference session was found or created";
    if (!m_pSessionList || newParticipants.GetCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, kNothingFound);
        return;
    }
    const CConferenceParticipant& first = *newParticipants.GetAt(0);
    if (auto* host = static_cast<CCallSession*>(m_pSessionList->FindHostSessionByDialogId(dialogId))) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"existing active Conference found");
        CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, host->GetConferenceId());
        auto* ztl = dynamic_cast<IZTLConferenceSession*>(conference);
        if (!ztl) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"target conference is not CZTLConferenceSession");
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION, kNothingFound);
            return;
        }
        ztl->JoinNewParticipant(first);
        PostNoHoldConferenceEstablished(*conference, host, first);
        return;
    }

    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"No matching active conference found, finding matching active call");
    auto* call = static_cast<CCallSession*>(m_pSessionList->FindCallSessionByDialogId(dialogId));
    if (!call) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, kNothingFound);
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Creating a new Conference Session");
    int32_t conferenceId = -1;
    CreateConferenceSession(CCallSession::kMediaAudio, call->GetLineAppearanceId(), conferenceId);
    CBaseConferenceSession* conference = FamilyConferenceById(m_pSessionList, conferenceId);
    if (!dynamic_cast<IZTLConferenceSession*>(conference)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"new created conference is not CZTLConferenceSession");
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, kNothingFound);
        return;
    }
    // The conference takes the call over as its host.
    conference->JoinParticipant(call, 1);
    m_pSessionList->FindCallSession(call->GetSessionId(), true);
    PostNoHoldConferenceEstablished(*conference, call, first);
}

void CSessionManager::PostNoHoldConferenceEstablished(const IConferenceSession& conference, CCallSession* host,
                                                      const CConferenceParticipant& first)
{
    Msg::CNoHoldConferenceEstablishedEvent event;
    event.targetId = m_signalingManagerId;
    event.conferenceId = conference.GetConferenceId();
    event.NewParticipantAdded = true;
    event.remotePartyUri = first.participantAddress.Get();
    event.remotePartyDisplayName = first.participantName.Get();
    event.connectionId.Set(host->GetSessionId());
    if (CLineAppearance* appearance = FindLineAppearance(host->GetLineAppearanceId(), host->GetLineAppearanceOwner())) {
        int32_t state = appearance->state;
        if (host->IsInConference() || host->GetMediaSession().conference)
            state = host->GetStateId() == CSessionState::Held ? kNoHoldAppearanceConferenceHold
                                                              : kNoHoldAppearanceConference;
        else
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"The call session is not a conference leg");
        SetMidCallOptions(host, state, appearance->midCallOptions);
        if (m_pFeatureManager)
            m_pFeatureManager->RefreshAvailableFeatures(state, appearance->availableFeatures);
        appearance->state = state;
        event.lineAppearance.Set(*appearance);
    }
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
