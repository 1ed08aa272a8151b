// The audio states of the listed calls and conferences, copied to the
// board other threads read once a message has been handled.
#include "manager/session/AudioStateBoard.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"

namespace Control {

namespace {

bool AudioStateOf(const CCallSessionBase* session, SAudioStateEntry& entry)
{
    const auto* call = dynamic_cast<const CCallSession*>(session);
    const Utils::CBaseMediaConnection* audio = call ? call->GetMediaSession().GetAudioConnection() : nullptr;
    if (!audio)
        return false;
    entry.txState = audio->state.txState;
    entry.rxState = audio->state.rxState;
    return true;
}

} // namespace

void CSessionManager::PublishAudioStates()
{
    if (!m_pSessionList)
        return;
    std::vector<SAudioStateEntry> entries;
    for (const CCallSessionBase* session : m_pSessionList->GetCallSessions()) {
        SAudioStateEntry entry;
        entry.sessionId = session->GetSessionId();
        if (AudioStateOf(session, entry))
            entries.push_back(entry);
    }
    for (const IConferenceSession* conference : m_pSessionList->GetConferenceSessions()) {
        SAudioStateEntry entry;
        entry.conferenceId = conference->GetConferenceId();
        if (AudioStateOf(conference->GetHostCallSession(), entry))
            entries.push_back(entry);
    }
    CAudioStateBoard::Instance().Publish(std::move(entries));
}

} // namespace Control
