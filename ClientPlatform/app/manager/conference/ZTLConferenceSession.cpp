// Control::CZTLConferenceSession: construction, the participant operations,
// ending, hold and resume, and what the conference answers about its lines.
// The signal events are in ZTLConferenceEvents.cpp.
#include "manager/conference/ZTLConferenceSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionState.h"
#include "message/CallEventMessages.h"

namespace Control {
namespace {

// Mode 2 marks a conference that begins without a call, mode 3 one made out of an existing call.
// The focus call receives the same number as its conference type.
constexpr int32_t kZtlNewConferenceMode = 2;
constexpr int32_t kZtlPromotedConferenceMode = 3;
// The hold of the focus call, and of the call linked to it.
constexpr int32_t kZtlFocusHoldDirection = Utils::MEDIA_DIRECTION_SEND_ONLY;
constexpr int32_t kZtlLinkedHoldDirection = Utils::MEDIA_DIRECTION_INACTIVE;
constexpr int32_t kZtlLinkedHoldReason = 1;
const wchar_t kZtlDropTargetSuffix[] = L";method=BYE";

Utils::CLogger* ZtlLog()
{
    return Utils::Log();
}

// A call without an owner counts as the default owner's. With the default owner 1001@pbx, an
// ownerless call on appearance 2 matches appearance 2 with owner 1001@pbx, but not with an empty
// owner. A null call matches nothing, so callers may pass an entry's pointer unchecked.
bool ZtlMatchesLine(const CCallSession* call, int32_t lineAppearanceId, const Utils::CStringW& owner,
                    const Utils::CStringW& defaultOwner)
{
    if (!call || call->GetLineAppearanceId() != lineAppearanceId)
        return false;
    const Utils::CStringW own = call->GetLineAppearanceOwner();
    return (own.IsEmpty() ? defaultOwner : own) == owner;
}

} // namespace

CZTLConferenceSession::CZTLConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                             ISessionObserver* sessionObserver, ISessionHelper* sessionHelper)
    : CConferenceSessionBase(conferenceObserver, sessionObserver, sessionHelper)
{
    m_conferenceMode = kZtlNewConferenceMode;
    m_state = CSessionState::Inactive;
}

CZTLConferenceSession::CZTLConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                             ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                             CCallSession* focusCall)
    : CConferenceSessionBase(conferenceObserver, sessionObserver, sessionHelper)
{
    m_conferenceMode = kZtlPromotedConferenceMode;
    m_focusCall = focusCall;
    // The conference id and type are set before the updated event is generated, so that it is
    // generated for a call already marked as part of the conference. The conference counts as
    // Active from the start, even with a null call.
    if (m_focusCall) {
        m_focusCall->SetGenerateCallHistoryRecord(false);
        m_focusCall->SetGenerateEvents(false);
        m_focusCall->SetConferenceType(m_conferenceMode);
        m_focusCall->SetConferenceId(m_conferenceId);
        m_focusCall->GenerateUpdatedEvent();
    }
    m_state = CSessionState::Active;
}

// Ends a focus call that is still held. The paths that finish the conference clear m_focusCall
// themselves, so their call is not ended a second time here.
CZTLConferenceSession::~CZTLConferenceSession()
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]::~CZTLConferenceSession.\n", m_conferenceId);
    if (m_focusCall)
        m_focusCall->End();
}

Utils::CStringW CZTLConferenceSession::StateName() const
{
    return CSessionState::Name(m_state);
}

// Tells a real conference bridge from a call that merely stands in the focus role. A missing
// property counts as off, and a null call is no focus, so m_previousFocus can be passed as it is.
bool CZTLConferenceSession::IsFocus(const CCallSession* call)
{
    return call && call->GetProperty(L"isfocus", L"off") == L"on";
}

// Hands the call to the session observer for removal, so callers make this their last use of the
// pointer. Without an observer nothing happens.
void CZTLConferenceSession::Dispose(CCallSession* call)
{
    if (call && m_sessionObserver)
        m_sessionObserver->SessionRemoved(call);
}

void CZTLConferenceSession::Finish()
{
    if (m_finished)
        return;
    // Set before the callback, so that an observer which ends the conference again from within it
    // does not get a second report, and signal events are ignored from here on.
    m_finished = true;
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceEnded(this);
}

int32_t CZTLConferenceSession::Start(const Utils::CHostAddress& localMediaAddress)
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Start(). State= %ls.\n", m_conferenceId,
                      StateName().GetString());
    return CConferenceSessionBase::Start(localMediaAddress);
}

