// The conference operations of the station: a conference by number or of
// two calls (the one-step conference machine takes the further steps),
// creating one, moving a call or dialling a number into it, completing it,
// dropping a party and holding or resuming it.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/ConferenceMessages.h"

using ConferenceOperationGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int kConferenceTraceDetail = 7;
constexpr int kMovingToConference = 2;

COneStepConferenceStateMachine& OneStepMachine()
{
    return *COneStepConferenceStateMachine::GetInstance();
}

// AddParty returns nothing, so a refused request is reported to the interface through the
// create-completed signal, with reason 0.
void RaiseIncorrectConference(const char* text)
{
    WEQ_TRACE().SetLevel(kConferenceTraceDetail) << text;
    WEQAUserInterfaceController::Instance()->raiseConferenceCreateCompleted(ConferenceErrorReason(0));
}

} // namespace

// Takes the lock for this one lookup, so that Conference can call it while holding no lock itself.
// A result of -1 means that the call is in no conference.
int CExtensionController::conferenceOfSession(int connectionId)
{
    ConferenceOperationGuard guard(m_lock);
    return m_pSessionsManager->getConferenceIdBySession(connectionId);
}

void CExtensionController::updateSessionAfterCompleteConference(int connectionId)
{
    ConferenceOperationGuard guard(m_lock);
    m_pSessionsManager->updateSessionAfterCompleteConference(connectionId);
}

// A secondId other than -1 selects the two-call form, which ignores number and consult; -1 selects
// the form that brings in a number. The method sets the machine's parties and therefore must not
// be entered with m_lock held; the helpers it calls lock for themselves.
void CExtensionController::Conference(int callId, int secondId, const QString& number, bool consult)
{
    COneStepConferenceStateMachine& machine = OneStepMachine();
    // Both ids are cleared first, since not every path below sets both, and CompleteConference
    // later reads the destination id.
    machine.resetDestinationId();
    machine.resetOriginId();
    if (secondId != -1) {
        WEQ_TRACE().SetLevel(kConferenceTraceDetail)
            << "Enter - sessionID1: {" << callId << "} sessionID2: {" << secondId << "}";
        const int first = conferenceOfSession(callId);
        const int second = conferenceOfSession(secondId);
        machine.setAutoComplete(true);
        // The origin is the call already in a conference and the destination is the one to be
        // moved. With calls 5 and 7 and only 7 in conference 9, the origin is 7, the destination
        // is 5 and AddParty(9, 5) follows. If both are in conferences, the one of callId is used.
        // The machine gets its ids before any request is sent.
        if (first != -1) {
            machine.setOriginId(callId);
            machine.setDestinationId(secondId);
            AddParty(first, secondId);
        } else if (second != -1) {
            machine.setOriginId(secondId);
            machine.setDestinationId(callId);
            AddParty(second, callId);
        } else {
            machine.setOriginId(callId);
            machine.setDestinationId(secondId);
            CreateConference();
        }
        return;
    }
    WEQ_TRACE().SetLevel(kConferenceTraceDetail)
        << "Enter - sessionID: {" << callId << "} destination: {" << number << "}";
    const int conference = conferenceOfSession(callId);
    // The guard ends with this block, so the lock is free again before the machine is touched.
    if (consult) {
        ConferenceOperationGuard guard(m_lock);
        m_pendingConferenceTarget = number;
    }
    machine.setAutoComplete(!consult);
    machine.setDestination(number);
    // With SIP the number is dialled as a new call on a free appearance, and the existing call
    // becomes the machine's destination. No conference request is sent on this path, and the
    // origin id stays reset.
    if (WEQConfigurationModule::GetSignaling() == kSip) {
        setOneStepCall(true);
        machine.setDestinationId(callId);
        MakeCall(getFreeCallAppearanceId(), number);
        return;
    }
    machine.setOriginId(callId);
    if (conference == -1) {
        CreateConference();
    } else {
        // The conference exists, so the creation step is skipped: the machine is put into its
        // waiting state before the request goes out. The QString argument selects the AddParty
        // overload that takes a number.
        machine.MoveToWaitingSecondPartyState();
        AddParty(conference, number);
    }
}

