// The extension controller's roster events: the parties a server
// conference's notifications name enter, change and leave the conference's
// record, which the call panel's participants menu lists. The station's own
// user is not listed.
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "message/ConferenceMessages.h"

using RosterGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

// An optional that is not set gives an empty QString, so a party the server sent without a name
// still yields a usable record.
QString RosterText(const Utils::COptional<Utils::CStringW>& text)
{
    return text.IsSet() ? ToQString(text.Get()) : QString();
}

// The party as a participant of the record: its id is its number.
SessionDetails RosterParty(const CConferenceParticipant& party)
{
    SessionDetails details;
    details.remoteAddress = RosterText(party.participantId);
    details.displayName = RosterText(party.participantName);
    // Get() is reached only after IsSet(); a party whose mute state was not sent counts as not
    // muted.
    details.muted = party.participantMuted.IsSet() && party.participantMuted.Get();
    return details;
}

} // namespace

void CExtensionController::OnConferenceParticipantEntered(Msg::CConferenceParticipantEnteredEvent* message)
{
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId
                << ", participants: " << message->participants.GetCount();
    // The lock covers the lookup and the whole loop, because conference is a bare pointer to a
    // record that other handlers reach under the same lock.
    RosterGuard guard(m_lock);
    ConferenceSessionDetails* conference = m_pSessionsManager->getConferenceSessionDetails(message->conferenceId);
    if (!conference)
        return;
    for (unsigned i = 0; i < message->participants.GetCount(); ++i) {
        const CConferenceParticipant& party = *message->participants.GetAt(static_cast<int>(i));
        // The id is the key by which a party is later removed, so one without an id is left out.
        // Of three parties, one local and one lacking an id, only the third is entered.
        if (!party.localUser && party.participantId.IsSet())
            conference->enterRosterParticipant(RosterParty(party));
    }
}

void CExtensionController::OnConferenceParticipantUpdated(Msg::CConferenceParticipantUpdatedEvent* message)
{
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId;
    if (!message->participant.IsSet())
        return;
    // These tests read nothing but the message, so they come before the lock is taken. An accepted
    // update is passed as a complete new record through the same call as an entry.
    const CConferenceParticipant& party = message->participant.Get();
    if (party.localUser || !party.participantId.IsSet())
        return;
    RosterGuard guard(m_lock);
    if (ConferenceSessionDetails* conference = m_pSessionsManager->getConferenceSessionDetails(message->conferenceId))
        conference->enterRosterParticipant(RosterParty(party));
}

void CExtensionController::OnConferenceParticipantExited(Msg::CConferenceParticipantExitedEvent* message)
{
    WEQ_TRACE() << "Enter - ConfID: " << message->conferenceId
                << ", participants: " << message->participantIds.GetCount();
    RosterGuard guard(m_lock);
    ConferenceSessionDetails* conference = m_pSessionsManager->getConferenceSessionDetails(message->conferenceId);
    if (!conference)
        return;
    // An exit carries ids alone, so the local user cannot be filtered out here. The ids go through
    // the same ToQString conversion as on entry, which keeps both texts comparable.
    for (unsigned i = 0; i < message->participantIds.GetCount(); ++i)
        conference->exitRosterParticipant(ToQString(*message->participantIds.GetAt(static_cast<int>(i))));
}
