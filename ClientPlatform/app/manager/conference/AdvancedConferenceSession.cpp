#include "manager/conference/AdvancedConferenceSession.h"

#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionState.h"
#include "media/BaseMediaConnection.h"
#include "message/SignalBaseEvent.h"
#include "message/SignalEventTypes.h"
#include "message/SignalRequestEvents.h"

namespace Control {
namespace {

constexpr int32_t kAdvConfTypeAdvanced = 2;
constexpr int32_t kAdvReferServerError = 500;

int32_t AdvNamingMode(int32_t advancedType)
{
    if (advancedType == CAdvancedConferenceSession::kTRQS)
        return CConferenceSubscriptionManager::NAMING_TRQS;
    if (advancedType == CAdvancedConferenceSession::kZTLII)
        return CConferenceSubscriptionManager::NAMING_ZTL2;
    return CConferenceSubscriptionManager::NAMING_KW;
}

void AdvAddTransport(Utils::CStringW& uri)
{
    if (!uri.IsEmpty() && uri.Find(L";transport=") < 0)
        uri += L";transport=tcp";
}

template <class T>
bool AdvCopyIfPresent(Utils::COptional<T>& target, const Utils::COptional<T>& source)
{
    if (!source.IsSet())
        return false;
    const bool changed = !target.IsSet() || target.Get() != source.Get();
    target = source;
    return changed;
}

template <class T>
bool AdvCopyIfDifferent(Utils::COptional<T>& target, const Utils::COptional<T>& source)
{
    if (!source.IsSet() || (target.IsSet() && target.Get() == source.Get()))
        return false;
    target = source;
    return true;
}

// The focus call's offer: audio at the local media address, sending and
// receiving, and video unless the conference is audio only.
void AdvPrepareFocusMedia(CCallSession& focus, const Utils::CHostAddress& localMediaAddress, int32_t mediaType)
{
    Utils::CMediaSession information;
    Utils::CAudioConnection audio;
    audio.localAddress = localMediaAddress;
    audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
    information.AddConnection(audio);
    if (mediaType != CCallSession::kMediaAudio) {
        Utils::CVideoConnection video;
        video.localAddress = localMediaAddress;
        video.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        information.AddConnection(video);
    }
    focus.PrepareMediaCapabilities(information);
}

} // namespace

CAdvancedConferenceSession::CAdvancedConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                                       ISessionObserver* sessionObserver,
                                                       ISessionHelper* sessionHelper,
                                                       const Utils::CStringW& conferenceURI,
                                                       const SAdvancedConferenceSetup& setup)
    : CAdvancedConferenceSession(conferenceObserver, sessionObserver, sessionHelper, setup, kGeneric)
{
    m_conferenceMode = 2;
    m_conferenceURI = conferenceURI;
}

CAdvancedConferenceSession::CAdvancedConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                                       ISessionObserver* sessionObserver,
                                                       ISessionHelper* sessionHelper,
                                                       const SAdvancedConferenceSetup& setup, int32_t advancedType)
    : CConferenceSessionBase(conferenceObserver, sessionObserver, sessionHelper, setup.explicitId), m_setup(setup),
      m_advancedType(advancedType), m_ccmpAdaptor(setup.ccmpAdaptor), m_callAppearanceId(setup.callAppearanceId),
      m_subscription(m_signalInterface, m_conferenceId, setup.identities, AdvNamingMode(advancedType),
                     setup.listenerId)
{
    m_record.conferenceType.Set(kAdvConfTypeAdvanced);
    m_record.conferenceAdvancedType.Set(advancedType);
    if (m_callAppearanceId > 0)
        m_record.lineAppearanceId.Set(m_callAppearanceId);
}

CAdvancedConferenceSession::CAdvancedConferenceSession(CAdvancedConferenceSession& other,
                                                       IConferenceSessionObserver* conferenceObserver,
                                                       CCMP::CBaseCCMPAdaptor* ccmpAdaptor, int32_t advancedType)
    : CAdvancedConferenceSession(conferenceObserver, other.m_sessionObserver, other.m_sessionHelper,
                                 [&other, ccmpAdaptor] {
                                     SAdvancedConferenceSetup setup = other.m_setup;
                                     setup.ccmpAdaptor = ccmpAdaptor;
                                     setup.explicitId = other.m_conferenceId;
                                     return setup;
                                 }(),
                                 advancedType)
{
    m_conferenceMode = 2;
    m_startAddress = other.m_startAddress;
    m_focusCall = other.ReleaseFocusCall();
}

