#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/UiRecords.h"

#include <ctime>

bool PresenceInfo::operator==(const PresenceInfo& other) const
{
    return availability == other.availability && note == other.note && userId == other.userId &&
           userName == other.userName && extraText == other.extraText && extraFlag1 == other.extraFlag1 &&
           extraFlag2 == other.extraFlag2;
}

QString presenceStateToText(int availability)
{
    switch (availability) {
    case 0:
        return QStringLiteral("Online");
    case 1:
        return QStringLiteral("Offline");
    case 2:
    case 3:
        return QStringLiteral("Away");
    case 4:
        return QStringLiteral("On a phone call");
    case 5:
        return QStringLiteral("On a conference call");
    case 6:
    case 7:
    case 8:
        return QStringLiteral("Busy");
    case 9:
    case 12:
        return QStringLiteral("Do not disturb");
    case 11:
    case 13:
        return QStringLiteral("Out of office");
    default:
        return QStringLiteral("Unknown");
    }
}

bool SessionDetails::isConferenceCall() const
{
    return !conferenceName.isEmpty() || remoteName.contains(QLatin1String("CONFERENCE"), Qt::CaseSensitive);
}

namespace {

QString BeforeAt(const QString& address)
{
    const int at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? address : address.left(at);
}

} // namespace

QString SessionDetails::getRemotePartyNumber() const
{
    const QString number = BeforeAt(remoteAddress);
    if (number.isEmpty() || number.contains(QLatin1Char('.')))
        return BeforeAt(firstRemoteAddress);
    return number;
}

ConferenceSessionDetails::ConferenceSessionDetails(int conference)
    : conferenceId(conference), createdTime(static_cast<uint32_t>(std::time(nullptr)))
{
}

void ConferenceSessionDetails::addParticipant(const SessionDetails& details)
{
    partyCount = participants.size();
    const bool sip = WEQConfigurationModule::GetSignaling() == 2;
    const bool inOtherConference = details.conferenceId != -1 && details.inConference;
    if (participants.size() == 1 && (sip || inOtherConference))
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
        dropPending = false;
        partyCount = participants.size();
        return;
    }
    for (int i = 0; i < participants.size(); ++i) {
        if (participants.at(i).callId == session) {
            canDropLast = false;
            participants.removeAt(i);
            return;
        }
    }
    dropPending = false;
    partyCount = participants.size();
}

void ConferenceSessionDetails::setPartyCount(int count)
{
    if (count <= 0)
        return;
    if (!dropPending && count < partyCount) {
        clearParticipants();
        participantsKnown = false;
    }
    partyCount = count;
}

void ConferenceSessionDetails::clearParticipants()
{
    partyCount = 0;
    participants.clear();
}

void ConferenceSessionDetails::enterRosterParticipant(const SessionDetails& party)
{
    const QString number = party.getRemotePartyNumber();
    for (SessionDetails& participant : participants) {
        if (participant.getRemotePartyNumber() == number) {
            if (!party.displayName.isEmpty())
                participant.displayName = party.displayName;
            participant.muted = party.muted;
            return;
        }
    }
    participants.append(party);
}

void ConferenceSessionDetails::exitRosterParticipant(const QString& number)
{
    for (int i = 0; i < participants.size(); ++i) {
        if (participants.at(i).getRemotePartyNumber() == number) {
            participants.removeAt(i);
            canDropLast = false;
            return;
        }
    }
}
