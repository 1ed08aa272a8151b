// Control::CRemoteSessionManager: dialog notifications turned into remote
// sessions and the session events that report them.
#include "manager/session/RemoteSessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSessionBase.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/SignalNotificationEvents.h"
#include "sipua/support/AgentPassword.h"

namespace Control {
namespace {

using SipEvents::CDialogInfo;

// Line appearance states and the ring modes the incoming event uses.
enum : int32_t {
    kRsAppearanceIdle = 0,
    kRsAppearanceBridgeConnecting = 1,
    kRsAppearanceBridgeOnCall = 2,
    kRsAppearanceBridgeOnHold = 3,
    kRsAppearanceIncomingRinging = 5,
};
enum : int32_t { kRingModeOff = 0, kRingModeAbbreviated = 3, kRingModeDelayed = 4, kRingModeNoRing = 8 };
// The "bridge" join type of a joining call.
constexpr int32_t kRsJoinTypeBridge = 0;

constexpr const wchar_t* kSubjectByPrincipal = L"session created by principal on bridged line appearance";
constexpr const wchar_t* kSubjectAnswered = L"session answered by bridged user";
constexpr const wchar_t* kSubjectIncoming = L"incoming bridged call";

Utils::CStringW WithoutScheme(const Utils::CStringW& address)
{
    return Utils::CURI(address).GetAddressNoScheme();
}

// A remote target without host names no one: it is shown as anonymous.
Utils::CStringW AnonymousTarget(const Utils::CStringW& target)
{
    if (target.IsEmpty() || target.Find(L'@') >= 0)
        return target;
    const int colon = target.Find(L':');
    if (colon >= 0)
        return target.Left(colon + 1) + L"anonymous@" + target.Mid(colon + 1);
    return Utils::CStringW(L"sip:anonymous@") + target;
}

int32_t JoinTypeOf(const CCallSessionBase& session)
{
    Utils::CStringW text;
    if (!session.GetProperty(L"sipJoinType", text))
        return -1;
    if (text == L"bridge")
        return kRsJoinTypeBridge;
    if (text == L"single-step-conference")
        return 1;
    if (text == L"bridge-no-join-header")
        return 2;
    return -1;
}

// A payload with an agent's password is never logged.
bool HoldsAgentPassword(const Utils::CStringW& body)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(body);
    const size_t length = static_cast<size_t>(bytes.GetLength());
    return ZHSIP::FindAgentPassword(bytes.GetString(), length) != length;
}

bool IsPreservableState(int32_t state)
{
    switch (state) {
    case CSessionState::LineReserved:
    case CSessionState::Starting:
    case CSessionState::Joining:
    case CSessionState::Ringing:
    case CSessionState::Active:
    case CSessionState::Holding:
    case CSessionState::Held:
    case CSessionState::Unholding:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CRemoteSessionManager::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_DIALOG_STATE_NOTIFICATION_EVENT)
        return false;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"OnSignalNotification: Number of attachments=%d,Number of remote sessions=%d",
                           static_cast<int>(event.bodies.GetCount()), static_cast<int>(m_remoteSessions.size()));
    const int32_t state = GetRegistrationState();
    if (state != eRS_REGISTERED_ACTIVE && state != eRS_UNREGISTERING) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnSignalNotification: Dialog state notification is received while unregistered. "
                               L"Ignoring it.");
        return false;
    }
    if (event.state == L"terminated") {
        Utils::Log()->LogNotice(Utils::LOG_CAT_SESSION,
                                L"OnSignalNotification: dialog state subscription has been terminated.");
        if (state != eRS_REGISTERED_ACTIVE)
            PostActivity(ACTIVITY_ENDED);
        OnSubscriptionEnded();
        return false;
    }
    if (event.bodies.GetCount() == 0)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"OnSignalNotification: No attachment is available.");
    for (unsigned i = 0; i < event.bodies.GetCount(); ++i) {
        const Utils::CStringW& body = *event.bodies.GetAt(static_cast<int>(i));
        if (!HoldsAgentPassword(body))
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"OnSignalNotification: Attachment[%d]= \n{\n\t%ls\n}.",
                                   static_cast<int>(i), body.GetString());
        SipEvents::CDialogStateEvent dialogs;
        if (dialogs.parseXML(body))
            ProcessDialogEvent(dialogs);
        else
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnSignalNotification: Attachment[%d] does not read: %ls",
                                   static_cast<int>(i), dialogs.GetError().GetString());
    }
    return true;
}