void CExtensionController::CreateConference()
{
    ConferenceOperationGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Both flags change under the lock and before the send, so a handler that takes m_lock for the
    // answer sees them already set.
    m_bConferenceCreating = true;
    m_bOneStepCall = false;
    Msg::CCreateConferenceRequest request;
    request.targetId = -1;
    send(request, true);
}

void CExtensionController::AddParty(int conferenceId, const QString& destination)
{
    ConferenceOperationGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kConferenceTraceDetail)
        << "Enter -conferenceId: {" << conferenceId << "} destination: {" << destination << "}";
    // A conference id of -1 is refused before a request is built.
    if (conferenceId == -1) {
        RaiseIncorrectConference("Incorrect conference ID");
        return;
    }
    Msg::CMoveSessionToConferenceRequest request;
    request.targetId = -1;
    request.conferenceId = conferenceId;
    request.phoneNumberToAdd = ToCString(destination);
    request.conferenceTarget.Set(ToCString(destination));
    send(request, true);
}

void CExtensionController::AddParty(int conferenceId, int connectionId)
{
    ConferenceOperationGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kConferenceTraceDetail)
        << "Enter - conferenceId: {" << conferenceId << "} sessionId: {" << connectionId << "}";
    if (conferenceId == -1 || connectionId == -1) {
        RaiseIncorrectConference("Incorrect conference ID or session ID");
        return;
    }
    // The session is flagged before the request is sent, so the flag is in place when an answer is
    // handled. Both ids have been checked by then.
    m_pSessionsManager->setSessionFlags(connectionId, kMovingToConference);
    Msg::CMoveSessionToConferenceRequest request;
    request.targetId = -1;
    request.conferenceId = conferenceId;
    request.connectionId.Set(connectionId);
    send(request, true);
    m_bOneStepCall = false;
}

// Takes one of three routes. With SIP it creates a conference or adds the call to the given one.
// Otherwise, a call that is not consultHeld is moved by a request marked as consult. A consultHeld
// call is joined with the waiting consult call through Conference.
void CExtensionController::CompleteConference(int conferenceId, int connectionId)
{
    WEQ_TRACE().SetLevel(kConferenceTraceDetail)
        << "conferenceId = " << conferenceId << ", sessionId = " << connectionId;
    // Read before the lock (see ExtensionController.h); nothing below
    // changes the machine's parties.
    const int oneStepDestination = OneStepMachine().getDestinationId();
    int waitingCall = -1;
    {
        // CreateConference and AddParty take m_lock again below, so the lock has to admit the
        // thread that already holds it.
        ConferenceOperationGuard guard(m_lock);
        if (WEQConfigurationModule::GetSignaling() == kSip) {
            if (conferenceId == -1)
                CreateConference();
            else
                AddParty(conferenceId, connectionId);
            // This runs after either branch above. The destination id may belong to no current
            // session, hence the isValid test before the update.
            if (m_pSessionsManager->getSessionDetails(oneStepDestination).isValid())
                m_pSessionsManager->updateSessionAfterCompleteConference(oneStepDestination);
            return;
        }
        if (!m_pSessionsManager->getSessionDetails(connectionId).consultHeld) {
            Msg::CMoveSessionToConferenceRequest request;
            request.targetId = -1;
            request.conferenceId = conferenceId;
            request.connectionId.Set(connectionId);
            request.consult.Set(true);
            send(request, true);
            m_pSessionsManager->updateSessionAfterCompleteConference(connectionId);
            return;
        }
        // Fetched under the lock but used after the block has released it.
        waitingCall = m_pSessionsManager->getWaitConsultCallId();
    }
    // The two-call conference sets the machine's parties, so it runs
    // without the lock.
    Conference(connectionId, waitingCall, QString(), false);
}

void CExtensionController::DropParty(int participantId)
{
    ConferenceOperationGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // The sessions manager is prepared before the request goes out and under the same lock, so a
    // handler that needs the lock for the answer cannot run in between.
    m_pSessionsManager->prepareForDropSessionFromConference(participantId);
    Msg::CDropParticipantRequest request;
    request.conferenceId = participantId;
    request.connectionId = -1;
    request.endSession = false;
    send(request, true);
}