CAdvancedConferenceSession::~CAdvancedConferenceSession()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]::~CAdvancedConferenceSession.\n", m_conferenceId);
    if (m_participantManager && m_state != CSessionState::Ending)
        TearDown(false);
    // An answer still due (the deletion on the server, an attribute
    // change) finds no conference to report to.
    if (m_ccmpAdaptor)
        m_ccmpAdaptor->RemoveObserver(this);
    delete m_focusCall;
}

void CAdvancedConferenceSession::DetachParticipantManager()
{
    if (m_participantManager && m_state != CSessionState::Ending)
        TearDown(false);
    m_participantManager = nullptr;
    m_subscription.SetObserver(nullptr);
}

void CAdvancedConferenceSession::Log(const wchar_t* format) const
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, format, m_conferenceId,
                          CSessionState::Name(m_state).GetString());
}

CCallSession* CAdvancedConferenceSession::ReleaseFocusCall()
{
    CCallSession* call = m_focusCall;
    m_focusCall = nullptr;
    return call;
}

void CAdvancedConferenceSession::AttachParticipantManager(CConferenceParticipantManager* manager)
{
    m_participantManager = manager;
    manager->SetParticipantManagerObserver(this);
    m_subscription.SetObserver(manager);
}

void CAdvancedConferenceSession::BuildOwnAddress()
{
    m_ownAddress = m_setup.schemePrefix + m_setup.ownUser + L"@" + m_setup.homeDomain;
}

void CAdvancedConferenceSession::InitParticipantManager()
{
    if (m_participantManager)
        m_participantManager->SetConferenceInfo(m_resource, m_setup.homeDomain, m_setup.schemePrefix, m_conferenceId,
                                                m_setup.ownUser, m_ownAddress, m_setup.mediaType);
}

void CAdvancedConferenceSession::Subscribe()
{
    m_subscription.StartSubscription(m_resource, m_setup.ownUser);
}

void CAdvancedConferenceSession::SetConferenceResource(const CConferenceResource& resource)
{
    m_resource = resource;
    AdvAddTransport(m_resource.moderatorConferenceURI);
    AdvAddTransport(m_resource.participantConferenceURI);
    if (!m_resource.audioID.IsSet() || m_resource.audioID.Get().IsEmpty())
        m_resource.audioID.Set(L"1");
    if (!m_resource.videoID.IsSet() || m_resource.videoID.Get().IsEmpty())
        m_resource.videoID.Set(L"2");
}

void CAdvancedConferenceSession::PrepareFocusCall(bool markConference)
{
    m_focusCall->SetGenerateCallHistoryRecord(false);
    m_focusCall->SetGenerateEvents(false);
    m_focusCall->SetConferenceId(m_conferenceId);
    m_focusCall->SetConferenceType(m_conferenceMode);
    if (markConference)
        m_focusCall->GetMediaSession().conference = true;
}

void CAdvancedConferenceSession::SetUpAsHost(const CConferenceResource& resource)
{
    SetConferenceResource(resource);
    m_conferenceURI = m_resource.moderatorConferenceURI;
    if (m_participantManager) {
        m_subscription.SetObserver(m_participantManager);
        m_participantManager->SetParticipantManagerObserver(this);
    }
    BuildOwnAddress();
    m_conferenceMode = 2;
    if (m_focusCall) {
        PrepareFocusCall(true);
        m_setup.mediaType = m_focusCall->GetMediaType();
    }
    m_state = CSessionState::Active;
    m_conferenceURI = m_resource.participantConferenceURI;
    m_resource.resourceID = m_resource.participantConferenceURI;
    InitParticipantManager();
    if (!m_subscribeLater)
        Subscribe();
}

