/*
 * Runs a conference whose legs are ordinary call sessions, keeping the leg list, the conference
 * state and the legs' media in step. Calls come in through AddParticipant or JoinParticipant and
 * go out through DropParticipant, End or a disconnect event; when a drop or disconnect leaves one
 * leg or none, Dissolve ends the conference. While a leg is included, Hold and Unhold only begin a
 * change, leaving the state at Holding or Unholding, and OnSignalingEvent completes it once the
 * included legs have followed. Once m_finished is set, signaling events are ignored.
 */
#include "manager/conference/LocalConferenceSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionState.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallSessionMessages.h"
#include "message/SignalBaseEvent.h"
#include "message/SignalEventTypes.h"

#include <algorithm>

namespace Control {
namespace {

// Serves both as the conference's own mode and as the conference type set on each joining call;
// Dissolve puts the remaining call's type back to 0.
constexpr int32_t kLocalConferenceMode = 1;
constexpr int32_t kRenegotiateOutOfMix = 3;
// The wideband audio codecs (G.722 and its kin, AMR-WB).
constexpr int32_t kWidebandCodecs[] = {6, 7, 8, 24};

// An Inactive call counts as wideband whatever codec it reports, so a call not yet started does
// not by itself step the conference down.
bool CountsAsWideband(const CCallSession& call)
{
    if (call.GetStateId() == CSessionState::Inactive)
        return true;
    const int32_t codec = call.GetAudioCodec();
    return std::find(std::begin(kWidebandCodecs), std::end(kWidebandCodecs), codec) != std::end(kWidebandCodecs);
}

// Returns a temporary string: callers use its GetString() inside the log statement, where it lives
// until the statement ends. Do not keep the pointer beyond that.
Utils::CStringW StateName(int32_t state)
{
    return CSessionState::Name(state);
}

// Without a signal interface this helper and InviteIntoMix do nothing, and their callers carry on
// with the leg and state changes all the same.
void RenegotiateOutOfMix(ISignalInterface* signal, CCallSession& call)
{
    if (signal)
        signal->RenegotiateMedia(call.GetUALineId(), kRenegotiateOutOfMix, call.GetMediaSession().bandwidth,
                                 &call.GetMediaSession(), 0, 0);
}

void InviteIntoMix(ISignalInterface* signal, CCallSession& call)
{
    if (signal)
        signal->InviteToLocalConference(call.GetUALineId(), call.GetMediaSession().bandwidth, &call.GetMediaSession());
}

} // namespace

CLocalConferenceSession::CLocalConferenceSession(IConferenceSessionObserver* conferenceObserver,
                                                 ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                                 int32_t callAppearanceId, bool continueAfterHostHangup)
    : CConferenceSessionBase(conferenceObserver, sessionObserver, sessionHelper), m_callAppearanceId(callAppearanceId),
      m_continueAfterHostHangup(continueAfterHostHangup)
{
    // These two members belong to the base class, so they are assigned here and not in the
    // initializer list. The conference starts Active with no legs, which lets JoinParticipant
    // resume a held call right away.
    m_conferenceMode = kLocalConferenceMode;
    m_state = CSessionState::Active;
}

// Wraps the address and name in an entry without a call, so that the other overload makes one.
// That overload appends the new leg last, which is why back() is the call to hand out; on failure
// session is set to null.
int32_t CLocalConferenceSession::AddParticipant(const Utils::CStringW& remoteURL,
                                                const Utils::CStringW& remoteDisplayName, CCallSession*& session)
{
    CConferenceLeg entry;
    entry.participantId = remoteURL;
    entry.participantName = remoteDisplayName;
    const int32_t result = AddParticipant(entry);
    session = result == Config::kResultSuccess && !m_legs.empty() ? m_legs.back().call : nullptr;
    return result;
}

// Takes the entry by value because it is filled in step by step before being stored. The request
// and limit checks come before any call is made or changed, so a request refused there leaves the
// legs as they were.
int32_t CLocalConferenceSession::AddParticipant(CConferenceLeg entry)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: AddParticipant(). Conference state= %ls.\n", m_conferenceId,
                 StateName(m_state).GetString());
    Utils::CStringW name;
    // A contact id of -1 means that no contact matched. The contact's name replaces the given one
    // only when it is not empty, so a nameless contact keeps the caller's text.
    entry.contactId = LookUpContactName(entry.participantId, name);
    if (entry.contactId != -1 && !name.IsEmpty())
        entry.participantName = name;
    // An existing call with a negative session id is accepted only if the entry has an address;
    // with neither there is nothing to identify the participant by.
    if (entry.call && entry.call->GetSessionId() < 0 && entry.participantId.IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: AddParticipant: Participant add request is invalid.\n",
                     m_conferenceId);
        return Config::kResultBadRequestMessage;
    }
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // Only an entry without a call adds a session, so only then does the session limit apply. The
    // new call is counted in: with the default limit of 3, two existing sessions give 3 and pass,
    // three give 4 and are refused.
    if (!entry.call) {
        const int32_t sessions = m_sessionHelper ? m_sessionHelper->GetCallSessionCount() + 1 : 1;
        const int32_t limit = config.GetIntValue(Config::Param::MaxSessionAppearances, 3);
        if (sessions > limit) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CONF[%d]: Maximum number of call appearances limit is reached. Add participant request is "
                         L"denied. Existing number of sessions= %d, Limit= %d.\n",
                         m_conferenceId, sessions, limit);
            return Config::kResultCallLimit;
        }
    }
    // Counts remote legs including the new one, not the local user: with the default of 3, a
    // conference of two legs accepts a third and one of three legs refuses a fourth.
    if (static_cast<int32_t>(m_legs.size()) + 1 > config.GetIntValue(Config::Param::MaxLocalConferenceParties, 3)) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: Maximum conference limit is reached. Add participant request is denied.\n",
                     m_conferenceId);
        return Config::kResultConferenceLimit;
    }
    // Owns a newly made call until it has joined, so the early return after a failed Start
    // destroys it. For a call supplied by the caller it stays null, and that call is not touched
    // by it.
    std::unique_ptr<CCallSession> made;
    if (!entry.call) {
        made = std::make_unique<CCallSession>(m_sessionObserver, m_sessionHelper, entry.participantId,
                                              entry.participantName, -1, Utils::CStringW(), CCallSession::kMediaAudio,
                                              false);
        PrepareLegMedia(*made, false);
        entry.call = made.get();
        entry.contactId = made->GetContactId();
        entry.participantName = made->GetRemoteDisplayName();
    }
    CCallSession& call = *entry.call;
    call.SetConferenceId(m_conferenceId);
    // Must run before the new leg is appended: CheckWideband counts the existing legs and adds the
    // new call itself, so a leg already in the list would be counted twice.
    const bool wideband = CheckWideband(call);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Adding the new conference participant.\n", m_conferenceId);
    call.SetAudioWideBandCapabilities(wideband);
    call.SetConferenceId(m_conferenceId);
    call.SetConferenceType(kLocalConferenceMode);
    call.SetLocalConference(m_conferenceId);
    // A call that is already Active is not started again; SetActive is called on it after its
    // wideband capability and conference marks are set. Any other call is started here, and a
    // negative result from Start means failure.
    if (call.GetStateId() == CSessionState::Active) {
        call.SetActive();
    } else if (call.Start(false, 0, Utils::CStringW(), Utils::CStringW()) < 0) {
        return Config::kResultSessionCreationFailed;
    }
    entry.included = true;
    entry.sessionId = call.GetSessionId();
    static_cast<void>(made.release()); // the session manager lists the new call
    m_legs.push_back(entry);
    return Config::kResultSuccess;
}