void CRemoteSessionManager::ProcessDialogEvent(const SipEvents::CDialogStateEvent& event)
{
    const Utils::CStringW entity = WithoutScheme(event.GetEntity());
    if (!IsOwner(entity)) {
        if (m_bBridgedAppearancesKnown)
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"OnSignalNotification: Dialog state notification is received about an entity (%ls) "
                                   L"that is not known to the local application.",
                                   entity.GetString());
        else
            m_pendingDialogEvents.push_back(event);
        return;
    }
    for (const CDialogInfo& dialog : event.GetDialogs())
        ProcessDialog(event, dialog);
}

void CRemoteSessionManager::ProcessDialog(const SipEvents::CDialogStateEvent& event, CDialogInfo dialog)
{
    if (dialog.state == CDialogInfo::STATE_OTHER) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnSignalNotification: dialog has an invalid state(%ls), just ignore it!!",
                               dialog.dialogId.GetString());
        return;
    }
    dialog.local.identity = WithoutScheme(dialog.local.identity);
    dialog.remote.identity = WithoutScheme(dialog.remote.identity);
    dialog.remote.target = AnonymousTarget(dialog.remote.target);
    const bool terminated = dialog.state == CDialogInfo::STATE_TERMINATED;
    const int32_t line = dialog.local.lineNumber;
    const Utils::CStringW entityUser = Utils::CURI(event.GetEntity()).GetUser();

    IRemoteSession* remote = GetSessionFromLineInfo(line, dialog.local.identity);
    CCallSessionBase* local = m_pSessionList->GetCallSessionFromLineAppearanceInformation(line, dialog.local.identity);
    const bool hasLocalCall = local != nullptr;

    // A local call's dialog is kept, in case the call is ended here while it
    // lives on in the network.
    if (!remote && local && m_pPreservedSessions &&
        (dialog.state == CDialogInfo::STATE_EARLY || dialog.state == CDialogInfo::STATE_CONFIRMED) &&
        IsPreservableState(local->GetStateId())) {
        m_pPreservedSessions->Add(std::make_unique<CPreservedSession>(dialog));
        if (dialog.direction == CDialogInfo::DIRECTION_RECIPIENT)
            m_lastIncomingPreservedDialog = dialog;
    }
    if (terminated && m_pPreservedSessions) {
        for (size_t removed = m_pPreservedSessions->RemoveByDialogId(dialog.dialogId); removed > 0; --removed)
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"CRemoteSessionManager::ProcessDialogEvent: Session (dialog id=%ls) has been "
                                   L"terminated, removing out of preserved list",
                                   dialog.dialogId.GetString());
    }

    bool incomingLocalCall = false;
    if (line >= 0 && local) {
        const int32_t state = local->GetStateId();
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"OnSignalNotification: Call state= %ls.",
                               local->GetState().GetStateName().GetString());
        bool report = true;
        switch (state) {
        case CSessionState::IncomingRinging:
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"Incoming dialog state notification is associated with an incoming call. Creating "
                                   L"the remote session object.");
            incomingLocalCall = true;
            break;
        case CSessionState::Failed:
            // The failed call may be deleted here: it is not looked at again.
            local = nullptr;
            if (!terminated)
                m_pSessionManager->EndFailedSession();
            break;
        case CSessionState::Starting:
            if (IsBridgedLabel(entityUser)) {
                Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                       L"OnSignalNotification: { Line %d, User= %ls } is associated with local session "
                                       L"in STARTING state(invite is sent).",
                                       line, dialog.local.identity.GetString());
                m_pendingDialogEvents.push_back(event);
            } else {
                report = false;
            }
            break;
        case CSessionState::Joining:
            report = terminated && JoinTypeOf(*local) == kRsJoinTypeBridge;
            break;
        case CSessionState::Ending:
            Utils::Log()->LogDebug(
                Utils::LOG_CAT_SESSION,
                L"OnSignalNotification: { Line %d, User= %ls } is associated with a local session in "
                L"ENDING state, let's NOT ignore it, and let the remote session object be created.",
                line, dialog.local.identity.GetString());
            break;
        default:
            report = false;
            break;
        }
        if (!report) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"OnSignalNotification: { Line %d, User= %ls } is associated with a local session. "
                                   L"Not reporting it as a remote session.",
                                   line, dialog.local.identity.GetString());
            return;
        }
    }

    // The end of an outgoing leg with no local call stands for the incoming
    // call that was preserved last.
    if (!hasLocalCall && terminated && dialog.direction == CDialogInfo::DIRECTION_INITIATOR &&
        m_lastIncomingPreservedDialog.state != CDialogInfo::STATE_OTHER) {
        dialog = m_lastIncomingPreservedDialog;
        m_lastIncomingPreservedDialog.direction = CDialogInfo::DIRECTION_NONE;
        m_lastIncomingPreservedDialog.state = CDialogInfo::STATE_OTHER;
        m_lastIncomingPreservedDialog.alerting = CDialogInfo::ALERT_INTERNAL;
        m_lastIncomingPreservedDialog.holdState = CDialogInfo::HOLD_NONE;
    }

    remote = GetSessionFromLineInfo(dialog.local.lineNumber, dialog.local.identity);
    auto* known = static_cast<CRemoteSession*>(remote);
    if (known) {
        if (dialog.state == CDialogInfo::STATE_TERMINATED)
            EndRemoteSession(*known);
        else
            UpdateRemoteSession(*known, dialog);
        return;
    }
    if (dialog.state == CDialogInfo::STATE_TERMINATED) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                               L"OnSignalNotification: Dialog terminated info is received for a non-existing remote "
                               L"session. Ignoring it...");
        return;
    }
    AddRemoteSession(dialog, incomingLocalCall, hasLocalCall, entityUser);
}

