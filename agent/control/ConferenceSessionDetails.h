#pragma once
// ConferenceSessionDetails: the record of one conference the user built,
// owned by the sessions manager: its own call, its participants (copies of
// their session records) and the party count the server reports.
#include "agent/ui/base/UiRecords.h"

#include <QList>
#include <QString>

#include <cstdint>

class ConferenceSessionDetails {
public:
    explicit ConferenceSessionDetails(int conferenceId);

    // Keeps a copy; the second participant goes first in SIP mode or when it
    // already belongs to a conference.
    void addParticipant(const SessionDetails& details);
    // -1 removes the last participant.
    void removeParticipant(int session);
    // Ignored for n <= 0; a smaller count without a pending drop empties the
    // list, which is no longer trusted.
    void setPartyCount(int n);
    void clearParticipants();
    void setName(const QString& name) { this->name = name; }
    void setConferenceSession(int session) { conferenceSession = session; }

    int conferenceId;
    bool canDropLast = false;
    int conferenceSession = -1;
    QList<SessionDetails> participants;
    uint32_t createdTime;
    QString name;
    bool participantsKnown = true;
    bool dropPending = false;
    int partyCount = 0;
};
