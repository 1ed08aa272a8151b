#pragma once
// IPendingTaskSteps: what the pending-task manager has the call controller
// do when a task completes, fails or times out: answer the task's request,
// handle it again, set the hook, end a make-call wait that timed out, and
// the call sequences' next steps.
namespace Msg {
class CBaseRequest;
}

namespace H323Control {

class ICallSequences;
struct CPendingTask;

class IPendingTaskSteps {
public:
    virtual ~IPendingTaskSteps() = default;

    // The request's response with the result code and its text.
    virtual void RespondToRequest(const Msg::CBaseRequest& request, int resultCode) = 0;
    // A create-session request's response, naming the call made for it.
    virtual void RespondToCreateSession(const Msg::CBaseRequest& request, int callIndex, int resultCode) = 0;
    // The request handled anew (its call was held on the way).
    virtual void HandleRequestAgain(const Msg::CBaseRequest& request) = 0;
    // 0 success.
    virtual int SetHookState(bool onHook) = 0;
    // A make-call wait timed out: on hook, the call ended, answered 6, removed.
    virtual void OnMakeCallTimeout(CPendingTask& task) = 0;
    virtual ICallSequences& Sequences() = 0;
};

} // namespace H323Control
