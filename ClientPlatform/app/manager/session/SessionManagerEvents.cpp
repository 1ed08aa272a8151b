// Control::CSessionManager as the observer of its sessions: every change a
// call session reports becomes an event for the user interface, and the
// line appearances, conference legs, linked sessions and remote sessions
// are kept in step with it.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <memory>

namespace Control {
namespace {

// Line appearance states of CLineAppearance.
enum : int32_t {
    // These numbers travel to the event receivers in the state field of a line appearance, so
    // changing one changes what the receivers see.
    kEndedIdleState = 0,
    kBridgedAnswerState = 2,
    kDeliveredRingingState = 6,
    kActiveOnCallState = 7,
    kActiveGroupPageState = 8,
    kHeldOnHoldState = 9,
    kActiveConferenceState = 10,
    kHeldConferenceState = 11,
    kActiveHotLineState = 12,
};

// Compared with the direction of a remote dialog to decide the order of its tags in
// SessionHandleSRTPFailure().
constexpr int32_t kBridgedDialogInitiator = 1;
// Compared with the state of a remote dialog; it decides whether a bridged answer is shown as
// incoming.
constexpr int32_t kBridgedDialogConfirmed = 3;

Config::CConfigurationManager& ObserverConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

void PostObserverEvent(const Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

// The appearance state of an active call.
int32_t ActiveCallAppearance(const CCallSession& call)
{
    // The order of the tests sets the priority: conference, group page, hotline, then a plain
    // call. A group page call that is also a conference focus is therefore shown as 10, not 8.
    if (call.IsFocusOrBridge())
        return kActiveConferenceState;
    if (call.IsGroupPageCall())
        return kActiveGroupPageState;
    if (call.IsHotlineCall())
        return kActiveHotLineState;
    return kActiveOnCallState;
}

int32_t SessionJoinType(const CBaseSession& session)
{
    // A session without the property gives -1. SessionFailed() treats 0 as a bridge join, 1 as a
    // single step conference join and any other value, -1 included, as unknown.
    Utils::CStringW joinType;
    if (!session.GetProperty(L"sipJoinType", joinType))
        return -1;
    return CSessionManager::ParseBridgeMode(joinType);
}

// The remote user name of an updated event when the session knows no
// display name: the user part of the destination, without the configured
// SIP domain and the character before it when the domain follows a first
// character.
Utils::CStringW DestinationUserWithoutDomain(const CBaseSession& session)
{
    Utils::CStringW user = Utils::CURI(session.GetDestinationURL()).GetUser();
    const Utils::CStringW domain = ObserverConfig().GetStringValue(Config::Param::SipDomain, L"");
    if (domain.IsEmpty())
        return user;
    // For the user "4711@voice" and the domain "voice" the position is 5, and Left(4) gives
    // "4711". A domain that is missing (-1) or at position 0 leaves the user unchanged, so Left()
    // never gets a negative length.
    const int at = user.Find(domain);
    return at >= 1 ? user.Left(at - 1) : user;
}

} // namespace

// ----- helpers -----

void CSessionManager::RefreshLineAppearance(const CCallSession* session, int32_t lineAppearanceId,
                                            const Utils::CStringW& owner, int32_t state,
                                            Utils::COptional<CLineAppearance>& field)
{
    // The lookup gives access to the manager's own appearance record. It is changed in place first
    // and then copied into the event field, so the manager and the receivers see the same state.
    // When no record matches, the field stays unset and the event goes out without an appearance.
    CLineAppearance* appearance = FindLineAppearance(lineAppearanceId, owner);
    if (!appearance)
        return;
    appearance->state = state;
    // The session may be null here: PostBridgedAnswerCreated() has no local call to pass.
    SetMidCallOptions(session, state, appearance->midCallOptions);
    if (m_pFeatureManager)
        m_pFeatureManager->RefreshAvailableFeatures(state, appearance->availableFeatures);
    field.Set(*appearance);
}

void CSessionManager::PostCallStateIdleWhenNoCalls()
{
    // The flag makes this a one-time report. It must have been set by an earlier check that found
    // active calls, and it is cleared before the event is posted, so a second call posts nothing
    // until the flag is set again. A missing session list counts as having no active calls.
    if (!m_bCallsActiveOnServer ||
        (m_pSessionList && m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface)))
        return;
    m_bCallsActiveOnServer = false;
    Msg::CCallStateIdleEvent idle;
    idle.targetId = m_signalingManagerId;
    PostObserverEvent(idle);
}

void CSessionManager::PostBridgedAnswerCreated(const IRemoteSession& bridged)
{
    // The event is built from the remote dialog, since the call now belongs to another user of the
    // shared line and no local call session stands behind it.
    const SRemoteDialog dialog = bridged.GetDialog();
    Msg::CSessionCreatedEvent created;
    created.connectionId = bridged.GetSessionId();
    created.mediaType = CCallSession::kMediaAudio;
    created.remoteAddress = dialog.remoteIdentity;
    created.remoteUserName = dialog.remoteDisplayName;
    // No contact is looked up for the remote party, so -1 is sent as the contact id.
    created.remoteUserContactId.Set(-1);
    created.subject = L"session answered by bridged user";
    RefreshLineAppearance(nullptr, dialog.localLine, dialog.localIdentity, kBridgedAnswerState, created.lineAppearance);
    created.remoteSession = true;
    // A dialog in state 3 is reported as incoming and one in any other state as outgoing.
    created.outgoing = dialog.state != kBridgedDialogConfirmed;
    PostObserverEvent(created);
    // If the remote session still shows incoming ringing, the ring tone here is stopped, because
    // the call has been taken elsewhere.
    if (bridged.GetRingState() == CSessionState::IncomingRinging)
        StopRinging();
}

// Restores the dial tone on an off-hook session after another call has ended. SessionEnded() calls
// it only when StartRinging() returned false, so a dial tone is not started over a ringing call.
void CSessionManager::ReplayOffHookDialTone()
{
    CCallSession* offHook = m_pOffHookDialedSession;
    if (!offHook || !m_pSessionList || !m_pSessionList->FindSession(offHook->GetSessionId()))
        return;
    // Once digits have been collected, or the number is being edited, dialing has begun and the
    // tone would be out of place.
    if ((m_pDialPlanManager && m_pDialPlanManager->HasCollectedDigits()) || offHook->IsEditDialing())
        return;
    offHook->PlaySessionTone(offHook->IsLineAppearanceReservationEnabled() ? CCallSession::kToneDial
                                                                           : CCallSession::kTonePublicDial);
}

// ----- the observer callbacks -----

void CSessionManager::SessionDelivered(CBaseSession* session)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionDelivered(): Session Id= %d.", sessionId);
    Msg::CDeliveredEvent delivered;
    delivered.connectionId = sessionId;
    delivered.remoteUserName = session->GetPreferredOrDisplayUser();
    delivered.RemoteUserExtension = session->GetRemoteUserExtension();
    delivered.RemoteAddress = session->GetDestinationURL();
    delivered.PAIURL = session->GetDestinationPAIURL();
    delivered.PrivacyIdSet = session->IsPrivacyIdSet();
    // Only a call that FindCallSession() knows has its line appearance refreshed; for any other
    // session the event is sent without one.
    if (CCallSession* call = FindCallSession(sessionId, false))
        RefreshLineAppearance(call, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(), kDeliveredRingingState,
                              delivered.lineAppearance);
    PostObserverEvent(delivered);
}

