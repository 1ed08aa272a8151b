/*
 * Keeps the list of people in one conference in step with a separate party count. Adding and
 * removing work on stored copies and then derive partyCount from the list, while setPartyCount
 * takes the count from outside and may empty the list when the two disagree.
 */
#include "agent/control/ConferenceSessionDetails.h"

#include "agent/control/SessionStateMachine.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QDateTime>

ConferenceSessionDetails::ConferenceSessionDetails(int id)
    : conferenceId(id), createdTime(static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()))
{
}

void ConferenceSessionDetails::addParticipant(const SessionDetails& details)
{
    partyCount = participants.size();
    // Only the second participant can go in front: with one stored, a qualifying newcomer becomes
    // index 0 and the earlier one index 1.
    const bool first = participants.size() == 1 && (WEQConfigurationModule::GetSignaling() == SessionValues::kSipSignaling ||
                                                      (details.conferenceId != -1 && details.inConference));
    if (first)
        participants.prepend(details);
    else
        participants.append(details);
    canDropLast = true;
}

void ConferenceSessionDetails::removeParticipant(int session)
{
    if (session == -1) {
        canDropLast = false;
        if (!participants.isEmpty())
            participants.removeLast();
    } else {
        for (int i = 0; i < participants.size(); ++i) {
            if (participants[i].callId == session) {
                canDropLast = false;
                participants.removeAt(i);
                return;
            }
        }
    }
    dropPending = false;
    partyCount = participants.size();
}

void ConferenceSessionDetails::setPartyCount(int n)
{
    if (n <= 0)
        return;
    if (!dropPending && n < partyCount) {
        clearParticipants();
        participantsKnown = false;
    }
    // Set last, because clearParticipants zeroes the count: going from 3 to 2 leaves an empty list
    // and partyCount 2.
    partyCount = n;
}

void ConferenceSessionDetails::clearParticipants()
{
    partyCount = 0;
    participants.clear();
}