int32_t CZTLConferenceSession::AddParticipant(const Utils::CStringW& remoteURL,
                                              const Utils::CStringW& remoteDisplayName, CCallSession*& session)
{
    CConferenceLeg entry;
    entry.participantId = remoteURL;
    entry.participantName = remoteDisplayName;
    const int32_t result = AddParticipant(entry, false);
    // The other overload appends its entry at the end on success, so the last leg is the new one.
    // On failure the caller's pointer becomes null.
    session = result == Config::kResultSuccess ? m_legs.back().call : nullptr;
    return result;
}

// Lists a party as a leg, either with the call given in the entry or with a new one made for its
// address. An entry joins the list only after every check and the start of its call have
// succeeded, so a failure leaves the list unchanged.
int32_t CZTLConferenceSession::AddParticipant(CConferenceLeg entry, bool doNotStart)
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: AddParticipant(). Conference state= %ls.\n", m_conferenceId,
                      StateName().GetString());
    Utils::CStringW name;
    // A contact found for the address overrides the name given by the caller; -1 means that there
    // is no such contact.
    entry.contactId = LookUpContactName(entry.participantId, name);
    if (entry.contactId != -1 && !name.IsEmpty())
        entry.participantName = name;
    // Refuses a given call only if nothing identifies the party: the call has no valid session id
    // and the address is empty as well.
    if (entry.call && entry.call->GetSessionId() < 0 && entry.participantId.IsEmpty()) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: AddParticipant: Participant add request is invalid.\n",
                          m_conferenceId);
        return Config::kResultBadRequestMessage;
    }
    if (!entry.call) {
        // Held by a unique_ptr until the start has succeeded, so a call that fails to start is
        // destroyed on return. With doNotStart the call is listed without being started.
        auto made =
            std::make_unique<CCallSession>(m_sessionObserver, m_sessionHelper, entry.participantId, Utils::CStringW(),
                                           -1, Utils::CStringW(), CCallSession::kMediaAudioVideo, false);
        PrepareLegMedia(*made, true);
        if (!doNotStart && made->Start(false, 0, Utils::CStringW(), Utils::CStringW()) < 0)
            return Config::kResultSessionCreationFailed;
        entry.call = made.release(); // the session manager lists the new call
        // The new call's own contact and display name replace those looked up above.
        entry.contactId = entry.call->GetContactId();
        entry.participantName = entry.call->GetRemoteDisplayName();
    }
    entry.call->SetConferenceId(m_conferenceId);
    entry.sessionId = entry.call->GetSessionId();
    m_legs.push_back(entry);
    return Config::kResultSuccess;
}

// Marks the call before its updated event is generated. It leaves m_state alone, which the caller
// must set from the call's state.
void CZTLConferenceSession::BecomeFocus(CCallSession& call)
{
    m_focusCall = &call;
    call.SetConferenceId(m_conferenceId);
    call.SetConferenceType(m_conferenceMode);
    call.GenerateUpdatedEvent();
}