void CSessionManager::SessionEstablished(CBaseSession* session)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionEstablished(): Session Id= %d.", sessionId);
    if (IsAnyOtherSessionInProgress(nullptr) || HasIncomingRingingSession())
        StopRinging();
    // A remote session with the same id means the call was so far shown as another user's. It is
    // dropped along with its pending dialog events, and an update is posted first, so receivers
    // get the call's current data before the established event.
    if (m_pRemoteSessionManager && m_pRemoteSessionManager->FindRemoteSession(sessionId)) {
        m_pRemoteSessionManager->RemoveRemoteSession(sessionId);
        m_pRemoteSessionManager->DropPendingDialogEvents();
        SessionUpdated(session, true, false);
    }

    Msg::CEstablishedEvent established;
    established.connectionId = sessionId;
    established.targetId = m_signalingManagerId;
    // Conference ids start at 0, so the test is against -1: id 0 is marked present, while -1 is
    // stored but stays absent.
    established.conferenceId.Value() = session->GetConferenceId();
    if (session->GetConferenceId() > -1)
        established.conferenceId.SetPresent();
    if (CCallSession* call = FindCallSession(sessionId, false)) {
        established.audioSecure = call->GetAudioSecurity();
        if (established.audioSecure.IsSet())
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionEstablished(): secure= %d.",
                                   established.audioSecure.Get() ? 1 : 0);
        // The remote off-hook flag is copied into the event before it is cleared on the call.
        // Clearing it first would lose the report, and leaving it set would repeat it if the call
        // were established again.
        established.remoteOffHook.Set(call->IsRemoteOffHook());
        if (call->IsRemoteOffHook()) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionEstablished(): Remote off-hook call.");
            call->SetRemoteOffHook(false);
        }
        RefreshLineAppearance(call, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(),
                              ActiveCallAppearance(*call), established.lineAppearance);
    }
    // Only the exact property value "on" marks the session as a focus; a missing property gives
    // false.
    established.IsFocus = session->GetProperty(L"isfocus", Utils::CStringW()) == L"on";
    PostObserverEvent(established);
    if (m_pFeatureManager)
        m_pFeatureManager->RefreshTeamButtons();
}