void CAdvancedConferenceSession::SetUpAsJoined(const CConferenceResource& resource)
{
    SetConferenceResource(resource);
    m_conferenceURI = m_resource.moderatorConferenceURI;
    BuildOwnAddress();
    if (m_focusCall) {
        PrepareFocusCall(false);
        m_setup.mediaType = m_focusCall->GetMediaType();
    }
    m_state = CSessionState::ConfSessionSetup;
    m_conferenceURI = m_resource.participantConferenceURI;
    m_resource.resourceID = m_resource.participantConferenceURI;
    InitParticipantManager();
    if (m_participantManager) {
        m_subscription.SetObserver(m_participantManager);
        m_participantManager->SetParticipantManagerObserver(this);
    }
    if (!m_subscribeLater)
        Subscribe();
}

void CAdvancedConferenceSession::SetUpAroundCall(CCallSession* call, const CConferenceResource& resource)
{
    m_focusCall = call;
    // The CCMP requests go in INFOs of the focus call's dialog.
    CConferenceResource withDialog = resource;
    if (call)
        withDialog.dialogIdentifier = call->GetUALineId();
    const bool placedHere = call && call->GetSessionType() == CBaseSession::kOutgoingCall;
    m_subscribeLater = !placedHere;
    if (placedHere)
        SetUpAsHost(withDialog);
    else
        SetUpAsJoined(withDialog);
}

int32_t CAdvancedConferenceSession::Start(const Utils::CHostAddress& localMediaAddress)
{
    Log(L"CONF[%d]: Start(). State= %ls.\n");
    int32_t result = CConferenceSessionBase::Start(localMediaAddress);
    if (result != Config::kResultSuccess)
        return result;
    m_startAddress = localMediaAddress;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Conference URI= %ls.\n", m_conferenceId,
                          m_conferenceURI.GetString());
    if (m_conferenceMode == 2) {
        delete m_focusCall;
        m_focusCall = new CCallSession(m_sessionObserver, m_sessionHelper, m_conferenceURI, Utils::CStringW(),
                                       m_callAppearanceId, Utils::CStringW(), m_setup.mediaType, false);
        PrepareFocusCall(true);
        AdvPrepareFocusMedia(*m_focusCall, localMediaAddress, m_setup.mediaType);
        if (m_focusCall->Start(false, 0, Utils::CStringW(), Utils::CStringW()) < 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CONF[%d]: Start: Unable to start the conference session.\n", m_conferenceId);
            delete ReleaseFocusCall();
            return Config::kResultFailed;
        }
        m_resource.dialogIdentifier = m_focusCall->GetUALineId();
        InitParticipantManager();
        m_state = CSessionState::ConfSessionSetup;
        result = Config::kResultInProgress;
    } else if (m_focusCall) {
        m_focusCall->GetMediaSession().conference = true;
        result = m_focusCall->Answer(0, Utils::CStringW());
        if (result != Config::kResultSuccess) {
            m_focusCall->End();
            delete ReleaseFocusCall();
            return result;
        }
        m_state = m_focusCall->GetStateId();
    }
    m_splitHelper.Init(this, m_setup.ownUser, m_setup.listenerId);
    m_mergeHelper.Init(this, m_setup.ownUser, m_setup.listenerId);
    return result;
}

void CAdvancedConferenceSession::TearDown(bool dropAll)
{
    if (m_participantManager)
        m_participantManager->End(!dropAll);
    m_subscription.EndSubscription();
    if (m_focusCall) {
        m_focusCall->End();
        delete ReleaseFocusCall();
    }
}

int32_t CAdvancedConferenceSession::End(int32_t dropAllParticipants)
{
    Log(L"CONF[%d]: End(). State= %ls.\n");
    if (m_state == CSessionState::Ending)
        return Config::kResultSuccess;
    TearDown(dropAllParticipants != 0);
    m_state = CSessionState::Ending;
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceEnded(this);
    return Config::kResultSuccess;
}

int32_t CAdvancedConferenceSession::Hold(int32_t flag)
{
    Log(L"CONF[%d]: Hold(). Conference state= %ls.\n");
    if (m_state != CSessionState::Active || !m_focusCall) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: Hold: Operation/State mismatch. Conference not active.\n", m_conferenceId);
        return Config::kResultFailed;
    }
    const int32_t result = m_focusCall->Hold(false, 1, flag, Utils::CStringW(), Utils::CStringW(), false);
    if (result == Config::kResultSuccess)
        m_state = CSessionState::Holding;
    return result;
}

