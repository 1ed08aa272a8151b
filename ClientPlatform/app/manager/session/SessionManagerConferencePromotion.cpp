// Control::CSessionManager: a call becomes a conference when its far end
// turns out to be a conference focus or a meet-me conference code arrives,
// and the desk phone's own conference is mirrored as a conference session
// with its participants.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/data/ConferenceRecords.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalSessionEvent.h"

namespace Control {
namespace {

constexpr int32_t kPromotedConferenceAdvanced = 2;
constexpr int32_t kPromotedParticipationParticipant = 0;

void PostPromotionEvent(const Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

void LogUnableToPromote()
{
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"SessionPromotableToConference: Unable to create the conference session.");
}

} // namespace

void CSessionManager::PostPromotedConferenceCreated(CBaseConferenceSession& conference, int32_t lineAppearanceId,
                                                    const Utils::CStringW& owner, bool withAdvancedType)
{
    conference.SetConferenceState(CSessionState::Active);
    Msg::CConferenceCreatedEvent event;
    event.conferenceId = conference.GetConferenceId();
    CConference record;
    record.conferenceType.Set(kPromotedConferenceAdvanced);
    if (withAdvancedType)
        record.conferenceAdvancedType.Set(conference.GetAdvancedType());
    event.conference.Set(record);
    event.conferenceParticipationMode.Set(kPromotedParticipationParticipant);
    if (CLineAppearance* appearance = FindLineAppearance(lineAppearanceId, owner))
        event.lineAppearance.Set(*appearance);
    PostPromotionEvent(event);
}

void CSessionManager::SessionPromotableToConference(CBaseSession* session, const Msg::CSignalSessionEvent& focusEvent,
                                                    IConferenceSession* currentConference)
{
    auto* call = dynamic_cast<CCallSession*>(session);
    if (!call || !m_pSessionList)
        return;
    auto* current = dynamic_cast<CBaseConferenceSession*>(currentConference);
    // An advanced conference the call already belongs to keeps its line.
    const bool onConferenceLine = current && current->IsAdvanced();
    const int32_t lineAppearanceId = onConferenceLine ? current->GetLineAppearanceId() : call->GetLineAppearanceId();
    const Utils::CStringW owner = onConferenceLine ? current->GetLineAppearanceOwner() : call->GetLineAppearanceOwner();
    CBaseConferenceSession* conference =
        m_pConferenceFactory
            ? m_pConferenceFactory->PromoteSessionToConference(call, focusEvent, ConferenceScheme(), lineAppearanceId,
                                                               current ? current->GetConferenceId() : -1)
            : nullptr;
    if (!conference) {
        LogUnableToPromote();
        return;
    }
    // The new conference replaces the call's conference, or takes the call
    // over as its focus call. The replaced conference lets go of the call
    // and is deleted once the dispatch returns: the call's answer that
    // promoted it is still running in it.
    if (current) {
        current->GiveUpFocusCall();
        m_pSessionList->RemoveConferenceSession(current->GetConferenceId());
        m_endedConferences.emplace_back(current);
    } else {
        m_pSessionList->RemoveCallSession(call->GetSessionId());
    }
    m_pSessionList->AddConferenceSession(conference);

    // A create request still waiting is answered by the creation report:
    // it moves to the end of the list and nothing is posted now.
    if (Msg::MessagePtr create = FindAndRemovePendingRequest(Msg::eMSG_CREATE_CONFERENCE_REQUEST)) {
        m_pendingRequests.push_back(create);
        return;
    }
    PostPromotedConferenceCreated(*conference, lineAppearanceId, owner, true);
}

void CSessionManager::SessionPromotableToConference(CBaseSession* session, const Utils::CStringW& conferenceCode)
{
    auto* call = dynamic_cast<CCallSession*>(session);
    if (!call || !m_pSessionList)
        return;
    // The code is the meet-me conference's pass code: it is not logged.
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"SessionPromotableToConference(). Session id= %d, conference code= %ls.",
                          call->GetSessionId(), conferenceCode.IsEmpty() ? L"" : L"****");
    ICCMPAdaptor* adaptor = m_pConferenceResourceHelper ? m_pConferenceResourceHelper->GetCCMPAdaptor() : nullptr;
    const Utils::CStringW server =
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::ConferenceServerAddress, L"");
    if (!adaptor || server.IsEmpty() || !m_pConferenceFactory) {
        LogUnableToPromote();
        return;
    }
    const Utils::CStringW scheme = ConferenceScheme();
    CConferenceResource resource;
    const Utils::CStringW code = Utils::CURI(conferenceCode).GetUser();
    if (!code.IsEmpty()) {
        resource.participantConferenceURI = scheme + L"directSubscribe" + code + L"@" + server;
        resource.participantPassword = code;
    }
    const Utils::CStringW identity = Utils::CURI(GetOwnSipAddress()).GetUser();
    CBaseConferenceSession* conference = m_pConferenceFactory->CreateKWConferenceSession(
        adaptor, call, resource, m_sipDomain, scheme, identity, m_userIdentities);
    if (!conference) {
        LogUnableToPromote();
        return;
    }
    m_pSessionList->AddConferenceSession(conference);
    m_pSessionList->RemoveCallSession(call->GetSessionId());
    PostPromotedConferenceCreated(*conference, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(), false);
}