// The conference is wideband only if each existing leg and the new call count as wideband. Besides
// answering that, the method changes the existing legs when the new call ends a wideband
// conference.
bool CLocalConferenceSession::CheckWideband(const CCallSession& newCall)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CONF[%d]: Checking to see if existing conference call is using wideband codec or not.\n",
                 m_conferenceId);
    size_t widebandLegs = 0;
    for (const CConferenceLeg& leg : m_legs)
        if (leg.call && CountsAsWideband(*leg.call))
            ++widebandLegs;
    // An empty conference is not treated as previously wideband, so its first call never triggers
    // a step-down. A leg without a call is not counted but still adds to the size, which makes the
    // result false.
    const bool wasWideband = !m_legs.empty() && widebandLegs == m_legs.size();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Conference call is previously wideband codec: %d.\n",
                 m_conferenceId, wasWideband ? 1 : 0);
    if (CountsAsWideband(newCall))
        ++widebandLegs;
    // Two wideband legs and a narrow-band newcomer give 2 against 3, so the result is false and
    // both legs step down. A wideband newcomer gives 3 against 3 and nothing changes.
    const bool wideband = widebandLegs == m_legs.size() + 1;
    if (wideband) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: All participants are using wideband codec.\n", m_conferenceId);
        return true;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Some of the conference participants are using wideband codec.\n",
                 m_conferenceId);
    // Needed only on the change from wideband to narrow-band; a conference that was already mixed
    // is left alone. The capability is cleared first so that SetActive runs with the new value.
    if (wasWideband) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: Conference call was previously wideband, but with the new call legs, it no longer "
                     L"is. Stepping down the conference call to a narrow-band conference.\n",
                     m_conferenceId);
        for (const CConferenceLeg& leg : m_legs) {
            if (!leg.call)
                continue;
            leg.call->SetAudioWideBandCapabilities(false);
            leg.call->SetActive();
        }
    }
    return false;
}

