// Control::CSessionManager: building outgoing call sessions. The session
// limit, the call appearance (own first, then bridged), the conference leg,
// the comma digits, supervisor assist, the media direction and the start;
// and the created event that announces a new session.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"

namespace Control {
namespace {

constexpr int32_t kRedirectReasonCFB = 1;
constexpr int32_t kRedirectReasonTransfer = 9;

// The address with the digits after its first comma taken out: those
// digits, and the address's user part up to the comma with its host.
struct SCommaSplit {
    Utils::CStringW address;
    Utils::CStringW remainingDigits;
};

SCommaSplit SplitCommaDigits(const Utils::CStringW& address)
{
    const Utils::CURI uri(address);
    const Utils::CStringW user = uri.GetUser();
    const int comma = user.Find(L',');
    if (comma <= 0)
        return {address, Utils::CStringW()};
    return {user.Left(comma) + L"@" + uri.GetHost(), user.Mid(comma + 1)};
}

// Whether a remote (bridged) session holds the line appearance.
bool HasBridgedSessionOn(IRemoteSessionManager* remoteSessions, int32_t lineAppearanceId, const Utils::CStringW& owner)
{
    return remoteSessions && remoteSessions->GetSessionFromLineInfo(lineAppearanceId, owner);
}

} // namespace

bool CSessionManager::RefreshCallsActiveCache()
{
    m_bCallsActiveOnServer = m_pSessionList && m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    return m_bCallsActiveOnServer;
}

int32_t CSessionManager::StartCallSession(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                                          int32_t conferenceId, int32_t lineAppearanceId,
                                          const Utils::CStringW& lineAppearanceOwner, int32_t mediaType,
                                          CCallSession*& session, const Utils::CStringW& requestURI, bool noUI,
                                          bool emergency, int32_t observingLineId, CCallSession* linkedSession,
                                          bool startFlag1, bool startFlag2, int32_t holdReason,
                                          int32_t selectedSessionId, const Utils::CStringW& extraHeaders,
                                          const Utils::CStringW& extraParameters, bool queueOnAutoHold)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"StartCallSession(remote URL= %ls, remote display name= %ls, conference ID= %d, line appearance "
                 L"ID= %d, line appearance owner= %ls, request URI= %ls.",
                 remoteURL.GetString(), remoteDisplayName.GetString(), conferenceId, lineAppearanceId,
                 lineAppearanceOwner.GetString(), requestURI.GetString());
    session = nullptr;
    if (EndOffHookDialedSession(true)) {
        log->LogError(Utils::LOG_CAT_SESSION, L"StartCallSession(): Error returned by EndOffHookDialedSession(). "
                                              L"Unable to start the session.");
        return 1;
    }
    EndFailedSession();
    const bool wasActive = RefreshCallsActiveCache();
    if (!m_bLocalAddressesKnown) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"StartCallSession(): Local audio resources not initialized. Unable to start the session.");
        return 514;
    }

    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const int32_t limit = config.GetIntValue(Config::Param::MaxSessionAppearances, 3) + (m_pTelecommuter ? 1 : 0);
    if (GetCallSessionCount() >= limit && !IsOutboundCallInProgress()) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"StartCallSession(): Too many existing call sessions for the configured max number of "
                      L"session appearances. Unable to start the session.");
        return 527;
    }

    const int32_t held = AutoHoldActiveSession(-1, false, holdReason, queueOnAutoHold);
    if (held == 2) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"StartCallSession(): AutoHoldActiveSession() returned RC_IN_PROGRESS. Wait for call held.");
        return 2;
    }
    if (held != 0) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"StartCallSession(): Error returned by AutoHoldActiveSession(). Unable to start the session.");
        return held;
    }
    if (m_pFeatureManager)
        m_pFeatureManager->StopTeamAlerting();

    Utils::CStringW owner = lineAppearanceOwner;
    const int32_t allocated = AllocateCallAppearance(noUI, lineAppearanceId, owner);
    if (allocated != 0)
        return allocated;

    if (conferenceId >= 0) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(conferenceId));
        if (!conference) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"StartCallSession(): Unable to locate the conference (ID= %d). Session creation failed.",
                          conferenceId);
            return 22;
        }
        const int32_t added = conference->AddParticipant(remoteURL, remoteDisplayName, session);
        if (added == 0 && session) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"StartCallSession(): Adding session %d to the list.",
                         session->GetSessionId());
            m_pSessionList->AddCallSession(session);
            if (!wasActive)
                PostCallStateActive();
        }
        return added;
    }

    const bool byRequestURI = !requestURI.IsEmpty();
    const SCommaSplit split = SplitCommaDigits(byRequestURI ? requestURI : remoteURL);
    const Utils::CStringW destination = byRequestURI ? remoteURL : split.address;
    auto made = std::make_unique<CCallSession>(this, this, split.address, destination, remoteDisplayName,
                                               lineAppearanceId, owner, mediaType, -1, m_bRegistrationInactive);
    if (!split.remainingDigits.IsEmpty())
        made->SetRemainingDigits(split.remainingDigits);

    if ((holdReason == 5 || holdReason == 6) && m_pFeatureManager) {
        const Utils::CStringW target = m_pFeatureManager->GetPendingAssistTarget();
        if (!target.IsEmpty()) {
            made->SetSupervisorAssist(true, target);
            m_pFeatureManager->ActivateAssistButton(target);
        }
    }
    made->SetEmergencyCall(emergency);
    made->SetLinkedSession(linkedSession);

    // Send-only while the telecommuter's line to the remote phone is not up.
    const bool sendOnly = m_pTelecommuter && !m_pTelecommuter->GetCallSession() && !linkedSession;
    PrepareCallMedia(*made, sendOnly ? Utils::MEDIA_DIRECTION_SEND_ONLY : Utils::MEDIA_DIRECTION_SEND_RECEIVE, sendOnly,
                     mediaType);

    if (observingLineId >= 0 && m_pSignalInterface)
        m_pSignalInterface->SetSessionObserver(made->GetUALineId(), observingLineId);
    if (selectedSessionId != -1 && m_pSignalInterface) {
        const CCallSession* selected = GetCallSession(selectedSessionId);
        if (selected && selected->GetUALineId() != -1)
            m_pSignalInterface->SetCorrelatedSessionLineID(selected->GetUALineId(), made->GetUALineId());
    }

    if (split.address.IsEmpty() && requestURI.IsEmpty()) {
        // Off-hook dialing: the call starts once the digits are complete.
        made->SetState(CSessionState::Starting);
    } else if (made->Start(startFlag1, startFlag2 ? 1 : 0, extraHeaders, extraParameters) < 0) {
        DisposeSession(made.release());
        return 22;
    }
    session = made.release();
    m_pSessionList->AddCallSession(session);
    if (!wasActive)
        PostCallStateActive();
    return 0;
}

