#pragma once
// Control::CLocalConferenceSession: the conference the station mixes
// itself. Every remote party is an ordinary call session of the session
// manager (a leg); the signal interface puts a leg's media into the local
// mix (InviteToLocalConference) and takes it out again (RenegotiateMedia),
// and the media manager mixes. A conference left with one leg dissolves:
// that call becomes a normal call on the conference's call appearance, the
// observer hears ConferenceEnded, and the session manager deletes the
// conference once the current dispatch returns. One left with no leg ends
// the same way.
#include "manager/conference/ConferenceSessionBase.h"
#include "manager/conference/DirectMedia.h"
#include "manager/session/SessionObserver.h"

namespace Control {

class CLocalConferenceSession : public CConferenceSessionBase {
public:
    // Mode 1, state "active".
    CLocalConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                            ISessionHelper* sessionHelper, int32_t callAppearanceId, bool continueAfterHostHangup);

    // A new leg dialled to the address: 0 with its call, else 24, 525, 527
    // or 22.
    int32_t AddParticipant(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                           CCallSession*& session) override;
    // The leg entry's call joins, or a new call is made for it.
    int32_t AddParticipant(CConferenceLeg entry);
    int32_t JoinParticipant(CCallSession* session, int32_t flag) override;
    void AppendLegEntry(const CConferenceLeg& entry) override { m_legs.push_back(entry); }
    int32_t DropParticipant(int32_t connectionId) override;
    int32_t End(int32_t dropAllParticipants) override;
    int32_t Hold(int32_t flag) override;
    int32_t Unhold() override;
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    int32_t GetLineAppearanceId() const override { return m_callAppearanceId; }
    CCallSessionBase* GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                  const Utils::CStringW& owner) const override;

    bool IsDirectMedia() const { return m_directMedia.IsOn(); }

private:
    // Hands a call the conference ended to the session manager for disposal.
    void ReportRemoved(CCallSession& call);
    // Enters the state and tells the observer, unless already in it.
    void Report(int32_t state, void (IConferenceSessionObserver::*report)(CBaseConferenceSession*));
    bool HasIncludedLeg() const;
    // Every included leg's call is in the state (the held and resumed checks).
    bool AllIncludedLegsIn(int32_t state, const wchar_t* check) const;
    // The wideband step-down before the new call joins: whether the
    // conference stays wideband.
    bool CheckWideband(const CCallSession& newCall);
    // The remaining call becomes a normal call again; the conference ends.
    void Dissolve(bool restoreHeldEndpoints, const Msg::CSignalBaseEvent* departingEvent, CCallSession* departing);
    void LogLegs() const;

    int32_t m_callAppearanceId;
    bool m_continueAfterHostHangup;
    CDirectMedia m_directMedia;
    // Set once ConferenceEnded was reported: nothing more is done.
    bool m_finished = false;
};

} // namespace Control