int32_t CAdvancedConferenceSession::Unhold()
{
    Log(L"CONF[%d]: Unhold(). Conference state= %ls.\n");
    int32_t result = Config::kResultFailed;
    if ((m_state == CSessionState::Holding || m_state == CSessionState::Held) && m_focusCall) {
        result = m_focusCall->Unhold(false, Utils::CStringW(), Utils::CStringW(), false);
        if (result == Config::kResultSuccess || result == Config::kResultInProgress)
            m_state = CSessionState::Unholding;
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Unhold: Operation/State mismatch.\n",
                              m_conferenceId);
    }
    if (IsCallPreserved()) {
        m_state = CSessionState::Active;
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceResumed(this);
    }
    return result;
}

bool CAdvancedConferenceSession::IsCallPreserved() const
{
    return m_focusCall && m_focusCall->IsCallPreserved();
}

void CAdvancedConferenceSession::SetCallPreserved(bool preserved)
{
    if (m_focusCall)
        m_focusCall->SetCallPreserved(preserved);
}

void CAdvancedConferenceSession::OnEventDigitPressed(int32_t key)
{
    if (m_focusCall)
        m_focusCall->OnEventDigitPressed(key, true);
}

void CAdvancedConferenceSession::OnEventDigitReleased(int32_t key)
{
    if (m_focusCall)
        m_focusCall->OnEventDigitReleased(key);
}

bool CAdvancedConferenceSession::IsSubscriptionLine(int32_t line) const
{
    return m_subscription.GetState() != CConferenceSubscriptionManager::STATE_IDLE &&
           m_subscription.GetSubscriptionSessionId() == line;
}

bool CAdvancedConferenceSession::HasLine(int32_t line) const
{
    if (CConferenceSessionBase::HasLine(line))
        return true;
    if (m_focusCall && m_focusCall->GetUALineId() == line)
        return true;
    if (IsSubscriptionLine(line))
        return true;
    return m_participantManager && m_participantManager->IsParticipantManagerSession(line);
}

void CAdvancedConferenceSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: OnSignalingEvent(event= %d). Conference state= %ls.\n",
                 m_conferenceId, event.typeId, CSessionState::Name(m_state).GetString());
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    if (!lineEvent) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnSignalingEvent(event= %d). Received unrecognized signaling event.\n",
                     m_conferenceId, event.typeId);
        return;
    }
    const int32_t line = lineEvent->lineNumber;
    if (m_focusCall && m_focusCall->GetUALineId() == line) {
        OnConferenceSessionEvent(event);
    } else if (IsSubscriptionLine(line)) {
        m_subscription.OnConferenceSubscriptionEvent(event);
    } else if (m_participantManager && m_participantManager->IsParticipantManagerSession(line)) {
        const auto* refer = dynamic_cast<const Msg::CSignalReferResponseEvent*>(&event);
        if (refer && refer->responseCode == kAdvReferServerError) {
            ReportCreationFailed();
            End(1);
        }
        m_participantManager->OnSignalingEvent(*lineEvent);
    }
}

void CAdvancedConferenceSession::ReportCreationFailed()
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceCreated(Config::kResultConferenceCreationFailed, m_conferenceId, 1,
                                                  Utils::CStringW());
}

