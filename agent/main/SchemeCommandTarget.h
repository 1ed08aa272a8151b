#pragma once
// What the URL-scheme commands act on: the application bridge and the UI
// signal hub. Tests register a target of their own; without one the
// commands reach the process's bridge and hub. GUI thread only.
#include <QString>

namespace SchemeCommands {

class ISchemeCommandTarget {
public:
    virtual ~ISchemeCommandTarget() = default;
    // False while a service-observing session is active.
    virtual bool CanMakeNewCall() = 0;
    virtual void RaiseMainWindow() = 0;
    virtual void RaiseLoginDialog() = 0;
    // A new call (make-call action, no existing call).
    virtual void MakeCall(const QString& number) = 0;
    virtual void ForwardKORPOAuthCallback(const QString& callbackData) = 0;
    virtual void CancelRequest(int cid, int reqid) = 0;
    virtual void ConfirmTransfer(int cid, int reqid) = 0;
    virtual void ConfirmConference(int cid, int reqid) = 0;
};

// Not owned.
// Test seam: null, the bridge and the hub, unless set; agent_main_tests give
// a target that records the commands.
void SetCommandTarget(ISchemeCommandTarget* target);
ISchemeCommandTarget& CommandTarget();

} // namespace SchemeCommands