// Posts a full picture of the session rather than just what changed. reportSecurity adds the audio
// security of an active call, and updated only sets the reason text. SessionEstablished() passes
// true and false, so its update carries security but no reason.
void CSessionManager::SessionUpdated(CBaseSession* session, bool reportSecurity, bool updated)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionUpdated(): Session Id= %d.", sessionId);

    Msg::CSessionUpdatedEvent event;
    event.connectionId = sessionId;
    event.remoteAddress.Set(session->GetDestinationURL());
    event.PrivacyIdSet = session->IsPrivacyIdSet();
    event.remoteUserExtension.Value() = session->GetRemoteUserExtension();
    event.PAIURL = session->GetDestinationPAIURL();
    event.collectedDigits.Value() = session->GetCollectedDigits();
    // The user-to-user fields are set only when the session has such data, so receivers can tell
    // missing data from empty data.
    if (!session->GetUUIInfo().IsEmpty())
        event.uuiInfo.Set(session->GetUUIInfo());
    if (!session->GetRawUUIInfo().IsEmpty())
        event.rawUuiInfo.Set(session->GetRawUUIInfo());
    if (session->HasUUIData())
        event.uuiData.Set(session->GetUUIData());
    if (updated)
        event.reasonText = L"Updated";
    // The preferred or display name wins; the user part of the destination is only the fallback.
    Utils::CStringW remoteUser = session->GetPreferredOrDisplayUser();
    if (remoteUser.IsEmpty())
        remoteUser = DestinationUserWithoutDomain(*session);
    event.remoteUserName.Set(remoteUser);
    event.remoteUserContactId.Value() = session->GetContactId();

    const int32_t conferenceId = session->GetConferenceId();
    event.conferenceId.Value() = conferenceId;
    // Only a session outside a conference can be added to the list here. That happens before the
    // lookup further down, so a call added now is already found when its line appearance is
    // refreshed.
    if (conferenceId != -1) {
        event.conferenceId.SetPresent();
    } else if (m_pSessionList && !m_pSessionList->FindSession(sessionId)) {
        // A call the list does not know yet joins it; the list owns it from
        // now on.
        if (auto* unlisted = dynamic_cast<CCallSessionBase*>(session))
            if (unlisted->IsCallSession())
                m_pSessionList->AddCallSession(unlisted);
    }

    auto* call = dynamic_cast<CCallSession*>(session);
    // Security and line appearance are filled in for active calls only. An update in another
    // state, such as ringing, leaves both fields unset.
    if (call && call->GetStateId() == CSessionState::Active) {
        if (conferenceId != -1) {
            // A conference leg is shown with the conference's line appearance and security, not
            // its own, because the conference is what occupies the line. If the conference is not
            // found, both fields stay unset.
            if (auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(conferenceId))) {
                if (reportSecurity) {
                    event.audioSecure.Set(conference->IsAudioSecure());
                    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionUpdated(): a conference, secure= %d.",
                                           conference->IsAudioSecure() ? 1 : 0);
                }
                RefreshLineAppearance(call, conference->GetLineAppearanceId(), conference->GetLineAppearanceOwner(),
                                      kActiveConferenceState, event.lineAppearance);
            }
        } else if (CCallSession* listed = FindCallSession(sessionId, false)) {
            if (reportSecurity) {
                const Utils::COptional<bool> secure = listed->GetAudioSecurity();
                // An unknown security is reported as false here, so the field is always present.
                // SessionEstablished() instead passes the optional value on and lets it stay
                // unset.
                event.audioSecure.Set(secure.IsSet() && secure.Get());
                Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionUpdated(): secure= %d.",
                                       event.audioSecure.Get() ? 1 : 0);
            }
            RefreshLineAppearance(call, listed->GetLineAppearanceId(), listed->GetLineAppearanceOwner(),
                                  ActiveCallAppearance(*listed), event.lineAppearance);
        }
    }

    // The properties are copied one by one into the event's own list, so the event does not refer
    // back to the session.
    for (const CSessionProperty& property : session->GetProperties()) {
        CSingleProperty copy;
        copy.name = property.GetName();
        copy.value = property.GetValue();
        event.propertyList.Add(copy);
    }
    PostObserverEvent(event);
}

