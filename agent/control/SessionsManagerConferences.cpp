// The sessions manager: the conferences the user built.
#include "agent/control/SessionsManager.h"

#include "agent/main/logger/trace/Trace.h"

ConferenceSessionDetails* CSessionsManager::findConference(int conferenceId)
{
    const auto entry = m_conferences.find(conferenceId);
    return entry == m_conferences.end() ? nullptr : entry->second.get();
}

void CSessionsManager::addConferenceSession(int conferenceId)
{
    if (!m_conferences.count(conferenceId))
        m_conferences[conferenceId] = std::make_unique<ConferenceSessionDetails>(conferenceId);
}

ConferenceSessionDetails* CSessionsManager::getConferenceSessionDetails(int conferenceId)
{
    ConferenceSessionDetails* conference = findConference(conferenceId);
    if (!conference)
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Conference with specified Id not found, id = " << conferenceId;
    return conference;
}

int CSessionsManager::getConferenceIdBySession(int connectionId)
{
    for (const auto& entry : m_conferences) {
        const ConferenceSessionDetails& conference = *entry.second;
        if (conference.conferenceSession == connectionId)
            return entry.first;
        for (const SessionDetails& participant : conference.participants) {
            if (participant.callId == connectionId)
                return entry.first;
        }
    }
    return -1;
}

void CSessionsManager::setConferenceSessionId(int conferenceId, int connectionId)
{
    if (ConferenceSessionDetails* conference = getConferenceSessionDetails(conferenceId))
        conference->setConferenceSession(connectionId);
}

void CSessionsManager::moveSessionToConference(int conferenceId, int connectionId)
{
    ConferenceSessionDetails* conference = findConference(conferenceId);
    CSessionStateMachine* machine = find(connectionId);
    if (!conference || !machine)
        return;
    const SessionDetails details = machine->sessionDetails();
    ConferenceSessionDetails* other = details.conferenceId == -1 || details.conferenceId == conferenceId
                                          ? nullptr
                                          : findConference(details.conferenceId);
    if (other) {
        // The call's own conference joins this one.
        for (const SessionDetails& participant : other->participants)
            conference->addParticipant(participant);
    } else {
        conference->addParticipant(details);
    }
    machine->setInConference();
    if (machine->getSessionFlags() & CSessionStateMachine::kRemovalDeferred)
        destroySession(connectionId);
    else
        machine->setSessionFlags(0);
}

void CSessionsManager::removeConferenceParticipant(int conferenceId, int session)
{
    if (ConferenceSessionDetails* conference = getConferenceSessionDetails(conferenceId))
        conference->removeParticipant(session);
}

void CSessionsManager::updateConferenceParticipantCount(int count, int conferenceId)
{
    if (ConferenceSessionDetails* conference = getConferenceSessionDetails(conferenceId))
        conference->setPartyCount(count);
}

bool CSessionsManager::isConferenceCountValid(int conferenceId)
{
    ConferenceSessionDetails* conference = findConference(conferenceId);
    return !conference || conference->participantsKnown;
}

void CSessionsManager::prepareForDropSessionFromConference(int participantId)
{
    ConferenceSessionDetails* conference = findConference(getConferenceIdBySession(participantId));
    if (!conference) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Conference was not found by specific participant, participant id = " << participantId;
        return;
    }
    conference->dropPending = true;
}

void CSessionsManager::updateConferenceName(int conferenceId, const QString& name)
{
    ConferenceSessionDetails* conference = findConference(conferenceId);
    if (!conference) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Conference with specifed Id not found, id = " << conferenceId;
        return;
    }
    conference->setName(name);
}

void CSessionsManager::removeConferenceSession(int conferenceId)
{
    const auto entry = m_conferences.find(conferenceId);
    if (entry == m_conferences.end()) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Conference with specifed Id not found, id = " << conferenceId;
        return;
    }
    clearLineAppearanceOfSession(entry->second->conferenceSession);
    m_conferences.erase(entry);
}