// Brings an existing call in line with the conference's state, then adds it as a leg. The second
// argument is ignored.
int32_t CLocalConferenceSession::JoinParticipant(CCallSession* session, int32_t)
{
    if (!session)
        return Config::kResultFailed;
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: JoinParticipant: Conference state= %ls, session ID= %d.\n",
                 m_conferenceId, StateName(m_state).GetString(), session->GetSessionId());
    bool resumedIntoMix = false;
    switch (m_state) {
    case CSessionState::Inactive:
    case CSessionState::Holding:
    case CSessionState::Held:
        // While the conference is not running, an active call is put on hold before it joins; a
        // call in another state is left as it is.
        if (session->GetStateId() == CSessionState::Active)
            session->Hold(false, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, Utils::CStringW(), Utils::CStringW(), false);
        break;
    case CSessionState::Active:
    case CSessionState::Unholding:
        // The conference id is set before Unhold so that the call is already tied to this
        // conference while it resumes. An Unhold result of 0 means the resume was begun, and the
        // separate invite below is then left out.
        if (session->GetStateId() == CSessionState::Held) {
            session->SetConferenceId(m_conferenceId);
            resumedIntoMix = session->Unhold(true, Utils::CStringW(), Utils::CStringW(), false) == 0;
        }
        break;
    default:
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"LocalConferenceSession:JoinParticipant(): Unhandled switch value m_eState '%ls'.\n",
                     StateName(m_state).GetString());
        break;
    }
    // Checked after the switch, so a call that is already a leg still gets its hold or resume, but
    // no second leg and no further invite.
    const int index = FindLegIndex(session->GetSessionId());
    if (index >= 0) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"REMOVE: LOCAL CONFERENCE:JOIN: PARTICIPANT TO JOIN ALREADY EXISTS!!\n");
        for (int leg = 0; leg <= index; ++leg)
            m_legs[static_cast<size_t>(leg)].included = true;
        return Config::kResultSuccess;
    }
    session->SetConferenceId(m_conferenceId);
    session->SetConferenceType(kLocalConferenceMode);
    session->SetLocalConference(m_conferenceId);
    CConferenceLeg entry;
    entry.call = session;
    entry.included = true;
    m_legs.push_back(entry);
    if (!resumedIntoMix)
        InviteIntoMix(m_signalInterface, *session);
    return Config::kResultSuccess;
}