// Runs in three steps: resume whatever was waiting for this hold, report the hold, then release a
// request the call had kept until the hold was done. The last step applies only to a listed call.
void CSessionManager::SessionHeld(CBaseSession* session)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionHeld(): Session Id= %d.", sessionId);

    // What to resume now that this one is held.
    int32_t resumeSessionId = -1;
    int32_t resumeConferenceId = -1;
    CCallSession* call = FindCallSession(sessionId, false);
    // The two references name what to resume: A is a call id, B a conference id. A held conference
    // takes them from its host call, since the conference itself is not found as a call.
    if (call) {
        resumeSessionId = call->GetHeldSessionReferenceA();
        resumeConferenceId = call->GetHeldSessionReferenceB();
    } else if (session->GetConferenceId() >= 0) {
        IConferenceSession* conference = FindConferenceSession(session->GetConferenceId());
        if (!conference) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"SessionHeld(): No conference sessions Exists for Conferece Id: %d",
                                   session->GetConferenceId());
        } else if (auto* focus = dynamic_cast<CCallSession*>(conference->GetHostCallSession())) {
            resumeSessionId = focus->GetHeldSessionReferenceA();
            resumeConferenceId = focus->GetHeldSessionReferenceB();
        }
    }
    // The call reference goes first, and the conference is tried only if no such call is found.
    // With A = 5 and B = 2, call 5 is resumed if it still exists, otherwise conference 2. With
    // both at -1 nothing is resumed.
    CCallSession* toResume = resumeSessionId >= 0 ? FindCallSession(resumeSessionId, false) : nullptr;
    if (toResume) {
        toResume->Unhold(false, Utils::CStringW(), Utils::CStringW(), false);
    } else if (resumeConferenceId >= 0) {
        if (auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(resumeConferenceId)))
            conference->Unhold();
    }

    Msg::CHeldEvent held;
    held.connectionId = sessionId;
    if (call) {
        // The call's own role picks the state: 11 for a focus or bridge call, 9 for any other.
        RefreshLineAppearance(call, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(),
                              call->IsFocusOrBridge() ? kHeldConferenceState : kHeldOnHoldState, held.lineAppearance);
        held.audioSecure = call->GetAudioSecurity();
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CSessionManager::SessionHeld: send HeldEvent msg");
    PostObserverEvent(held);

    // A create request, or a transfer request of this call, that the call
    // kept until its hold was through is dispatched anew; anything else
    // goes back to the call.
    if (!call)
        return;
    // The kept request is taken out only after the held event was sent, so the hold is announced
    // before the request that waited for it. One request is handled per hold, and the unique_ptr
    // frees it when the method returns.
    std::unique_ptr<Msg::CBaseMessage> kept = call->DequeuePendingRequest();
    if (!kept)
        return;
    if (const auto* transfer = dynamic_cast<const Msg::CTransferSessionRequest*>(kept.get())) {
        // A transfer without a target connection uses -1, which matches no valid session id in the
        // next test.
        const int32_t targetId =
            transfer->transferTargetConnectionId.IsSet() ? transfer->transferTargetConnectionId.Get() : -1;
        // The held call may be either side of the transfer. When session 7 is held, a transfer of
        // 7 qualifies, and so does a transfer of 3 to target 7. A transfer between other sessions
        // is put back.
        if (transfer->connectionId == sessionId || targetId == sessionId) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionHeld(): Put transfer message to listner's queue.");
            PostObserverEvent(*kept);
        } else {
            call->QueuePendingRequest(*kept);
        }
    } else if (dynamic_cast<const Msg::CCreateSessionRequest*>(kept.get())) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionHeld(): Put CCreateSessionRequest to listner's queue.");
        PostObserverEvent(*kept);
    } else {
        // Dequeuing removed the request from the call, so it has to be queued again or it would be
        // lost.
        call->QueuePendingRequest(*kept);
    }
}