void CAdvancedConferenceSession::OnConferenceSessionEvent(const Msg::CSignalBaseEvent& event)
{
    Log(L"CONF[%d]: OnConferenceSessionEvent(). Conference state= %ls.\n");
    if (!m_focusCall)
        return;
    const int32_t before = m_state;
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
        if (m_participantManager)
            Subscribe();
        m_focusCall->OnSignalingEvent(event);
        if (m_participantManager)
            m_state = m_focusCall->GetStateId();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT: {
        m_focusCall->OnSignalingEvent(event);
        if (event.typeId != Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT)
            delete ReleaseFocusCall();
        bool finished = false;
        if (m_state >= CSessionState::Active && m_state <= CSessionState::Transferring) {
            Log(L"CONF[%d]: OnConferenceSessionEvent: Conference session has been ended.\n");
            finished = true;
        } else if (m_state == CSessionState::ConfSessionSetup) {
            if (m_conferenceMode == 2)
                ReportCreationFailed();
            finished = true;
        } else {
            Log(L"CONF[%d]: OnConferenceSessionEvent: Event/state mismatch.\n");
        }
        if (finished && !m_finished) {
            // The session manager deletes the conference once the dispatch returns.
            m_finished = true;
            TearDown(false);
            m_state = CSessionState::Ending;
            if (m_conferenceObserver)
                m_conferenceObserver->OnConferenceEnded(this);
        }
        return;
    }
    case Msg::eMSG_SIGNAL_REMOTE_INFO_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
        m_focusCall->OnSignalingEvent(event);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
        if (m_subscribeLater)
            Subscribe();
        [[fallthrough]];
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
    case Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT:
        m_focusCall->OnSignalingEvent(event);
        if (m_state != CSessionState::ConfSessionSetup && m_focusCall)
            m_state = m_focusCall->GetStateId();
        break;
    default:
        Log(L"CONF[%d]: OnConferenceSessionEvent: Event not supported for the session with the conference "
            L"session.\n");
        return;
    }
    if (!m_conferenceObserver || before == m_state)
        return;
    if (m_state == CSessionState::Held)
        m_conferenceObserver->OnConferenceHeld(this);
    else if (before == CSessionState::Unholding && m_state == CSessionState::Active)
        m_conferenceObserver->OnConferenceResumed(this);
}

// ----- participants -----

int32_t CAdvancedConferenceSession::AddParticipant(const Utils::CStringW& phoneNumber)
{
    if (!m_participantManager)
        return CConferenceSessionBase::AddParticipant(phoneNumber);
    // The number is the participant's id: the dial-out's result names it,
    // and the manager makes the address from it.
    CConferenceParticipant participant;
    participant.participantId.Set(phoneNumber);
    return m_participantManager->AddParticipant(participant);
}

int32_t CAdvancedConferenceSession::JoinParticipant(CCallSession* session, int32_t flag)
{
    return m_participantManager ? m_participantManager->JoinParticipantSession(session)
                                : CConferenceSessionBase::JoinParticipant(session, flag);
}

int32_t CAdvancedConferenceSession::DropParticipant(const Utils::CStringW& participantId)
{
    return m_participantManager ? m_participantManager->DropParticipant(participantId)
                                : CConferenceSessionBase::DropParticipant(participantId);
}

int32_t CAdvancedConferenceSession::MuteParticipants(const Utils::CArray<Utils::CStringW>& participantIds, bool mute)
{
    if (!m_participantManager)
        return CConferenceSessionBase::MuteParticipants(participantIds, mute);
    return mute ? m_participantManager->Mute(participantIds) : m_participantManager->Unmute(participantIds);
}

int32_t CAdvancedConferenceSession::PromoteParticipant(const Utils::CStringW& participantId)
{
    return m_participantManager ? m_participantManager->PromoteParticipant(participantId)
                                : CConferenceSessionBase::PromoteParticipant(participantId);
}

int32_t CAdvancedConferenceSession::DemoteModerator(const Utils::CStringW& moderatorId)
{
    return m_participantManager ? m_participantManager->DemoteModerator(moderatorId)
                                : CConferenceSessionBase::DemoteModerator(moderatorId);
}

int32_t CAdvancedConferenceSession::GetParticipantList(Utils::CArray<CConferenceParticipant>& participants)
{
    return m_participantManager ? m_participantManager->GetParticipants(participants)
                                : CConferenceSessionBase::GetParticipantList(participants);
}

Utils::CArray<Utils::CStringW> CAdvancedConferenceSession::GetParticipantIds() const
{
    Utils::CArray<Utils::CStringW> ids;
    if (!m_participantManager)
        return ids;
    Utils::CArray<CConferenceParticipant> participants;
    m_participantManager->GetParticipants(participants);
    for (unsigned i = 0; i < participants.GetSize(); ++i)
        if (participants.GetAt(static_cast<int>(i))->participantId.IsSet())
            ids.Add(participants.GetAt(static_cast<int>(i))->participantId.Get());
    return ids;
}