int32_t CLocalConferenceSession::DropParticipant(int32_t connectionId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"DropPartipicant: Conference ID= %d, Conference state= %ls, session id= %d.\n",
                          m_conferenceId, StateName(m_state).GetString(), connectionId);
    // The pointer is taken before RemoveLeg, since the leg can no longer be looked up afterwards
    // but the call is still needed for the report.
    CCallSession* call = FindLegBySessionId(connectionId);
    if (!call)
        return Config::kResultFailed;
    // The ended call leaves the legs at once; one left (or none, when the
    // only leg was dropped) dissolves the conference.
    const bool finished = call->End();
    RemoveLeg(connectionId);
    if (m_legs.size() <= 1)
        Dissolve(false, nullptr, nullptr);
    // Comes last because the observer disposes of the call. When End returns false the call is not
    // finished yet and is not reported here.
    if (finished)
        ReportRemoved(*call);
    return Config::kResultSuccess;
}

// Expects the departing leg to be out of m_legs already, since it takes the front leg as the
// remaining call. It must be called with at most one leg left; with none, only the end is reported
// and the departing call gets its event.
void CLocalConferenceSession::Dissolve(bool restoreHeldEndpoints, const Msg::CSignalBaseEvent* departingEvent,
                                       CCallSession* departing)
{
    CCallSession* remaining = m_legs.empty() ? nullptr : m_legs.front().call;
    // Set before the callbacks below, so that a signaling event reaching this conference during
    // them is dropped and End does not report the end a second time.
    m_finished = true;
    if (remaining) {
        // The conference marks are cleared and the line appearance set before the established
        // event goes out, so whoever receives it finds an ordinary call on the conference's
        // appearance.
        remaining->ClearConferenceId();
        remaining->SetConferenceType(0);
        remaining->SetLocalConference(-1);
        remaining->SetLineAppearance(m_callAppearanceId, remaining->GetLineAppearanceOwner());
        remaining->GenerateEstablishedEvent();
        if (remaining->GetStateId() == CSessionState::Held) {
            if (restoreHeldEndpoints)
                m_directMedia.Restore(*remaining);
            if (m_sessionObserver)
                m_sessionObserver->SessionHeld(remaining);
        }
    }
    // Stopped only after the held call had its endpoints restored, the same order as in Unhold.
    m_directMedia.Stop();
    // The conference object is still used after this call, since m_signalInterface is read below;
    // the observer must therefore not delete it from inside the callback.
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceEnded(this);
    if (departing && departingEvent)
        departing->OnSignalingEvent(*departingEvent);
    if (remaining)
        RenegotiateOutOfMix(m_signalInterface, *remaining);
}

// Ends all legs, or joins the two remote parties when the host may leave them talking. The
// argument is ignored.
int32_t CLocalConferenceSession::End(int32_t)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"End(). conference id= %d.\n", m_conferenceId);
    m_state = CSessionState::Ending;
    // The calls are copied out first, so the loops below stay valid even if ending a call changes
    // m_legs.
    std::vector<CCallSession*> calls;
    for (const CConferenceLeg& leg : m_legs)
        if (leg.call)
            calls.push_back(leg.call);
    // Works only with exactly two calls, as a transfer connects one party to one other. Sessions
    // 11 and 12, say, give a request that transfers 11 to 12. With any other count the flag has no
    // effect and each call is ended.
    if (m_continueAfterHostHangup && calls.size() == 2) {
        for (CCallSession* call : calls) {
            call->EndMedia(false);
            call->ClearConferenceId();
        }
        Msg::CTransferSessionRequest transfer;
        transfer.targetId = -1;
        transfer.connectionId = calls[0]->GetSessionId();
        transfer.transferTargetConnectionId.Set(calls[1]->GetSessionId());
        transfer.displayTransferStatus = false;
        GetMessageManager()->SendMessage(&transfer, 0);
    } else {
        for (CCallSession* call : calls)
            if (call->End())
                ReportRemoved(*call);
    }
    // The guard keeps the end from being reported twice, for instance when Dissolve has already
    // done so.
    if (!m_finished && m_conferenceObserver) {
        m_finished = true;
        m_conferenceObserver->OnConferenceEnded(this);
    }
    return Config::kResultSuccess;
}