void CSessionManager::SessionResumed(CBaseSession* session)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionResumed(): Session Id= %d.", sessionId);
    // True means an off-hook session was there and could not be ended.
    if (EndOffHookDialedSession(true))
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionResumed(): EndOffHookDialedSession() Failed.");
    // Failed calls are cleared as soon as another call is resumed, without waiting for the session
    // error timer.
    EndFailedSession();

    Msg::CUnheldEvent unheld;
    unheld.connectionId = sessionId;
    // The resumed call is shown as 10 for a focus or bridge and 7 otherwise. Group page and
    // hotline states are not used here, unlike in SessionEstablished().
    if (CCallSession* call = FindCallSession(sessionId, false))
        RefreshLineAppearance(call, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(),
                              call->IsFocusOrBridge() ? kActiveConferenceState : kActiveOnCallState,
                              unheld.lineAppearance);
    PostObserverEvent(unheld);
}

// Splits into two paths. A failed join is unlisted and reported with its own event, and the method
// returns there. Any other failure restarts the error timer and posts a failed event, and the
// session stays listed until it is ended or cleared.
void CSessionManager::SessionFailed(CBaseSession* session, int32_t reason, bool playTone)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionFailed(): Session Id= %d, reason= %d, bPlayingTone= %d,",
                           sessionId, reason, playTone ? 1 : 0);
    if (playTone)
        StopRinging();

    // The join is unlisted before the idle check below, so the failed call does not count as
    // active. The session object itself is still used afterwards.
    if (session->GetStateId() == CSessionState::Joining) {
        if (m_pSessionList)
            m_pSessionList->RemoveCallSession(sessionId);
        const int32_t joinType = SessionJoinType(*session);
        if (joinType == 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CSessionManager::SessionFailed(): Bridge Join Request Failed - Session Id= %d, "
                                   L"reason= %d, bPlayingTone= %d,",
                                   sessionId, reason, playTone ? 1 : 0);
            // A join the far end answered with 480 or 403 may be tried again:
            // its pending join stays.
            if (reason != Config::kResultSipTemporarilyUnavailable && reason != Config::kResultSipForbidden &&
                m_pRemoteSessionManager)
                m_pRemoteSessionManager->DropPendingBridgedJoin(sessionId);
            // Only a failed bridge join can lead to the idle event here; the other join types just
            // log and report.
            if (session->IsCallSession())
                PostCallStateIdleWhenNoCalls();
        } else if (joinType == 1) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CSessionManager::SessionFailed(): Single Step Conference Join Request Failed - "
                                   L"Session Id= %d, reason= %d, bPlayingTone= %d,",
                                   sessionId, reason, playTone ? 1 : 0);
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CSessionManager::SessionFailed(): Unknown Join Request Failed - Session Id= %d, "
                                   L"reason= %d, bPlayingTone= %d,",
                                   sessionId, reason, playTone ? 1 : 0);
        }
        Msg::CJoinFailedEvent failed;
        failed.connectionId = sessionId;
        failed.joinType = joinType;
        failed.errorCode = reason;
        PostObserverEvent(failed);
        return;
    }

    // The call had also been shown as a remote session under the same id, and that entry goes away
    // with the failure. After a 403 the dialog events held back are processed again, so the remote
    // view can be rebuilt from them.
    if (session->GetStateId() == CSessionState::Failed && m_pRemoteSessionManager &&
        m_pRemoteSessionManager->FindRemoteSession(sessionId)) {
        m_pRemoteSessionManager->RemoveRemoteSession(sessionId);
        if (reason == Config::kResultSipForbidden)
            m_pRemoteSessionManager->ReprocessPendingDialogEvents();
    }
    // Restarting rather than starting gives the newest failure the full delay, even if an earlier
    // one was already waiting. EndSession() stops the timer when a failed call is ended by
    // request.
    if (m_pSessionErrorTimer)
        m_pSessionErrorTimer->Restart();
    Msg::CFailedEvent failed;
    failed.connectionId = sessionId;
    failed.errorCode = reason;
    PostObserverEvent(failed);
}