// The first call becomes the focus and succeeds at once. Later calls need a transfer, which
// answers InProgress here and reports its result through the leg's REFER events. If the focus is a
// bridge, the bridge dialog transfers to the joining call; if not, or if the call is already a
// leg, the call given transfers to the focus.
int32_t CZTLConferenceSession::JoinParticipant(CCallSession* session, int32_t takeOffHold)
{
    if (!session)
        return Config::kResultFailed;
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: JoinParticipant(session ID= %d). Conference state= %ls.\n",
                      m_conferenceId, session->GetSessionId(), StateName().GetString());
    CCallSession* transferee = session;
    const int index = FindLegIndex(session->GetSessionId());
    if (index >= 0) {
        // A listed call keeps its entry and its place; only the name is brought up to date.
        m_legs[static_cast<size_t>(index)].participantName = session->GetRemoteDisplayName();
    } else if (!m_focusCall) {
        BecomeFocus(*session);
        const int32_t focusState = session->GetStateId();
        // Only a call on hold, or about to be, is resumed, and the conference then counts as
        // Active without waiting for the answer. Otherwise it takes over the call's current state.
        if (takeOffHold && (focusState == CSessionState::Holding || focusState == CSessionState::Held)) {
            session->Unhold(false, Utils::CStringW(), Utils::CStringW(), false);
            m_state = CSessionState::Active;
        } else {
            m_state = focusState;
        }
        return Config::kResultSuccess;
    } else if (IsFocus(m_focusCall)) {
        // The bridge dialog is the one that transfers; the joining call
        // stands in the focus role meanwhile.
        m_previousFocus = m_focusCall;
        m_focusCall = session;
        transferee = m_previousFocus;
        m_focusSwapped = true;
    }

    // With bridge call 5 as focus and call 9 joining, call 5 is the transferee and call 9 the
    // target. With a focus that is no bridge, call 9 transfers to it instead.
    const int32_t result = transferee->AttendedTransfer(m_focusCall, false, true);
    // The call answers 61 while a transfer of its own is still running.
    if (result == Config::kResultInvalidSessionState || result == Config::kResultOperationCannotStart) {
        // Gives the bridge call its role back, and does nothing if no roles were exchanged. Both
        // refusals reach the caller as the one result that says the join could not start.
        UndoFocusSwap();
        return Config::kResultOperationCannotStart;
    }
    if (result != Config::kResultSuccess)
        return result;
    // Listed only once the transfer has started, and with the call that carries it: after a swap
    // that is the former bridge dialog, on whose line the REFER events arrive. A call that was
    // already a leg must not be listed twice.
    if (index < 0) {
        CConferenceLeg entry;
        entry.contactId = transferee->GetContactId();
        entry.call = transferee;
        entry.participantName = transferee->GetRemoteDisplayName();
        entry.participantId = transferee->GetDestinationURL();
        entry.participantUserId = Utils::CURI(entry.participantId).GetUser();
        entry.sessionId = transferee->GetSessionId();
        m_legs.push_back(entry);
    }
    return Config::kResultInProgress;
}

void CZTLConferenceSession::JoinNewParticipant(const CConferenceParticipant& participant)
{
    // A party the call server joined by itself: a leg without a call of
    // this station.
    CConferenceLeg entry;
    // Fields that are not set become empty strings. As the entry has no call, searches by line
    // pass over it, and End only reports its exit.
    entry.participantId = participant.participantId.IsSet() ? participant.participantId.Get() : Utils::CStringW();
    entry.participantUserId = Utils::CURI(entry.participantId).GetUser();
    entry.participantName = participant.participantName.IsSet() ? participant.participantName.Get() : Utils::CStringW();
    m_legs.push_back(entry);
}

// Answers true only if roles were exchanged and the earlier focus still carries isfocus. Restore
// relies on this answer to skip its own repair of the calls. The bridge call comes back as Held,
// and both swap members are cleared so that a second call does nothing.
bool CZTLConferenceSession::UndoFocusSwap()
{
    if (!m_focusSwapped || !IsFocus(m_previousFocus))
        return false;
    m_focusCall = m_previousFocus;
    m_previousFocus = nullptr;
    m_focusSwapped = false;
    m_focusCall->SetState(CSessionState::Held);
    m_focusCall->GenerateUpdatedEvent();
    return true;
}

int32_t CZTLConferenceSession::DropParticipant(const Utils::CStringW&)
{
    // The name is not used: both forms send the same request to the bridge.
    return DropParticipant(-1);
}

// Asks the bridge by REFER to drop a party. The request goes out on the focus call, so without one
// it fails at once. The parameter is ignored, since the target is the bridge's own address and
// names no participant.
int32_t CZTLConferenceSession::DropParticipant(int32_t)
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: DropParticipant(). Conference state= %ls.\n", m_conferenceId,
                      StateName().GetString());
    if (!m_focusCall) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: Conference session object is not valid. Unable to proceed with conference drop "
                          L"operation.\n",
                          m_conferenceId);
        return Config::kResultFailed;
    }
    // The contact the bridge announced is preferred; the dialled address serves only if there is
    // none.
    Utils::CStringW target = m_focusCall->GetRemoteContactURL();
    if (target.IsEmpty())
        target = m_focusCall->GetDestinationURL();
    // The suffix makes the REFER ask for a BYE instead of a new call. A target of sip:conf@pbx
    // becomes sip:conf@pbx;method=BYE.
    target += kZtlDropTargetSuffix;
    const int32_t result = m_focusCall->UnattendedTransfer(target);
    if (result != Config::kResultSuccess)
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: DropParticipant: Problem occured trying to issue CSIPUAInterface.Refer .\n",
                          m_conferenceId);
    // Only a request was sent and the focus call goes on, so it is set to Active whatever the
    // answer was.
    m_focusCall->SetState(CSessionState::Active);
    // A started transfer is not yet a completed drop. FocusEvent reports the outcome when the
    // REFER notification arrives.
    return result == Config::kResultSuccess ? Config::kResultInProgress : result;
}

