/*
 * Lets the station's call control drive a mirror conference through its own interface: the factory
 * wraps a new CWJPConferenceSession in an adapter that forwards each call and returns the
 * session's result unchanged. The adapter keeps no state besides that session.
 */
#include "manager/conference/StationConferenceSessions.h"

#include "manager/conference/WJPConferenceSession.h"

namespace Control {
namespace {

// The station control's view of a mirror session.
class CStationMirrorSession : public IWJPConferenceSession {
public:
    CStationMirrorSession(const CConference& record, int32_t conferenceId) : m_session(record, conferenceId) {}

    int32_t End() override { return m_session.End(0); }
    int32_t AddParticipant(const Utils::CStringW& phoneNumber) override
    {
        return m_session.AddParticipant(phoneNumber);
    }
    int32_t DropParticipant(const Utils::CStringW& participantId) override
    {
        return m_session.DropParticipant(participantId);
    }
    int32_t MuteParticipant(const Utils::CStringW& participantId, bool mute) override
    {
        // The session mutes a list of participants, so the single id is wrapped in an array of
        // one; the mute flag covers muting and unmuting alike.
        Utils::CArray<Utils::CStringW> participants;
        participants.Add(participantId);
        return m_session.MuteParticipants(participants, mute);
    }
    int32_t HoldParticipant(const Utils::CStringW& participantId, bool hold) override
    {
        return m_session.HoldParticipant(participantId, hold);
    }
    int32_t RenameParticipant(const Utils::CStringW& participantId, const Utils::CStringW& name) override
    {
        return m_session.RenameParticipant(participantId, name);
    }
    int32_t Hold() override { return m_session.Hold(1); }
    int32_t Resume() override { return m_session.Unhold(); }
    int32_t Mute(bool mute) override { return m_session.Mute(mute); }
    int32_t Secure(bool secure) override { return m_session.Secure(secure); }
    int32_t Rename(const Utils::CStringW& name) override { return m_session.Rename(name); }
    int32_t Update(const CConference& record) override { return m_session.Update(record); }

private:
    // Held by value, so the mirror session lives exactly as long as the adapter.
    CWJPConferenceSession m_session;
};

} // namespace

// The caller owns the returned adapter, and destroying it destroys the session inside. Destruction
// does not call End here, so ending the conference is a separate step.
std::unique_ptr<IWJPConferenceSession>
CWJPConferenceSessionFactory::CreateWJPConferenceSession(const CConference& record, int32_t conferenceId)
{
    return std::make_unique<CStationMirrorSession>(record, conferenceId);
}

} // namespace Control