// Tries to set up the call again after a media encryption failure, in the way it was first set up:
// answer, start or join. A result of 0 means the attempt was started; 1 means there was nothing to
// retry or the retry failed at once.
int32_t CSessionManager::SessionHandleSRTPFailure(CBaseSession* session, int32_t stateId)
{
    if (!session)
        return 1;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionHandleSRTPFailure(): Session Id= %d, nState= %d.",
                           sessionId, stateId);
    auto* call = dynamic_cast<CCallSession*>(session);
    if (!call)
        return 1;

    SRemoteDialog dialog;
    // On success the lookup fills the dialog. Without a remote session manager the dialog keeps
    // its initial values, which is why the branches below test bridged before using its call id
    // and tags.
    const bool bridged = m_pRemoteSessionManager && m_pRemoteSessionManager->FindPendingBridgedJoin(sessionId, dialog);
    // The initiator's own tag comes first and the other side's second. With local tag "a" and
    // remote tag "b", direction 1 gives "a", "b" and any other direction gives "b", "a".
    const bool initiator = dialog.direction == kBridgedDialogInitiator;
    const Utils::CStringW& firstTag = initiator ? dialog.localTag : dialog.remoteTag;
    const Utils::CStringW& secondTag = initiator ? dialog.remoteTag : dialog.localTag;

    switch (stateId) {
    case CSessionState::Starting:
    case CSessionState::Ringing: {
        // A call that takes over a bridged dialog is answered with a record naming that dialog, so
        // the new leg replaces it. Starting a new call instead would leave the old dialog in
        // place.
        if (bridged)
            return call->Answer(SReplacesRecord{dialog.callId, firstTag, secondTag});
        // A leg to a transfer target is retried by the transfer handling,
        // not here: the failure stays final for it.
        if (call->GetTransferorSession())
            return 1;
        // The telecommuter leg is recognized by being the very session the telecommuter holds, and
        // Start() is told so.
        const bool telecommuterLeg = m_pTelecommuter && m_pTelecommuter->GetCallSession() == call;
        return call->Start(telecommuterLeg, 0, Utils::CStringW(), Utils::CStringW()) < 0 ? 1 : 0;
    }
    case CSessionState::Joining:
        // A join cannot be repeated without the dialog it was to join, so the failure is final
        // once the pending join is gone.
        if (!bridged)
            return 1;
        return call->Join(dialog.callId, firstTag, secondTag, 0, Utils::CStringW(), Utils::CStringW()) < 0 ? 1 : 0;
    default:
        return 1;
    }
}

