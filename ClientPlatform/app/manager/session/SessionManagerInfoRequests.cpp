// Control::CSessionManager: requests for information and INFO messages:
// the call appearances, a number after the dialing rules, an INFO on the
// active call and the list of calls and conferences.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/ApplicationMessages.h"
#include "message/CallMiscMessages.h"

namespace Control {
namespace {

// INFO message types of a send-info request and their content kinds.
int32_t InfoContentKindOfType(int32_t type)
{
    switch (type) {
    case 1:
        return 2; // "application/media_control+xml"
    case 2:
        return 3; // "application/frolt+xml"
    case 3:
        return 4; // "application/vivad"
    default:
        return -1;
    }
}

// The states in which a call or a conference is listed.
bool IsListedSessionState(int32_t state)
{
    switch (state) {
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
        return true;
    default:
        return false;
    }
}

constexpr int32_t kListedMediaAudio = 0;
constexpr int32_t kListedMediaVideo = 1;
constexpr int32_t kListedMediaNone = 255;
constexpr int32_t kCallListKindMeetMe = 2;
constexpr int32_t kCallListKindOther = 1;
constexpr int32_t kCallListOutgoingType = 1;

Utils::CStringW HostMediaTypeText(const CCallSession& host)
{
    const bool audio = host.GetAudioConnection() != nullptr;
    const bool video = host.GetVideoConnection() != nullptr;
    if (audio && video)
        return L"all";
    if (audio)
        return L"audio";
    return video ? L"video" : L"none";
}

CCallSessionInformation DescribeCall(const CCallSession& call)
{
    CCallSessionInformation info;
    info.connectionId = call.GetSessionId();
    info.isConferenceSession = call.IsInConference();
    info.remoteUserName = call.GetRemoteUser();
    info.remoteAddress = call.GetDestinationPAIURL().IsEmpty() ? info.remoteUserName : call.GetDestinationPAIURL();
    if (call.GetAudioConnection())
        info.mediaType = kListedMediaAudio;
    else if (call.GetVideoConnection())
        info.mediaType = kListedMediaVideo;
    else
        info.mediaType = kListedMediaNone;
    info.connectionState = call.GetStateId();
    info.startTime = static_cast<int32_t>(call.GetCreationTime());
    info.lineAppearanceId = call.GetLineAppearanceId();
    info.lineAppearanceOwner = call.GetLineAppearanceOwner();
    info.outgoing = call.GetSessionType() == kCallListOutgoingType;
    info.remoteSession = false;
    return info;
}

CConferenceListElement DescribeConference(const CBaseConferenceSession& conference)
{
    CConferenceListElement element;
    element.conferenceId = conference.GetConferenceId();
    element.conferenceState = conference.GetConferenceState();
    element.startTime = conference.GetStartTime();
    element.conferenceKind = IsMeetMeConference(conference) ? kCallListKindMeetMe : kCallListKindOther;
    element.participantIds = conference.GetParticipantIds();
    auto* host = static_cast<const CCallSession*>(conference.GetHostCallSession());
    if (host && dynamic_cast<const IZTLConferenceSession*>(&conference)) {
        element.connectionId = host->GetSessionId();
        if (host->GetLineAppearanceId() != -1)
            element.lineAppearanceId = host->GetLineAppearanceId();
        element.lineAppearanceOwner = host->GetLineAppearanceOwner();
        element.direction = host->GetSessionType() == kCallListOutgoingType ? L"outgoing" : L"incoming";
        element.mediaType = HostMediaTypeText(*host);
        element.remoteSession = false;
    }
    return element;
}

} // namespace

void CSessionManager::OnRequestCallAppearanceInfo(const Msg::CCallAppearanceInfoRequest& request)
{
    Msg::CCallAppearanceInfoResponse response;
    response.localCallAppearanceList = m_localCallAppearances;
    response.bridgeCallAppearanceList = m_bridgedCallAppearances;
    SendResponse(request, response, 0);
}

void CSessionManager::OnRequestApplyDialingRules(const Msg::CApplyDialingRulesRequest& request)
{
    Msg::CApplyDialingRulesResponse response;
    response.originalNumber = request.number;
    if (m_ports.dialingRules) {
        response.formattedNumber.Set(m_ports.dialingRules->ApplyDialingRulesToNumber(request.number));
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnRequestApplyDialingRules no dialing rules mgr available. return number as is.");
        response.formattedNumber.Set(request.number);
    }
    response.firstName = request.firstName;
    response.lastName = request.lastName;
    SendResponse(request, response, 0);
}

void CSessionManager::OnRequestSendInfoMessage(const Msg::CSendInfoMessageRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestSendInfoMessage().");
    Msg::CSendInfoMessageResponse response;
    CCallSessionBase* active = m_pSessionList->GetActiveCallSession(false);
    if (!active) {
        SendResponse(request, response, 23);
        return;
    }
    const int32_t contentKind = InfoContentKindOfType(request.type);
    if (contentKind < 0) {
        SendResponse(request, response, 12);
        return;
    }
    SendResponse(request, response, SendInfoToSession(active->GetSessionId(), request.data, contentKind));
}

void CSessionManager::OnRequestCurrentCallSessionList(const Msg::CCallSessionInfoListRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestCurrentCallSessionList().");
    Msg::CCallSessionInfoListResponse response;
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* call = dynamic_cast<CCallSession*>(entry);
        if (call && IsListedSessionState(call->GetStateId()))
            response.callList.Add(DescribeCall(*call));
    }
    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
        if (conference && IsListedSessionState(conference->GetConferenceState()))
            response.confList.Add(DescribeConference(*conference));
    }
    SendResponse(request, response, 0);
}

} // namespace Control