void CLocalConferenceSession::ReportRemoved(CCallSession& call)
{
    // A call the conference ended is finished: the session manager disposes
    // of it, as of a call it ended itself.
    if (m_sessionObserver)
        m_sessionObserver->SessionRemoved(&call);
}

void CLocalConferenceSession::Report(int32_t state, void (IConferenceSessionObserver::*report)(CBaseConferenceSession*))
{
    if (m_state == state)
        return;
    // The state is stored before the observer is called, so a callback that asks for it sees the
    // new one.
    m_state = state;
    if (m_conferenceObserver)
        (m_conferenceObserver->*report)(this);
}

bool CLocalConferenceSession::HasIncludedLeg() const
{
    return std::any_of(m_legs.begin(), m_legs.end(), [](const CConferenceLeg& leg) { return leg.included; });
}

int32_t CLocalConferenceSession::Hold(int32_t)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Hold: Conference ID= %d, Conference state= %ls.\n", m_conferenceId,
                          StateName(m_state).GetString());
    // With no included leg, or no legs at all, there is no call whose signaling would complete the
    // hold, so the Held state is entered and reported at once.
    if (!HasIncludedLeg()) {
        Report(CSessionState::Held, &IConferenceSessionObserver::OnConferenceHeld);
        return Config::kResultSuccess;
    }
    // With exactly two legs the parties can be connected by direct media while the conference is
    // held. If that is already on, the hold changes nothing; if it cannot be started, the legs are
    // held one by one below.
    if (m_legs.size() == 2) {
        if (m_directMedia.IsOn())
            return Config::kResultSuccess;
        CCallSession* first = m_legs[0].call;
        CCallSession* second = m_legs[1].call;
        if (first && second && m_directMedia.Start(*first, *second)) {
            for (CCallSession* call : {first, second}) {
                InviteIntoMix(m_signalInterface, *call);
                call->EndMedia(true);
                call->SetState(CSessionState::Holding);
            }
            m_state = CSessionState::Holding;
            return Config::kResultSuccess;
        }
    }
    // Tells each call whether it is held as one of several legs; Unhold passes the same flag on
    // resuming.
    const bool several = m_legs.size() > 1;
    for (const CConferenceLeg& leg : m_legs)
        if (leg.call)
            leg.call->Hold(several, Utils::MEDIA_DIRECTION_SEND_ONLY, 0, Utils::CStringW(), Utils::CStringW(), false);
    // Only Holding for now: OnSignalingEvent reports Held when the included legs have got there.
    m_state = CSessionState::Holding;
    return Config::kResultSuccess;
}

int32_t CLocalConferenceSession::Unhold()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Unhold: Conference ID= %d, Conference state= %ls.\n",
                          m_conferenceId, StateName(m_state).GetString());
    if (!HasIncludedLeg()) {
        Report(CSessionState::Active, &IConferenceSessionObserver::OnConferenceResumed);
        return Config::kResultSuccess;
    }
    // Undoes the direct media of Hold. The endpoints are restored before the invite because the
    // invite passes the call's media session as it stands, and direct media is stopped only after
    // both legs were handled.
    if (m_legs.size() == 2 && m_directMedia.IsOn()) {
        for (const CConferenceLeg& leg : m_legs) {
            if (!leg.call)
                continue;
            m_directMedia.Restore(*leg.call);
            InviteIntoMix(m_signalInterface, *leg.call);
            leg.call->SetState(CSessionState::Unholding);
        }
        m_directMedia.Stop();
    } else {
        const bool several = m_legs.size() > 1;
        for (const CConferenceLeg& leg : m_legs)
            if (leg.call)
                leg.call->Unhold(several, Utils::CStringW(), Utils::CStringW(), false);
    }
    m_state = CSessionState::Unholding;
    return Config::kResultSuccess;
}

