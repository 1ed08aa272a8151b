// The extension controller's conference events: the conference records of
// the sessions manager follow the core's conferences, the one-step
// conference's parties take their held and resumed states, and moves and
// drops of participants reach the windows.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QCoreApplication>

using ConferenceGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

// Written into a copy of the session details just before the windows are told that a conference
// was initiated.
constexpr int kConferenceInitiatedState = 10;
// Names the failed operation in the failure record that OnMoveSessionToConferenceResponse gives to
// the listeners.
constexpr int kMoveToConferenceOperation = 3;

// Shorthand for the single one-step machine. The held, resumed and move handlers read their party
// ids through it before taking m_lock, the same order as in MakeCall.
COneStepConferenceStateMachine& OneStep()
{
    return *COneStepConferenceStateMachine::GetInstance();
}

} // namespace

// The conference gets its record in any case, but progress and listeners follow only if this
// station had asked for it.
void CExtensionController::OnConferenceCreated(Msg::CConferenceCreatedEvent* message)
{
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId;
    bool asked = false;
    {
        ConferenceGuard guard(m_lock);
        m_pSessionsManager->addConferenceSession(message->conferenceId);
        // The flag is read and reset under one lock, so one request accounts for one created
        // event. A second conference that arrives without a request finds false.
        asked = m_bConferenceCreating;
        m_bConferenceCreating = false;
    }
    if (!asked)
        return;
    if (WEQConfigurationModule::GetSignaling() == kSip)
        WEQAUserInterfaceController::Instance()->raiseShowProgress(
            QCoreApplication::translate("CExtensionController", "Creating conference..."), nullptr, nullptr);
    notify([&](IExtensionEventListener& listener) { listener.ConferenceCreated(*message); });
}

void CExtensionController::OnConferenceCreatedResponse(Msg::CCreateConferenceResponse* message)
{
    WEQ_TRACE() << "Enter, statusCode = " << message->statusCode;
    // A refused request takes the flag back, or the next conference created elsewhere would pass
    // for the one asked for here. After a success the flag stays set for OnConferenceCreated to
    // use.
    if (message->statusCode != 0) {
        ConferenceGuard guard(m_lock);
        m_bConferenceCreating = false;
    }
}

void CExtensionController::OnConferenceEnded(Msg::CConferenceEndedEvent* message)
{
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId;
    {
        ConferenceGuard guard(m_lock);
        // The record goes before the listeners are told, so they cannot rely on finding it in the
        // sessions manager.
        m_pSessionsManager->removeConferenceSession(message->conferenceId);
    }
    notify([&](IExtensionEventListener& listener) { listener.ConferenceEnded(*message); });
}

// The event's content is not used. The parties come from the one-step machine, and their session
// machines are moved to held one by one.
void CExtensionController::OnConferenceHeld(Msg::CConferenceHeldEvent* /*message*/)
{
    WEQ_TRACE() << "Enter";
    const int destinationId = OneStep().getDestinationId();
    const int originId = OneStep().getOriginId();
    ConferenceGuard guard(m_lock);
    for (int party : {destinationId, originId}) {
        // An id of -1 means that this party is not set. A party whose session no longer exists is
        // passed over as well.
        if (party == -1)
            continue;
        if (CSessionStateMachine* session = m_pSessionsManager->getSessionStateMachine(party))
            session->CallHeld();
    }
}

void CExtensionController::OnConferenceResumed(Msg::CConferenceResumedEvent* message)
{
    const int destinationId = OneStep().getDestinationId();
    const int originId = OneStep().getOriginId();
    WEQ_TRACE() << "pEvent->m_LineAppearance.m_nId = " << message->lineAppearance.Get().id
                << ", pEvent->m_nConferenceId = " << message->conferenceId << ", destinationId = " << destinationId
                << ", originId = " << originId;
    ConferenceGuard guard(m_lock);
    // The destination is left alone while it is still a consult conference session. The origin
    // below has no such test and is resumed whenever its session exists.
    if (destinationId != -1 && !m_pSessionsManager->isConsultConferenceSession(destinationId)) {
        if (CSessionStateMachine* session = m_pSessionsManager->getSessionStateMachine(destinationId))
            session->CallUnheld();
    }
    if (originId != -1) {
        if (CSessionStateMachine* session = m_pSessionsManager->getSessionStateMachine(originId))
            session->CallUnheld();
    }
}