// Brings everything tied to the call up to date when it ends: timers, conference, linked session,
// list, ringing and feature buttons. The session object is not disposed of here; that is left to
// SessionRemoved(), so the pointer stays usable throughout.
void CSessionManager::SessionEnded(CBaseSession* session, bool endedLocally, bool hideUI)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionEnded(). Session id= %d, ended locally= %d.", sessionId,
                           endedLocally ? 1 : 0);
    // Timers are deleted first, so none of them can act on an id whose call has ended.
    DeleteAttendedTransferTimers(sessionId);
    DeleteRetryAfterTimers(sessionId);

    // A conference leg leaves its conference (conference ids start at 0); a
    // call being transferred into conferences fails its join there.
    if (session->GetConferenceId() != -1) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(session->GetConferenceId()));
        // Checking the participant first avoids removing a leg the conference no longer has.
        if (conference && conference->HasParticipant(sessionId))
            conference->RemoveConferenceLeg(sessionId);
    } else if (session->GetStateId() == CSessionState::Transferring && m_pSessionList) {
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
            auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
            if (conference && conference->HasParticipant(sessionId))
                conference->JoinFailed(session->GetUALineId());
        }
    }
    RemoveLinkedSession(session);

    Msg::CSessionEndedEvent ended;
    ended.targetId = m_signalingManagerId;
    ended.connectionId = sessionId;
    if (endedLocally)
        ended.cause = L"session locally ended";
    ended.hideUI = hideUI;

    // The lookup needs the call to be listed still, which is one reason the removal from the list
    // comes only near the end.
    CCallSession* call = FindCallSession(sessionId, false);
    if (call) {
        // An assist call lights a button for its target, which has to be switched off together
        // with the call.
        if (call->IsSupervisorAssistCall() && m_pFeatureManager)
            m_pFeatureManager->DeactivateAssistButton(call->GetAssistTarget(), 0);
        RefreshLineAppearance(call, call->GetLineAppearanceId(), call->GetLineAppearanceOwner(), kEndedIdleState,
                              ended.lineAppearance);
    }

    // A call that rang here and ended while ringing was missed; a bridged
    // user may have answered it on its line appearance.
    IRemoteSession* bridged = nullptr;
    // The state is still IncomingRinging if nobody answered here. The remote session on the same
    // line appearance, if there is one, is remembered now and announced after the ended event.
    if (session->GetStateId() == CSessionState::IncomingRinging) {
        ended.missed = true;
        auto* ringing = dynamic_cast<const CCallSession*>(session);
        if (ringing && m_pRemoteSessionManager)
            bridged = m_pRemoteSessionManager->GetSessionFromLineInfo(ringing->GetLineAppearanceId(),
                                                                      ringing->GetLineAppearanceOwner());
    }
    if (!m_bQeltoEnvironment) {
        // Outside the Qelto environment, a call in the Ending state is marked as missed as well,
        // not only a ringing one.
        if (session->GetStateId() == CSessionState::Ending)
            ended.missed = true;
        CCallSession* offHook = m_pOffHookDialedSession;
        // Applies only when the transfer mode is not 0 and the ended call is the very one the
        // off-hook session holds as transferor. The off-hook session then also stops counting as
        // part of an attended transfer.
        if (ObserverConfig().GetIntValue(Config::Param::CallTransferMode, 0) != 0 && offHook &&
            offHook->GetTransferorSession() == session) {
            // The ended call is owned by whoever ends it; the off-hook
            // session only lets go of it.
            static_cast<void>(offHook->ReleaseTransferorSession().release());
            offHook->SetPartOfAttendedTransfer(false);
        }
    }

    // The log entry is limited to incoming calls that end while the registration state is 0.
    if (GetRegState() == 0 && session->GetSessionType() == CBaseSession::kIncomingCall)
        Utils::Log()->LogEvent(Utils::LOG_CAT_SESSION, 1,
                               L"%s %s Signaling connection terminated from call server '%s' ", L".TEL", L"SIG-604",
                               ObserverConfig().GetStringValue(Config::Param::SipProxyServerInUse, L"").GetString());
    // OnRequestEndSession() compares this id with its own after the end and skips its extra event
    // when they match.
    m_lastEndedSessionId = sessionId;
    // The ended event goes out before the created event for the bridged user, so receivers close
    // the missed call before they show the answered one.
    PostObserverEvent(ended);
    if (bridged)
        PostBridgedAnswerCreated(*bridged);

    // The call leaves the list before the idle check. Otherwise the ending call could still count
    // as active and the idle event would not be posted.
    if (m_pSessionList)
        m_pSessionList->RemoveCallSession(sessionId);
    if (session->IsCallSession())
        PostCallStateIdleWhenNoCalls();
    // Another waiting call takes priority over the dial tone: the tone is replayed only if ringing
    // did not start.
    if (!StartRinging())
        ReplayOffHookDialTone();
    if (m_pFeatureManager)
        m_pFeatureManager->RefreshTeamButtons();
    if (m_pTelecommuter)
        m_pTelecommuter->RemoveParticipant(sessionId);
}

