#pragma once
// IPendingTaskSteps: what the pending-task manager has the call controller
// do when a task completes, fails or times out: answer the task's request,
// handle a request again, activate a call, end a conference, set the hook,
// and run the next step of a call sequence (making a call, dialling from
// the dial pad, transfer and conference) or that sequence's time-out.
namespace Msg {
class CBaseRequest;
}

namespace H323Control {

struct CPendingTask;

class IPendingTaskSteps {
public:
    virtual ~IPendingTaskSteps() = default;

    // The request's response with the result code and its text.
    virtual void RespondToRequest(const Msg::CBaseRequest& request, int resultCode) = 0;
    // The request handled anew (its call was held on the way).
    virtual void HandleRequestAgain(const Msg::CBaseRequest& request) = 0;
    virtual void ActivateCall(int callIndex, const Msg::CBaseRequest& request) = 0;
    virtual void ConferenceEnded(int conferenceIndex) = 0;
    // 0 success.
    virtual int SetHookState(bool onHook) = 0;
    // The next step of the task's call sequence (create-session,
    // press-button, transfer and move-to-conference tasks); `failure` when
    // the failure trigger ended the wait.
    virtual void ContinueSequence(CPendingTask& task, bool failure) = 0;
    // The time-out of such a sequence.
    virtual void SequenceTimedOut(CPendingTask& task) = 0;
};

} // namespace H323Control