void CRemoteSessionManager::UpdateRemoteSession(CRemoteSession& remote, const CDialogInfo& dialog)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"Updating existing remote session (dialog id= %ls).",
                           dialog.dialogId.GetString());
    const int32_t oldState = remote.GetDialogInfo().state;
    remote.SetDialogInfo(dialog);
    const int32_t newState = dialog.state;
    if ((oldState == CDialogInfo::STATE_TRYING || oldState == CDialogInfo::STATE_EARLY) &&
        newState == CDialogInfo::STATE_CONFIRMED) {
        PostEstablished(remote);
        PostUpdated(remote);
        Media::IMediaManager* media = m_pSessionManager->GetMediaManager();
        if (media && remote.GetToneId() > 0)
            media->StopPlay(remote.GetToneId(), Media::MEDIA_FLAG_AUDIO, 0);
        remote.SetToneId(0);
        remote.SetRingState(CSessionState::Active);
        m_pSessionManager->StartRinging();
    } else if (oldState == CDialogInfo::STATE_EARLY && newState == CDialogInfo::STATE_TRYING) {
        // The principal dials again on the appearance: the call that rang is
        // over and a new one starts.
        PostEnded(remote, true, true);
        remote.SetRingState(CSessionState::Inactive);
        RemoveRemoteSession(remote.GetSessionId());
        PostCreated(CreateRemoteSession(dialog), kSubjectByPrincipal, kRsAppearanceBridgeConnecting, true);
        return;
    }
    if (newState != CDialogInfo::STATE_CONFIRMED)
        return;
    switch (dialog.holdState) {
    case CDialogInfo::HOLD_HELD:
    case CDialogInfo::HOLD_SOFT_HELD:
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                               L"CRemoteSessionManager::ProcessDialogEvent: send HeldEvent msg");
        PostHeld(remote, true);
        break;
    case CDialogInfo::HOLD_NOT_HELD:
        PostHeld(remote, false);
        break;
    default:
        if (oldState == CDialogInfo::STATE_CONFIRMED)
            PostUpdated(remote);
        break;
    }
}