// Legs that are not included are logged but do not count: with an included leg Held and an
// excluded one Active, the check for Held is true. An included leg without a call reads as -1 and
// fails the check. The loop does not stop early, so each leg is logged.
bool CLocalConferenceSession::AllIncludedLegsIn(int32_t state, const wchar_t* check) const
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"%ls: Number of Call legs = %d.\n", check, static_cast<int>(m_legs.size()));
    bool all = true;
    for (size_t index = 0; index < m_legs.size(); ++index) {
        const CConferenceLeg& leg = m_legs[index];
        const int32_t legState = leg.call ? leg.call->GetStateId() : -1;
        log->LogInfo(Utils::LOG_CAT_SESSION, L"%ls: Call leg %d. State= %d.\n", check, static_cast<int>(index),
                     legState);
        if (leg.included && legState != state)
            all = false;
    }
    return all;
}

void CLocalConferenceSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    if (m_finished)
        return;
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnSignalingEvent(event= %d). Conference ID= %d, Conference state= %ls.\n",
                 event.typeId, m_conferenceId, StateName(m_state).GetString());
    // Only line events name a leg. For other events, or a line that belongs to no leg, call is
    // null and nothing is forwarded.
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    CCallSession* call = lineEvent ? FindLegByLine(lineEvent->lineNumber) : nullptr;
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT:
    case Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
        if (call)
            call->OnSignalingEvent(event);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT:
        if (!call)
            break;
        // The leg goes first so that the count below covers only those staying. With three legs,
        // two remain and the event goes to the departing call directly; with two, one remains and
        // the conference dissolves.
        RemoveLeg(call->GetSessionId());
        if (m_legs.size() <= 1) {
            // Dissolve forwards the event to the departing call itself, after the end was
            // reported, so this path returns without forwarding it again.
            Dissolve(true, &event, call);
            return;
        }
        call->OnSignalingEvent(event);
        break;
    default:
        break;
    }
    // Checked after the event was handled, as it may have moved the last leg into place. A
    // departure can complete a hold too: with legs Held, Held and Active, the Active one leaving
    // lets Held be reported.
    if (m_state == CSessionState::Holding && AllIncludedLegsIn(CSessionState::Held, L"IsConferenceHeld"))
        Report(CSessionState::Held, &IConferenceSessionObserver::OnConferenceHeld);
    else if (m_state == CSessionState::Unholding && AllIncludedLegsIn(CSessionState::Active, L"IsConferenceResumed"))
        Report(CSessionState::Active, &IConferenceSessionObserver::OnConferenceResumed);
    LogLegs();
}

void CLocalConferenceSession::LogLegs() const
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"End of ProcessSignaling(): Number of conference legs= %d\n",
                 static_cast<int>(m_legs.size()));
    for (size_t index = 0; index < m_legs.size(); ++index)
        log->LogInfo(Utils::LOG_CAT_SESSION, L"leg[%d]. This= %p. Session ID= %d.\n", static_cast<int>(index),
                     static_cast<const void*>(m_legs[index].call),
                     m_legs[index].call ? m_legs[index].call->GetSessionId() : -1);
}

// Both the appearance id and its owner must match, as the same id may occur under different
// owners. The first matching leg is returned, or null if there is none.
CCallSessionBase* CLocalConferenceSession::GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                                       const Utils::CStringW& owner) const
{
    for (const CConferenceLeg& leg : m_legs)
        if (leg.call && leg.call->GetLineAppearanceId() == lineAppearanceId &&
            leg.call->GetLineAppearanceOwner() == owner)
            return leg.call;
    return nullptr;
}

} // namespace Control