int32_t CAdvancedConferenceSession::GetParticipant(CConferenceParticipant& participant,
                                                   const Utils::CStringW& participantId) const
{
    return m_participantManager ? m_participantManager->GetParticipant(participant, participantId)
                                : Config::kResultFailed;
}

int32_t CAdvancedConferenceSession::MoveParticipants(CBaseConferenceSession& origin,
                                                     const Utils::CArray<Utils::CStringW>& participantIds)
{
    auto* other = dynamic_cast<CAdvancedConferenceSession*>(&origin);
    if (!other || !m_participantManager)
        return Config::kResultFailed;
    Utils::CArray<Utils::CStringW> addresses;
    for (unsigned i = 0; i < participantIds.GetSize(); ++i) {
        CConferenceParticipant participant;
        if (other->GetParticipant(participant, *participantIds.GetAt(static_cast<int>(i))) != Config::kResultSuccess)
            return Config::kResultFailed;
        addresses.Add(participant.participantAddress.IsSet() ? participant.participantAddress.Get()
                                                             : Utils::CStringW());
    }
    return m_participantManager->MoveParticipants(participantIds, addresses, other->GetConferenceResource());
}

int32_t CAdvancedConferenceSession::Split(const Utils::CArray<Utils::CStringW>& participants)
{
    return m_splitHelper.Start(this, participants, m_setup.mediaType) ? Config::kResultInProgress
                                                                       : Config::kResultFailed;
}

int32_t CAdvancedConferenceSession::Merge(CBaseConferenceSession& origin)
{
    return m_mergeHelper.Start(&origin, this) ? Config::kResultInProgress : Config::kResultFailed;
}

// ----- the participant manager's reports -----

void CAdvancedConferenceSession::OnLocalUserJoined()
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceCreated(Config::kResultSuccess, m_conferenceId, kAdvConfTypeAdvanced,
                                                  Utils::CStringW());
}

void CAdvancedConferenceSession::OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode)
{
    if (!uri.IsEmpty()) {
        CConferenceResource resource = m_resource;
        resource.moderatorConferenceURI = uri;
        SetConferenceResource(resource);
    }
    if (!passcode.IsEmpty())
        m_resource.moderatorPassword = passcode;
}

void CAdvancedConferenceSession::OnParticipantAccessChanged(const Utils::CStringW& uri,
                                                            const Utils::CStringW& passcode)
{
    if (!uri.IsEmpty()) {
        CConferenceResource resource = m_resource;
        resource.participantConferenceURI = uri;
        SetConferenceResource(resource);
    }
    if (!passcode.IsEmpty())
        m_resource.participantPassword = passcode;
}

void CAdvancedConferenceSession::OnConferenceEntityChanged(const Utils::CStringW& entity)
{
    if (!entity.IsEmpty())
        m_resource.resourceID = entity;
}

void CAdvancedConferenceSession::OnConferenceStateChanged(const CConference& conference)
{
    bool changed = AdvCopyIfPresent(m_record.conferenceLectureOn, conference.conferenceLectureOn);
    changed |= AdvCopyIfPresent(m_record.conferenceLocked, conference.conferenceLocked);
    changed |= AdvCopyIfPresent(m_record.conferenceContinueAfterModeratorHangup,
                                conference.conferenceContinueAfterModeratorHangup);
    changed |= AdvCopyIfPresent(m_record.conferenceVideoDisabled, conference.conferenceVideoDisabled);
    changed |= AdvCopyIfPresent(m_record.conferenceEntryExitTonesOn, conference.conferenceEntryExitTonesOn);
    changed |= AdvCopyIfDifferent(m_record.conferenceParticipantCount, conference.conferenceParticipantCount);
    changed |= AdvCopyIfDifferent(m_record.maxNumParticipantsAllowed, conference.maxNumParticipantsAllowed);
    if (m_record.conferenceParticipantCount.IsSet() && m_record.maxNumParticipantsAllowed.IsSet()) {
        const bool reached = m_record.conferenceParticipantCount.Get() >= m_record.maxNumParticipantsAllowed.Get();
        changed |= !m_record.maxNumParticipantsReached.IsSet() || m_record.maxNumParticipantsReached.Get() != reached;
        m_record.maxNumParticipantsReached.Set(reached);
    }
    if (changed)
        ReportUpdated();
}

