#pragma once
// Control::CWJPConferenceSession: the mirror, in the session manager's
// list, of the conference that the H.323 button station holds on the call
// server. It keeps the station's last conference record for the user
// interface and accepts the generic conference requests without acting on
// the call server: the station's buttons do that.
#include "manager/conference/ConferenceSessionBase.h"

namespace Control {

class CWJPConferenceSession : public CConferenceSessionBase {
public:
    // From the record alone (the station control's form, under the
    // station's conference id; -1: the next of the counter): no
    // collaborators, so Start answers 10.
    explicit CWJPConferenceSession(const CConference& record, int32_t conferenceId = -1);
    // The session manager's form, with the call that carries the station's
    // conference.
    CWJPConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                          ISessionHelper* sessionHelper, const CConference& record, CCallSession* conferenceCall,
                          int32_t conferenceId = -1);
    ~CWJPConferenceSession() override;

    int32_t End(int32_t dropAllParticipants) override;
    int32_t Hold(int32_t flag) override;
    int32_t Unhold() override;
    int32_t Mute(bool mute) override;
    int32_t Secure(bool secure) override;
    int32_t Rename(const Utils::CStringW& name) override;
    int32_t HoldParticipant(const Utils::CStringW&, bool) override { return 0; }
    int32_t RenameParticipant(const Utils::CStringW&, const Utils::CStringW&) override { return 0; }
    // Logs and answers 5: the station transfers with its own buttons.
    int32_t Transfer();
    CCallSession* GetFocusSession() const override { return m_conferenceCall; }
    void SetConferenceRecord(const CConference& record) override { Update(record); }
    // Takes the station's new record over and posts it (639).
    int32_t Update(const CConference& record);
    const CConference& GetRecord() const { return m_record; }

private:
    int32_t Accept(const wchar_t* operation) const;

    CCallSession* m_conferenceCall = nullptr;
    CConference m_record;
};

} // namespace Control