void CRemoteSessionManager::EndRemoteSession(CRemoteSession& remote)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"Removing remote session (dialog id= %ls).",
                           remote.GetDialogInfo().dialogId.GetString());
    const bool ringing = remote.IsRinging();
    PostEnded(remote, ringing || remote.GetRingState() == CSessionState::IncomingRinging, remote.IsIncoming());
    if (ringing)
        remote.SetRingState(CSessionState::Inactive);
    RemoveRemoteSession(remote.GetSessionId());
}

void CRemoteSessionManager::AddRemoteSession(const CDialogInfo& dialog, bool incomingLocalCall, bool hasLocalCall,
                                             const Utils::CStringW& entityUser)
{
    if (dialog.state == CDialogInfo::STATE_CONFIRMED || dialog.state == CDialogInfo::STATE_TRYING)
        ReleasePreservedDialog(dialog);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"Adding new remote session (dialog id= %ls).",
                           dialog.dialogId.GetString());
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"bIncomingSession= %d.", incomingLocalCall ? 1 : 0);
    switch (dialog.state) {
    case CDialogInfo::STATE_TRYING:
        PostCreated(CreateRemoteSession(dialog), kSubjectByPrincipal, kRsAppearanceBridgeConnecting, true);
        break;
    case CDialogInfo::STATE_CONFIRMED: {
        CRemoteSession& remote = CreateRemoteSession(dialog);
        if (!incomingLocalCall)
            PostCreated(remote, kSubjectAnswered, kRsAppearanceBridgeOnCall, false);
        break;
    }
    case CDialogInfo::STATE_EARLY: {
        if (incomingLocalCall)
            break;
        const Utils::CStringW shortForm =
            Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::ShortFormUserId, L"");
        if (entityUser == shortForm && !hasLocalCall &&
            !m_pSessionList->GetCallSessionFromLineAppearanceInformation(dialog.local.lineNumber,
                                                                         dialog.local.identity))
            break;
        PostIncoming(CreateRemoteSession(dialog));
        break;
    }
    default:
        break;
    }
}

void CRemoteSessionManager::ReleasePreservedDialog(const CDialogInfo& dialog)
{
    if (!m_pPreservedSessions)
        return;
    for (const std::unique_ptr<CPreservedSession>& preserved : m_pPreservedSessions->GetSessions()) {
        const CDialogInfo& kept = preserved->GetDialog();
        if (!preserved->IsPreserved()) {
            Utils::Log()->LogDebug(
                Utils::LOG_CAT_SESSION,
                L"CRemoteSessionManager::ProcessDialogEvent: Dialog (%ls) is not preserved, skipping",
                kept.dialogId.GetString());
            continue;
        }
        if (kept.dialogId == dialog.dialogId && kept.localTag == dialog.localTag &&
            kept.remoteTag == dialog.remoteTag) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"CRemoteSessionManager::ProcessDialogEvent: Preserved dialog (%ls) match found, "
                                   L"send on-hook FNU INVITE",
                                   kept.dialogId.GetString());
            m_pSessionManager->ClearLineAppearance(dialog.local.lineNumber, dialog.local.identity);
        }
    }
}

CRemoteSession& CRemoteSessionManager::CreateRemoteSession(const CDialogInfo& dialog)
{
    m_remoteSessions.push_back(std::make_unique<CRemoteSession>(dialog));
    return *m_remoteSessions.back();
}

// ----- events -----