// The final step for a call after its end has been handled: it clears the references to the call
// and then disposes of it. Sessions that are not a CCallSession are ignored and not disposed of
// here.
void CSessionManager::SessionRemoved(CBaseSession* session)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"SessionRemoved(). Session id= %d.", sessionId);
    if (!dynamic_cast<CCallSession*>(session))
        return;
    // The telecommuter's line is cleared if it runs on this very session, so it does not keep
    // using a call that is about to go.
    if (m_pTelecommuter && m_pTelecommuter->GetCallSession() == session)
        m_pTelecommuter->ClearTCLine();
    if (m_pSessionList) {
        // SessionEnded() may already have unlisted the call, but EndSession() also comes here when
        // End() returned false, so the removal is repeated.
        m_pSessionList->RemoveCallSession(sessionId);
        // Other calls hold plain pointers to their linked session. Each one pointing to this call
        // is set to null before the disposal, or it would be left dangling.
        for (CCallSessionBase* listed : m_pSessionList->GetCallSessions()) {
            auto* other = dynamic_cast<CCallSession*>(listed);
            if (other && other->GetLinkedSession() == session)
                other->SetLinkedSession(nullptr);
        }
    }
    // Disposal comes last, since the steps above still compare against the pointer. Callers such
    // as EndSession() do not use the session after this method returns.
    DisposeSession(session);
}

void CSessionManager::FeatureInvocationResult(CBaseSession* session, const Utils::CStringW& featureName,
                                              const Utils::CStringW& state, int32_t statusCode)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"FeatureInvocationResult(). Session id= %d, feature= %ls, state= %ls, status code= %d.",
                           sessionId, featureName.GetString(), state.GetString(), statusCode);
    if (!m_pFeatureManager)
        return;
    // The invocation may be filed under either number, so the line id is tried first and the
    // session id second. If neither matches, the result is logged and dropped.
    CFeatureInvocation* invocation = m_pFeatureManager->FindPendingInvocation(session->GetUALineId());
    if (!invocation)
        invocation = m_pFeatureManager->FindPendingInvocation(sessionId);
    if (!invocation) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                               L"FeatureInvocationResult(). %s feature with session id=%d / UALineId=%d not found.",
                               featureName.GetString(), sessionId, session->GetUALineId());
        return;
    }
    // Status code 0 means success; any other value is passed on as the failure code.
    if (statusCode != 0)
        m_pFeatureManager->FeatureInvocationFailed(featureName, state, invocation, statusCode);
    else
        m_pFeatureManager->FeatureInvocationSuccessful(featureName, state, invocation);
}

void CSessionManager::FeatureStateUpdate(CBaseSession* session, const Utils::CStringW& featureName,
                                         const Utils::CStringW& state)
{
    if (!session)
        return;
    // A state update carries no status code: the line shows -1.
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"FeatureStateUpdate(). Session id= %d, feature= %ls, state= %ls, status code= %d.",
                           session->GetSessionId(), featureName.GetString(), state.GetString(), -1);
    // Only the feature name and state are passed on, so the update is not tied to the session it
    // came from. The session is needed for the log line alone.
    if (m_pFeatureManager)
        m_pFeatureManager->FeatureStatusUpdate(featureName, state);
}

} // namespace Control