void CAdvancedConferenceSession::OnSubscriptionFailed()
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceCreated(Config::kResultConferenceCreatedAnyway, m_conferenceId,
                                                  kAdvConfTypeAdvanced, m_conferenceURI);
}

void CAdvancedConferenceSession::ReportUpdated()
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceUpdated(this, m_record);
}

// ----- merge and split -----

void CAdvancedConferenceSession::OnMergeCompleted(int32_t result, int32_t originId, int32_t targetId,
                                                  const Utils::CArray<Utils::CStringW>& failedIds)
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceMergeResult(result, originId, targetId, failedIds);
}

void CAdvancedConferenceSession::OnSplitConferenceCreated(int32_t originId, int32_t newId)
{
    if (m_conferenceObserver)
        m_conferenceObserver->ConferenceSplitInProgress(originId, newId);
}

void CAdvancedConferenceSession::OnSplitCompleted(bool failed, int32_t originId, int32_t newId,
                                                  const Utils::CArray<Utils::CStringW>& failedIds)
{
    if (m_conferenceObserver)
        m_conferenceObserver->ConferenceSplitResult(failed ? Config::kResultFailed : Config::kResultSuccess,
                                                    originId, newId, failedIds);
    auto* created = m_sessionHelper ? dynamic_cast<CAdvancedConferenceSession*>(
                                          m_sessionHelper->FindConferenceSession(newId))
                                    : nullptr;
    if (!created || !created->m_focusCall)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: CAdvancedConferenceSession::GenerateUpdatedEvent.\n",
                          created->m_conferenceId);
    CCallSession& focus = *created->m_focusCall;
    focus.SetGenerateEvents(true);
    focus.GenerateUpdatedEvent();
    focus.SetGenerateEvents(false);
}

// ----- CCMP attribute results -----

void CAdvancedConferenceSession::ReportAttributeResult(
    void (IConferenceSessionObserver::*report)(int32_t, CBaseConferenceSession*), int32_t result)
{
    if (m_conferenceObserver)
        (m_conferenceObserver->*report)(result, this);
}

void CAdvancedConferenceSession::OnCCMPLectureModeOnResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceLectureModeEnabled, result);
}

void CAdvancedConferenceSession::OnCCMPLectureModeOffResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceLectureModeDisabled, result);
}

void CAdvancedConferenceSession::OnCCMPLockOnResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceLocked, result);
}

void CAdvancedConferenceSession::OnCCMPLockOffResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceUnlocked, result);
}

void CAdvancedConferenceSession::OnCCMPVideoModeOffResponse(int32_t result)
{
    if (result == Config::kResultSuccess)
        m_record.conferenceVideoDisabled.Set(true);
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceVideoDisabled, result);
}

void CAdvancedConferenceSession::OnCCMPVideoModeOnResponse(int32_t result)
{
    if (result == Config::kResultSuccess)
        m_record.conferenceVideoDisabled.Set(false);
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceVideoEnabled, result);
}

void CAdvancedConferenceSession::OnCCMPTonesOnResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceEntryExitTonesEnabled, result);
    if (result == Config::kResultSuccess) {
        m_record.conferenceEntryExitTonesOn.Set(true);
        ReportUpdated();
    }
}

void CAdvancedConferenceSession::OnCCMPTonesOffResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceEntryExitTonesDisabled, result);
    if (result == Config::kResultSuccess) {
        m_record.conferenceEntryExitTonesOn.Set(false);
        ReportUpdated();
    }
}

void CAdvancedConferenceSession::OnCCMPContinueModeOnResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceContinueEnabled, result);
    if (result == Config::kResultSuccess) {
        m_record.conferenceContinueAfterModeratorHangup.Set(true);
        ReportUpdated();
    }
}

void CAdvancedConferenceSession::OnCCMPContinueModeOffResponse(int32_t result)
{
    ReportAttributeResult(&IConferenceSessionObserver::OnConferenceContinueDisabled, result);
    if (result == Config::kResultSuccess) {
        m_record.conferenceContinueAfterModeratorHangup.Set(false);
        ReportUpdated();
    }
}

} // namespace Control