void CRemoteSessionManager::FillLineAppearance(const CDialogInfo& dialog, int32_t state,
                                               Utils::COptional<CLineAppearance>& field)
{
    CLineAppearance* appearance =
        m_pSessionManager ? m_pSessionManager->FindLineAppearance(dialog.local.lineNumber, dialog.local.identity)
                          : nullptr;
    if (!appearance)
        return;
    appearance->state = state;
    m_pSessionManager->SetMidCallOptions(nullptr, state, appearance->midCallOptions);
    if (m_pFeatureManager)
        m_pFeatureManager->RefreshAvailableFeatures(state, appearance->availableFeatures);
    field.Set(*appearance);
}

void CRemoteSessionManager::PostIncoming(const CRemoteSession& remote)
{
    const CDialogInfo& dialog = remote.GetDialogInfo();
    Msg::CIncomingSessionEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    event.mediaType = 0;
    event.remoteAddress = remote.GetRemoteIdentity();
    event.remoteUserName = remote.GetDisplayName();
    event.remoteUserContactId.Set(remote.GetContactId());
    event.subject = kSubjectIncoming;
    event.remoteSession = true;
    FillLineAppearance(dialog, kRsAppearanceIncomingRinging, event.lineAppearance);
    const int32_t mode = GetRingMode(Utils::CURI(dialog.local.identity).GetUser(), dialog.local.lineNumber);
    if (mode == kRingModeOff) {
        event.ringMode.Set(kRingModeNoRing);
    } else {
        event.ringMode.Set(remote.GetRingMode());
        if (mode == kRingModeAbbreviated)
            event.numberOfRings.Set(1);
        else if (mode == kRingModeDelayed)
            event.ringDelay.Set(1);
    }
    GetMessageManager()->SendMessage(&event, 0);
}

void CRemoteSessionManager::PostCreated(const CRemoteSession& remote, const wchar_t* subject, int32_t appearanceState,
                                        bool outgoing)
{
    Msg::CSessionCreatedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    event.mediaType = 0;
    event.remoteAddress = remote.GetRemoteIdentity();
    event.remoteUserName = remote.GetDisplayName();
    event.remoteUserContactId.Set(remote.GetContactId());
    event.subject = subject;
    event.remoteSession = true;
    event.outgoing = outgoing;
    FillLineAppearance(remote.GetDialogInfo(), appearanceState, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

void CRemoteSessionManager::PostUpdated(const CRemoteSession& remote)
{
    Msg::CSessionUpdatedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    event.remoteAddress.Set(remote.GetRemoteIdentity());
    event.remoteUserName.Set(remote.GetDisplayName());
    event.remoteUserContactId.Set(remote.GetContactId());
    event.remoteSession = true;
    event.inDialingState = false;
    GetMessageManager()->SendMessage(&event, 0);
}

void CRemoteSessionManager::PostEstablished(const CRemoteSession& remote)
{
    Msg::CEstablishedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    FillLineAppearance(remote.GetDialogInfo(), kRsAppearanceBridgeOnCall, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

void CRemoteSessionManager::PostHeld(const CRemoteSession& remote, bool held)
{
    if (held) {
        Msg::CHeldEvent event;
        event.targetId = m_signalingManagerId;
        event.connectionId = remote.GetSessionId();
        FillLineAppearance(remote.GetDialogInfo(), kRsAppearanceBridgeOnHold, event.lineAppearance);
        GetMessageManager()->SendMessage(&event, 0);
        return;
    }
    Msg::CUnheldEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    FillLineAppearance(remote.GetDialogInfo(), kRsAppearanceBridgeOnCall, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

void CRemoteSessionManager::PostEnded(const CRemoteSession& remote, bool withTone, bool missed)
{
    Msg::CSessionEndedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = remote.GetSessionId();
    event.missed = missed;
    if (withTone && remote.GetToneId() > 0)
        event.toneId.Set(remote.GetToneId());
    FillLineAppearance(remote.GetDialogInfo(), kRsAppearanceIdle, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