// ----- the desk phone's own conference -----

void CSessionManager::ConferenceStarted(const CConference& record)
{
    auto* active = static_cast<CCallSession*>(m_pSessionList ? m_pSessionList->GetActiveCallSession(true) : nullptr);
    CBaseConferenceSession* conference = m_pConferenceFactory && m_pSessionList
                                             ? m_pConferenceFactory->CreateWJPConferenceSession(record, active)
                                             : nullptr;
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"ConferenceStarted: failed to create WJPConferenceSession.");
        return;
    }
    m_pSessionList->AddConferenceSession(conference);
    Msg::CConferenceCreatedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.conference.Set(record);
    PostPromotionEvent(event);
}

void CSessionManager::ConferenceUpdated(const CConference& record)
{
    if (CBaseConferenceSession* conference = FindConferenceByURI(record.conferenceURI))
        conference->SetConferenceRecord(record);
    else
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"ConferenceUpdated: failed to find WJPConferenceSession.");
}

void CSessionManager::ConferenceEnded(const CConference& record)
{
    CBaseConferenceSession* conference = FindConferenceByURI(record.conferenceURI);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"ConferenceEnded: failed to find WJPConferenceSession.");
        return;
    }
    Msg::CConferenceEndedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.conference.Set(record);
    PostPromotionEvent(event);
    RemoveAndEndConference(conference);
}

void CSessionManager::ConferenceFailed(const CConference& record)
{
    CBaseConferenceSession* conference = FindConferenceByURI(record.conferenceURI);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"ConferenceEnded: failed to find WJPConferenceSession.");
        return;
    }
    Msg::CConferenceFailedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.conference.Set(record);
    PostPromotionEvent(event);
    RemoveAndEndConference(conference);
}

void CSessionManager::ConferenceResourceChanged(const Utils::CStringW& serverName, const Utils::CStringW& displayName,
                                                const Utils::CStringW& primaryBridgeNumber,
                                                const Utils::CStringW& secondaryBridgeNumber,
                                                const Utils::CStringW& moderatorCode,
                                                const Utils::CStringW& participantCode, const Utils::CStringW& pinCode)
{
    Msg::CConferenceResourceChangeEvent event;
    event.serverName.Set(serverName);
    event.displayName.Set(displayName);
    event.primaryBridgeNumber.Set(primaryBridgeNumber);
    event.secondaryBridgeNumber.Set(secondaryBridgeNumber);
    event.moderatorCode.Set(moderatorCode);
    event.participantCode.Set(participantCode);
    event.pinCode.Set(pinCode);
    PostPromotionEvent(event);
}

void CSessionManager::ConferenceParticipantEntered(const CConferenceParticipant& participant)
{
    const Utils::CStringW bridge =
        participant.conferenceBridgeId.IsSet() ? participant.conferenceBridgeId.Get() : Utils::CStringW();
    CBaseConferenceSession* conference = FindConferenceByURI(bridge);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantEntered: failed to find WJPConferenceSession.");
        return;
    }
    Msg::CConferenceParticipantEnteredEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.participants.Add(participant);
    PostPromotionEvent(event);
}

void CSessionManager::ConferenceParticipantExited(const CConferenceParticipantExit& exit)
{
    CBaseConferenceSession* conference = FindConferenceByURI(exit.conference);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantExited: failed to find WJPConferenceSession.");
        return;
    }
    Msg::CConferenceParticipantExitedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.participantIds.Add(exit.participantId);
    event.bridgeConferenceId.Set(exit.conference);
    event.conferenceBridgeId.Set(exit.conference);
    PostPromotionEvent(event);
}

void CSessionManager::ConferenceParticipantUpdated(const CConferenceParticipant& participant)
{
    const Utils::CStringW bridge =
        participant.conferenceBridgeId.IsSet() ? participant.conferenceBridgeId.Get() : Utils::CStringW();
    CBaseConferenceSession* conference = FindConferenceByURI(bridge);
    if (!conference) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantUpdated: failed to find WJPConferenceSession.");
        return;
    }
    Msg::CConferenceParticipantUpdatedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.participant.Set(participant);
    PostPromotionEvent(event);
}

} // namespace Control