int32_t CSessionManager::StartCallSession(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                                          CCallSession*& session, int32_t sessionIdNotToHold)
{
    session = nullptr;
    if (!m_bLocalAddressesKnown)
        return 514;
    const bool wasActive = RefreshCallsActiveCache();
    if (EndOffHookDialedSession(true))
        return 1;
    auto* notToHold = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(sessionIdNotToHold));
    const int32_t held = AutoHoldActiveSession(notToHold, false);
    if (held != 0)
        return held;
    auto made = std::make_unique<CCallSession>(this, this, remoteURL, remoteURL, remoteDisplayName, -1,
                                               Utils::CStringW(), CCallSession::kMediaAudioVideo, -1, false);
    made->SetGenerateCallHistoryRecord(false);
    PrepareCallMedia(*made, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false, CCallSession::kMediaAudioVideo);
    session = made.release();
    if (!wasActive)
        PostCallStateActive();
    return 0;
}

int32_t CSessionManager::AllocateCallAppearance(bool noUI, int32_t& lineAppearanceId, Utils::CStringW& owner)
{
    Utils::CLogger* log = Utils::Log();
    if (noUI) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"StartCallSession(): LineAppearance ignored, no UI associated with this call session.");
        return 0;
    }
    if (lineAppearanceId != -1)
        return 0;
    lineAppearanceId = GetNextAvailableLocalCallAppearanceID();
    if (lineAppearanceId != -1) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"StartCallSession(): CA [%d] will be used for the session.",
                     lineAppearanceId);
        return 0;
    }
    log->LogError(Utils::LOG_CAT_SESSION, L"StartCallSession(): No more local CAs is available. Now trying for BCAs.");
    Utils::CStringW bridgedOwner;
    lineAppearanceId = GetNextAvailableBridgeCallAppearanceID(bridgedOwner);
    if (lineAppearanceId == -1) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"StartCallSession(): No more BCA is available. Unable to start the session.");
        return 527;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"StartCallSession(): BCA [%d] owner[%ls] will be used for the session.",
                 lineAppearanceId, bridgedOwner.GetString());
    if (owner.IsEmpty())
        owner = bridgedOwner;
    return 0;
}

