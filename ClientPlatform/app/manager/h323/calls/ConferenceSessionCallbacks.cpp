// CCallController: the reports of the conference sessions that mirror the
// station's conferences, turned into the core's conference events.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ConferenceRecords.h"
#include "manager/h323/calls/CallController.h"
#include "message/ConferenceMessages.h"

namespace H323Control {
namespace {

constexpr int kSessionCallbackLog = Utils::LOG_CAT_SESSION;

// An unset name becomes an empty one, which FindConferenceSession treats as no conference.
Utils::CStringW SessionCallbackText(const Utils::COptional<Utils::CStringW>& text)
{
    return text.IsSet() ? text.Get() : Utils::CStringW();
}

} // namespace

// Runs the work under the station's state lock when the ports supply one. Otherwise the local lock
// stands in, which no other thread can hold, so the work runs without exclusion. The work finishes
// before this returns, so lambdas may capture the caller's locals by reference.
template <class Work>
void CCallController::UnderStateLock(Work&& work)
{
    com::qelto::sip::ZHSyncLock unused;
    ZH_LOCK_SCOPE(m_ports.stateLock ? *m_ports.stateLock : unused);
    work();
}

// Gives the slot of the named conference, or -1 after logging the caller's text. The empty name is
// caught first because it would match a station conference, whose name is empty too. For an
// unknown name FindConferenceByName returns slot 0, which is never handed out, so its index reads
// -1.
int CCallController::FindConferenceSession(const Utils::CStringW& name, const wchar_t* notFound)
{
    // The station's own conferences have no name: a report without one is
    // none of theirs.
    const int conference = name.IsEmpty() ? -1 : m_callMgr.FindConferenceByName(name)->m_nCallIndex;
    if (conference == -1)
        Utils::Log()->LogError(kSessionCallbackLog, notFound);
    return conference;
}

void CCallController::ConferenceStarted(const CConference& record)
{
    UnderStateLock([&] {
        // A record without a name is refused, since later reports find their conference by name
        // alone. The result is also null without a factory, when the next slot is taken, or when
        // the factory builds no session.
        const CH323Call* conference =
            m_ports.conferenceSessions && !SessionCallbackText(record.conferenceName).IsEmpty()
                ? m_callMgr.CreateConference(record, *m_ports.conferenceSessions)
                : nullptr;
        if (!conference) {
            Utils::Log()->LogError(kSessionCallbackLog, L"ConferenceStarted: failed to create WJPConferenceSession.");
            return;
        }
        Msg::CConferenceCreatedEvent created;
        // The slot index is the id under which the core knows this conference from now on.
        created.conferenceId = conference->m_nCallIndex;
        created.conference.Set(record);
        Broadcast(created);
    });
}

void CCallController::ConferenceUpdated(const CConference& record)
{
    UnderStateLock([&] {
        const int conference = FindConferenceSession(SessionCallbackText(record.conferenceName),
                                                     L"ConferenceUpdated: failed to find WJPConferenceSession.");
        // An unknown conference needs no early return: GetConferenceSession gives null for -1. The
        // session takes the new record, and no event is broadcast here.
        if (Control::IWJPConferenceSession* session = m_callMgr.GetConferenceSession(conference))
            session->Update(record);
    });
}

void CCallController::ConferenceEnded(const CConference& record)
{
    Utils::Log()->LogInfo(kSessionCallbackLog, L"Conference ended entered");
    UnderStateLock([&] {
        const int conference = FindConferenceSession(SessionCallbackText(record.conferenceName),
                                                     L"ConferenceEnded: failed to find WJPConferenceSession.");
        if (conference == -1)
            return;
        // Goes through the same ended event as the station's own conferences, by slot index and
        // without the record.
        GenerateConferenceEndedEvent(conference);
    });
}

// Reports the failure with the slot index and the record. The slot is not freed here, so the name
// can still be found afterwards.
void CCallController::ConferenceFailed(const CConference& record)
{
    UnderStateLock([&] {
        const int conference = FindConferenceSession(SessionCallbackText(record.conferenceName),
                                                     L"ConferenceEnded: failed to find WJPConferenceSession.");
        if (conference == -1)
            return;
        Msg::CConferenceFailedEvent failed;
        failed.conferenceId = conference;
        failed.conference.Set(record);
        Broadcast(failed);
    });
}

// Builds the event from its arguments alone and reads nothing of the call table, so it neither
// takes the state lock nor looks up a conference.
void CCallController::ConferenceResourceChanged(const Utils::CStringW& serverName, const Utils::CStringW& displayName,
                                                const Utils::CStringW& primaryBridgeNumber,
                                                const Utils::CStringW& secondaryBridgeNumber,
                                                const Utils::CStringW& moderatorCode,
                                                const Utils::CStringW& participantCode, const Utils::CStringW& pinCode)
{
    Msg::CConferenceResourceChangeEvent changed;
    changed.serverName.Set(serverName);
    changed.displayName.Set(displayName);
    changed.primaryBridgeNumber.Set(primaryBridgeNumber);
    changed.secondaryBridgeNumber.Set(secondaryBridgeNumber);
    changed.moderatorCode.Set(moderatorCode);
    changed.participantCode.Set(participantCode);
    changed.pinCode.Set(pinCode);
    Broadcast(changed);
}

void CCallController::ConferenceParticipantEntered(const CConferenceParticipant& participant)
{
    UnderStateLock([&] {
        // The lookup is only a gate, and the slot it finds is not put into the event. The
        // participant's conferenceBridgeId has to equal the name the conference was started with,
        // or the report is dropped.
        if (FindConferenceSession(SessionCallbackText(participant.conferenceBridgeId),
                                  L"ConferenceParticipantEntered: failed to find WJPConferenceSession.") == -1)
            return;
        Msg::CConferenceParticipantEnteredEvent entered;
        entered.participants.Add(participant);
        Broadcast(entered);
    });
}

void CCallController::ConferenceParticipantUpdated(const CConferenceParticipant& participant)
{
    UnderStateLock([&] {
        if (FindConferenceSession(SessionCallbackText(participant.conferenceBridgeId),
                                  L"ConferenceParticipantUpdated: failed to find WJPConferenceSession.") == -1)
            return;
        Msg::CConferenceParticipantUpdatedEvent updated;
        updated.participant.Set(participant);
        Broadcast(updated);
    });
}

void CCallController::ConferenceParticipantExited(const CConferenceParticipantsExit& exit)
{
    UnderStateLock([&] {
        // Here the conference is looked up by conferenceName, not by the bridge id. In the event
        // that name travels as bridgeConferenceId, while bridgeId fills conferenceBridgeId.
        if (FindConferenceSession(exit.conferenceName,
                                  L"ConferenceParticipantExited: failed to find WJPConferenceSession.") == -1)
            return;
        Msg::CConferenceParticipantExitedEvent exited;
        exited.bridgeConferenceId.Set(exit.conferenceName);
        exited.conferenceBridgeId.Set(exit.bridgeId);
        exited.participantIds = exit.participantIds;
        Broadcast(exited);
    });
}

} // namespace H323Control
