#pragma once
// Control::CZTLConferenceSession: the conference bridge of the call server.
// The station reaches the bridge with one ordinary call of the session
// manager, the focus call, whose far end marks itself a focus with the
// Contact parameter "isfocus". A call joins by an attended transfer between
// it and the focus call (while the focus is a real bridge the two swap
// roles for the transfer); the last party is dropped by a REFER of the focus
// call to its own target with ";method=BYE". The outcomes arrive as the
// calls' signal events. A conference never deletes itself: it reports
// OnConferenceEnded and stops, and the session manager deletes it once the
// current dispatch returns. Calls it is done with go to the session manager
// for disposal. It runs on the session manager's thread and takes no lock.
#include "core/base/HostAddress.h"
#include "manager/conference/ConferenceSessionBase.h"

namespace Msg {
class CSignalReferNotificationEvent;
}

namespace Control {

class CZTLConferenceSession : public CConferenceSessionBase, public IZTLConferenceSession {
public:
    // A new conference: mode 2, "inactive", no focus call yet.
    CZTLConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                          ISessionHelper* sessionHelper);
    // Around a call that already reaches the bridge: mode 3, "active"; the
    // call becomes the focus call and writes no history record and no call
    // events of its own.
    CZTLConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                          ISessionHelper* sessionHelper, CCallSession* focusCall);
    ~CZTLConferenceSession() override;

    // Keeps the local media address for the calls it makes, then the base's
    // check.
    int32_t Start(const Utils::CHostAddress& localMediaAddress) override;
    int32_t End(int32_t dropAllParticipants) override;
    // A new leg dialled to the address: 0 with its call, else 24 or 22.
    int32_t AddParticipant(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                           CCallSession*& session) override;
    // The entry's call joins the legs, or a call to its participant id is
    // made (and started unless `doNotStart`).
    int32_t AddParticipant(CConferenceLeg entry, bool doNotStart);
    // The first call becomes the focus call (0); a later one is transferred
    // to the bridge (2: the outcome follows as signal events), 4 while
    // another transfer runs.
    int32_t JoinParticipant(CCallSession* session, int32_t takeOffHold) override;
    void JoinNewParticipant(const CConferenceParticipant& participant) override;
    // Both forms drop through the focus: a REFER to its target with
    // ";method=BYE". 1 without a focus call.
    int32_t DropParticipant(const Utils::CStringW& participantId) override;
    int32_t DropParticipant(int32_t connectionId) override;
    int32_t Hold(int32_t flag) override;
    int32_t Unhold() override;
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    void JoinFailed(int32_t uaLineId) override;

    CCallSession* GetFocusSession() const override { return m_focusCall; }
    bool HasLine(int32_t line) const override;
    bool HasParticipant(int32_t sessionId) const override;
    int32_t GetLineAppearanceId() const override;
    Utils::CStringW GetLineAppearanceOwner() const override;
    CCallSessionBase* GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                  const Utils::CStringW& owner) const override;
    bool IsCallPreserved() const override;
    void SetCallPreserved(bool preserved) override;
    void SignalingLinkFailed() override;
    void SignalingLinkRecovered() override;
    void OnEventDigitPressed(int32_t digit) override;
    void OnEventDigitReleased(int32_t digit) override;
    bool ProcessMediaAction(int32_t action, int32_t mediaFlags) override;

    bool IsFinished() const { return m_finished; }

private:
    // The far end of the call says it is a conference focus.
    static bool IsFocus(const CCallSession* call);
    void BecomeFocus(CCallSession& call);
    void FocusEvent(const Msg::CSignalBaseEvent& event);
    void LegEvent(size_t index, const Msg::CSignalBaseEvent& event);
    void LegReferNotification(size_t index, const Msg::CSignalReferNotificationEvent& event);
    void JoinSucceeded(size_t index);
    void JoinFailedOnLeg(size_t index);
    // Puts the calls back as they were before a failed join.
    void Restore(CCallSession& leg);
    // Undoes a focus swap while the previous focus is still a focus: true
    // when it did.
    bool UndoFocusSwap();
    void RemoveLegAt(size_t index);
    // The requester hears the join failed, the calls go back as they
    // were, and a conference left without legs ends.
    void ReportJoinFailed(CCallSession& leg);
    void FinishWithoutFocus();
    void LogUnsupportedEvent() const;
    // Tells the observer the conference ended (once) and stops it.
    void Finish();
    // Hands a call the conference is done with to the session manager.
    void Dispose(CCallSession* call);
    Utils::CStringW StateName() const;
    // The owner a line appearance without one of its own stands for.
    static Utils::CStringW DefaultOwner();

    CCallSession* m_previousFocus = nullptr;
    bool m_focusSwapped = false;
    bool m_finished = false;
};

} // namespace Control