void CExtensionController::OnMoveSessionToConferenceResponse(Msg::CMoveSessionToConferenceResponse* message)
{
    const int statusCode = static_cast<int>(message->statusCode);
    WEQ_TRACE() << "Enter. pEvent->m_nStatusCode = " << statusCode;
    // On failure no record is touched: the listeners get the operation and its status code, and
    // the move itself is not reported.
    if (statusCode != 0) {
        const OperationFailureInfo failure{kMoveToConferenceOperation, statusCode};
        notify([&](IExtensionEventListener& listener) { listener.ConferenceFailed(failure); });
        return;
    }
    // Which party is linked to the conference depends on the signaling: the origin under SIP,
    // otherwise the destination.
    const int party =
        WEQConfigurationModule::GetSignaling() == kSip ? OneStep().getOriginId() : OneStep().getDestinationId();
    SessionDetails initiated;
    {
        ConferenceGuard guard(m_lock);
        m_pSessionsManager->moveSessionToConference(message->conferenceId, message->connectionId);
        // With SIP, origin 7 and destination 9, a response for 7 only links it to the conference.
        // A response for 9 fetches the details of the conference's own session, so that the
        // windows can be told.
        if (party == message->connectionId) {
            m_pSessionsManager->setConferenceSessionId(message->conferenceId, message->connectionId);
        } else if (ConferenceSessionDetails* conference =
                       m_pSessionsManager->getConferenceSessionDetails(message->conferenceId)) {
            initiated = m_pSessionsManager->getSessionDetails(conference->conferenceSession);
        }
    }
    // The details stay invalid if the linked party moved or the conference has no record, and then
    // no window is told. The state is changed in this copy only, after the lock is released.
    if (initiated.isValid()) {
        initiated.callState = kConferenceInitiatedState;
        WEQAUserInterfaceController::Instance()->raiseConferenceInitiated(initiated);
    }
    notify([&](IExtensionEventListener& listener) { listener.SessionMovedToConference(*message); });
}

void CExtensionController::OnDropParticipantResponse(Msg::CDropParticipantResponse* message)
{
    ConferenceGuard guard(m_lock);
    WEQ_TRACE() << "Enter, requestId = " << message->requestId;
    // A failed drop changes nothing. The last handled request id filters out a repeated response:
    // if request 12 is answered twice, the participant is removed once. Only the latest id is
    // remembered.
    if (message->statusCode != 0 || static_cast<int32_t>(message->requestId) == m_nLastDropRequestId)
        return;
    m_pSessionsManager->removeConferenceParticipant(message->conferenceId, message->connectionId);
    m_nLastDropRequestId = static_cast<int32_t>(message->requestId);
}

void CExtensionController::OnNoHoldConferenceEstablishedEvent(Msg::CNoHoldConferenceEstablishedEvent* message)
{
    ConferenceGuard guard(m_lock);
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId;
    const int conferenceId = message->conferenceId;
    // A missing connection id becomes -1, and the calls below go on with that value.
    const int connectionId = message->connectionId.IsSet() ? message->connectionId.Get() : -1;
    // Remembers whether the record was made here, because only a new record is linked to the
    // connection further down. An existing one keeps its session.
    bool createdHere = false;
    if (!m_pSessionsManager->getConferenceSessionDetails(conferenceId)) {
        m_pSessionsManager->addConferenceSession(conferenceId);
        createdHere = true;
    }
    // Looked up again, since the record may have been added just above. The pointer belongs to the
    // sessions manager and is used only while the lock is held.
    ConferenceSessionDetails* conference = m_pSessionsManager->getConferenceSessionDetails(conferenceId);
    if (message->NewParticipantAdded && conference) {
        SessionDetails participant;
        const QString uri = ToQString(message->remotePartyUri);
        // The part before the @ is the number: "2001@host" gives "2001". An address without @, or
        // with @ as its first character, gives an empty text, and the number kept by the services
        // is used instead.
        const int at = uri.indexOf('@');
        QString number = at > 0 ? uri.left(at) : QString();
        if (number.isEmpty())
            number = m_services.NoHoldConferencePartyNumber();
        participant.remoteAddress = number;
        const QString contactName = m_services.ContactNameByPhone(number);
        // A name from the contacts wins over the display name sent with the event.
        participant.displayName = contactName.isEmpty() ? ToQString(message->remotePartyDisplayName) : contactName;
        conference->addParticipant(participant);
    }
    if (createdHere) {
        m_pSessionsManager->setConferenceSessionId(conferenceId, connectionId);
        m_pSessionsManager->moveSessionToConference(conferenceId, connectionId);
    }
    // Read after the linking above, so that the windows get the session as it stands then. The
    // state is set in this local copy.
    SessionDetails details = m_pSessionsManager->getSessionDetails(connectionId);
    details.callState = kConferenceInitiatedState;
    WEQAUserInterfaceController::Instance()->raiseConferenceInitiated(details);
    if (message->lineAppearance.IsSet())
        m_pSessionsManager->updateCallAppearanceId(message->lineAppearance.Get());
}

// The caller gets its own copy, made under the lock, and can use it after the manager's record has
// changed or gone. An unknown conference id gives null, so the result has to be checked.
std::unique_ptr<ConferenceSessionDetails> CExtensionController::GetConferenceSessionDetails(int conferenceId)
{
    ConferenceGuard guard(m_lock);
    ConferenceSessionDetails* conference = m_pSessionsManager->getConferenceSessionDetails(conferenceId);
    if (!conference)
        return nullptr;
    return std::make_unique<ConferenceSessionDetails>(*conference);
}