int32_t CSessionManager::GetNextAvailableLocalCallAppearanceID()
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"GetNextAvailableLocalCallAppearanceID().");
    const Utils::CURI own(Config::CConfigurationManager::GetInstance()->GetSipUserAccount());
    const Utils::CStringW localOwner = own.GetUser() + L"@" + own.GetHost();
    for (unsigned i = 0; i < m_localCallAppearances.GetCount(); ++i) {
        const int32_t id = m_localCallAppearances.GetAt(static_cast<int>(i))->id;
        if (!HasBridgedSessionOn(m_pRemoteSessionManager, id, localOwner) &&
            !m_pSessionList->GetCallSessionFromLineAppearanceInformation(id, localOwner)) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"GetNextAvailableLocalCallAppearanceID: Call appearance ID %d is available.", id);
            return id;
        }
    }
    log->LogDebug(Utils::LOG_CAT_SESSION, L"GetNextAvailableLocalCallAppearanceID: No call appearance is available.");
    return -1;
}

int32_t CSessionManager::GetNextAvailableBridgeCallAppearanceID(Utils::CStringW& owner)
{
    Utils::CLogger* log = Utils::Log();
    owner.Empty();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"GetNextAvailableBridgeCallAppearanceID().");
    for (unsigned i = 0; i < m_bridgedCallAppearances.GetCount(); ++i) {
        const CLineAppearance& appearance = *m_bridgedCallAppearances.GetAt(static_cast<int>(i));
        const Utils::CStringW& bridgedOwner = appearance.owner.Get();
        if (!HasBridgedSessionOn(m_pRemoteSessionManager, appearance.id, bridgedOwner) &&
            !m_pSessionList->GetCallSessionFromLineAppearanceInformation(appearance.id, bridgedOwner)) {
            log->LogDebug(Utils::LOG_CAT_SESSION, L"GetNextAvailableBridgeCallAppearanceID: BCA[%d] is available.",
                          appearance.id);
            owner = bridgedOwner;
            return appearance.id;
        }
    }
    log->LogDebug(Utils::LOG_CAT_SESSION, L"GetNextAvailableBridgeCallAppearanceID: No BCA is available.");
    return -1;
}

void CSessionManager::GenerateSessionCreatedEvent(CBaseSession* base, int32_t conferenceId, bool hideUI,
                                                  int32_t correlatedSessionId, bool incoming)
{
    auto* session = dynamic_cast<CCallSession*>(base);
    if (!session)
        return;
    Msg::CSessionCreatedEvent created;
    created.targetId = m_signalingManagerId;
    created.connectionId = session->GetSessionId();
    if (conferenceId != -1)
        created.conferenceId.Set(conferenceId);
    created.mediaType = CCallSession::kMediaAudio;
    created.remoteAddress = session->GetDestinationURL();
    created.remoteUserName = session->GetRemoteUser();
    created.remoteUserContactId.Set(session->GetContactId());
    created.subject = L"auto-created session";
    created.outgoing = !incoming;
    RefreshLineAppearance(session, session->GetLineAppearanceId(), session->GetLineAppearanceOwner(),
                          GetLineAppearanceState(session), created.lineAppearance);
    created.editDialing = session->IsEditDialing();
    created.emergencyCall = session->IsEmergencyCall();
    created.HotlineCall = session->IsHotlineCall();
    created.hideUI = hideUI;
    created.CorrelatedSessionId = correlatedSessionId;
    for (const CSessionProperty& property : session->GetProperties()) {
        CSingleProperty item;
        item.name = property.GetName();
        item.value = property.GetValue();
        created.propertyList.Add(item);
    }
    if (!m_bQeltoEnvironment) {
        if (session->GetProperty(L"sipRedirectType", Utils::CStringW()) == L"Redirect")
            created.redirectReason.Set(kRedirectReasonCFB);
        if (session->GetProperty(L"sipTransferType", Utils::CStringW()) == L"Transfer")
            created.redirectReason.Set(kRedirectReasonTransfer);
    }
    if (Utils::Log()->GetLogLevel() > Utils::LOG_INFO)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CSessionManager::GenerateSessionCreatedEvent: Event= %ls.",
                               created.SerializeForLog().GetString());
    // The telecommuter's own line is never announced.
    if (m_pTelecommuter && session->GetDestinationURL().Contains(m_pTelecommuter->GetTelecommuterNumber()))
        return;
    GetMessageManager()->SendMessage(&created, 0);
}

void CSessionManager::CallSessionCreated(CBaseSession* session, bool hideUI, bool incoming)
{
    GenerateSessionCreatedEvent(session, -1, hideUI, -1, incoming);
}

bool CSessionManager::IsOutboundCallInProgress() const
{
    if (m_pOffHookDialedSession) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"IsOutboundCallInProgress() returns true (off-hook/dialing)");
        return true;
    }
    if (m_pSessionList && m_pSessionList->CountSessionsInState(CSessionState::Ringing) > 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"IsOutboundCallInProgress() returns true (outbound ringing)");
        return true;
    }
    return false;
}

} // namespace Control