// Ends the legs first, then reports the end of the conference, then ends the focus call. The
// argument is not used, and the answer is success even if nothing was left to end.
int32_t CZTLConferenceSession::End(int32_t)
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: End().\n", m_conferenceId);
    m_state = CSessionState::Ending;
    std::vector<CConferenceLeg> legs;
    // Works on a list of its own, so callbacks find the conference without legs and a nested End
    // cannot handle them twice.
    legs.swap(m_legs);
    for (const CConferenceLeg& leg : legs) {
        // With focus call 5 and entries for call 5, no call, and call 9, only call 9 is ended in
        // this loop. All three entries are still reported as exited.
        if (leg.call && leg.call != m_focusCall) {
            leg.call->ClearConferenceId();
            if (leg.call->End())
                Dispose(leg.call);
        }
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceParticipantExited(leg.participantId, m_conferenceId);
    }
    Finish();
    if (CCallSession* focus = m_focusCall) {
        // Cleared before the call ends, so the destructor or a nested End cannot end it again. The
        // local pointer serves for the last steps, with Dispose as the final one.
        m_focusCall = nullptr;
        focus->GenerateEndedEvent();
        focus->End();
        Dispose(focus);
    }
    m_state = CSessionState::Inactive;
    return Config::kResultSuccess;
}

// Works only from Active with a focus call. Success means that the hold was started: the state is
// Holding until FocusEvent takes over the call's state with the remote answer. If the focus call
// refuses, its result is returned and neither the linked call nor the state changes.
int32_t CZTLConferenceSession::Hold(int32_t flag)
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Hold: Conference state= %ls.\n", m_conferenceId,
                      StateName().GetString());
    if (m_state != CSessionState::Active || !m_focusCall) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Hold: Operation/State mismatch. Conference not active.\n",
                          m_conferenceId);
        return Config::kResultFailed;
    }
    const int32_t held =
        m_focusCall->Hold(false, kZtlFocusHoldDirection, flag, Utils::CStringW(), Utils::CStringW(), false);
    if (held != Config::kResultSuccess)
        return held;
    if (CCallSession* linked = m_focusCall->GetLinkedSession()) {
        // The link is set back to the focus call before the linked call is held. Its result is not
        // looked at, so the conference follows the focus call alone.
        linked->SetLinkedSession(m_focusCall);
        linked->Hold(false, kZtlLinkedHoldDirection, kZtlLinkedHoldReason, Utils::CStringW(), Utils::CStringW(), true);
    }
    m_state = CSessionState::Holding;
    // For a preserved call the state goes straight to Held, and the observer is told here instead
    // of by FocusEvent.
    if (m_focusCall->IsCallPreserved()) {
        m_state = CSessionState::Held;
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceHeld(this);
    }
    return Config::kResultSuccess;
}

// Counterpart of Hold, accepted from Holding as well as Held, so a hold still waiting for its
// answer can be taken back. JoinSucceeded also calls it and relies on the refusal in other states.
int32_t CZTLConferenceSession::Unhold()
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Unhold: Conference state= %ls.\n", m_conferenceId,
                      StateName().GetString());
    if (!m_focusCall || (m_state != CSessionState::Holding && m_state != CSessionState::Held)) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Unhold: Operation/State mismatch.\n", m_conferenceId);
        return Config::kResultFailed;
    }
    const int32_t result = m_focusCall->Unhold(false, Utils::CStringW(), Utils::CStringW(), false);
    // InProgress counts as a started resume just like success; the remaining results are all
    // answered as Failed.
    if (result != Config::kResultSuccess && result != Config::kResultInProgress) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Unhold: Session Unhold fails.\n", m_conferenceId);
        return Config::kResultFailed;
    }
    if (CCallSession* linked = m_focusCall->GetLinkedSession()) {
        linked->SetLinkedSession(m_focusCall);
        linked->Unhold(false, Utils::CStringW(), Utils::CStringW(), true);
    }
    m_state = CSessionState::Unholding;
    // A preserved call is taken as resumed at once. Its flag is cleared only after it has selected
    // this branch, and the message then announces the change under the conference id, not under
    // the call's session id.
    if (m_focusCall->IsCallPreserved()) {
        m_state = CSessionState::Active;
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceResumed(this);
        m_focusCall->SetCallPreserved(false);
        Msg::CSendCallPreservedEvent preserved;
        preserved.callPreserved = false;
        preserved.connectionId = m_conferenceId;
        GetMessageManager()->SendMessage(&preserved, 0);
    }
    return Config::kResultSuccess;
}

bool CZTLConferenceSession::HasLine(int32_t line) const
{
    return (m_focusCall && m_focusCall->GetUALineId() == line) || FindLegByLine(line) != nullptr;
}

// The focus call counts as a participant too, although it need not be in the list of legs.
bool CZTLConferenceSession::HasParticipant(int32_t sessionId) const
{
    return (m_focusCall && m_focusCall->GetSessionId() == sessionId) || FindLegBySessionId(sessionId) != nullptr;
}

int32_t CZTLConferenceSession::GetLineAppearanceId() const
{
    return m_focusCall ? m_focusCall->GetLineAppearanceId() : -1;
}

Utils::CStringW CZTLConferenceSession::GetLineAppearanceOwner() const
{
    return m_focusCall ? m_focusCall->GetLineAppearanceOwner() : Utils::CStringW();
}

// Builds the owner that stands for calls without one. Short form 1001 and an account with host pbx
// give 1001@pbx. Without a short form the whole account is used, and without a host the short form
// alone.
Utils::CStringW CZTLConferenceSession::DefaultOwner()
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const Utils::CStringW shortForm = config.GetStringValue(Config::Param::ShortFormUserId, L"");
    const Utils::CStringW account = config.GetStringValue(Config::Param::SipUserAccount, L"");
    if (shortForm.IsEmpty())
        return account;
    const Utils::CStringW host = Utils::CURI(account).GetHost();
    return host.IsEmpty() ? shortForm : shortForm + L"@" + host;
}

// The focus call is tried before the legs, so it wins if both match; among the legs the first in
// the list wins. Null means that no call of the conference is on that line.
CCallSessionBase* CZTLConferenceSession::GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                                     const Utils::CStringW& owner) const
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION,
                      L"CONF[%d]: GetSessionFromLineInformation: line id= %d, line owner= %ls.\n", m_conferenceId,
                      lineAppearanceId, owner.GetString());
    // Read once for the whole search, so that every call is compared with the same default.
    const Utils::CStringW defaultOwner = DefaultOwner();
    if (ZtlMatchesLine(m_focusCall, lineAppearanceId, owner, defaultOwner)) {
        ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: GetSessionFromLineInformation: m_pConferenceSession session found id= %d.\n",
                          m_conferenceId, m_focusCall->GetSessionId());
        return m_focusCall;
    }
    for (const CConferenceLeg& leg : m_legs) {
        if (ZtlMatchesLine(leg.call, lineAppearanceId, owner, defaultOwner)) {
            ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: GetSessionFromLineInformation: participant session found id= %d.\n",
                              m_conferenceId, leg.call->GetSessionId());
            return leg.call;
        }
    }
    return nullptr;
}

// The conference keeps no flag of its own: the focus call's decides, and Hold and Unhold read the
// same one. Without a focus call the answer is false and a new value is dropped.
bool CZTLConferenceSession::IsCallPreserved() const
{
    return m_focusCall && m_focusCall->IsCallPreserved();
}

void CZTLConferenceSession::SetCallPreserved(bool preserved)
{
    if (m_focusCall)
        m_focusCall->SetCallPreserved(preserved);
}

// Only logged, as is the recovery: neither changes the conference's state or its calls.
void CZTLConferenceSession::SignalingLinkFailed()
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: SignalingLinkFailed().\n", m_conferenceId);
}

void CZTLConferenceSession::SignalingLinkRecovered()
{
    ZtlLog()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: SignalingLinkRecovered().\n", m_conferenceId);
}

// Digits go to the focus call alone and never to the legs; without a focus call they are dropped.
void CZTLConferenceSession::OnEventDigitPressed(int32_t digit)
{
    if (m_focusCall)
        m_focusCall->OnEventDigitPressed(digit, true);
}

void CZTLConferenceSession::OnEventDigitReleased(int32_t digit)
{
    if (m_focusCall)
        m_focusCall->OnEventDigitReleased(digit);
}

// False means either that there is no focus call or that the call did not process the action.
bool CZTLConferenceSession::ProcessMediaAction(int32_t action, int32_t mediaFlags)
{
    return m_focusCall && m_focusCall->ProcessMediaAction(action, mediaFlags);
}

} // namespace Control
