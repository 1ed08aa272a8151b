// What each command does, on the bridge and the hub (or a test's target).
#include "agent/main/SchemeCommandTarget.h"
#include "agent/main/SchemeCommands.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"

namespace SchemeCommands {

namespace {

class BridgeTarget : public ISchemeCommandTarget {
public:
    bool CanMakeNewCall() override { return CWEQAdaptor::Instance()->CanMakeNewCall(); }
    void RaiseMainWindow() override { WEQAUserInterfaceController::Instance()->raiseFocusOnMainWindow(); }
    void RaiseLoginDialog() override { WEQAUserInterfaceController::Instance()->raiseFocusOnLoginDialog(); }
    void MakeCall(const QString& number) override
    {
        CWEQAdaptor::Instance()->PerformTelephonyAction(-1, -1, TA_MAKE_CALL, number, true);
    }
    void ForwardKORPOAuthCallback(const QString& callbackData) override
    {
        CWEQAdaptor::Instance()->ForwardKORPOAuthCallback(callbackData);
    }
    void CancelRequest(int cid, int reqid) override { CWEQAdaptor::Instance()->onThirdPartyCancelRequest(cid, reqid); }
    void ConfirmTransfer(int cid, int reqid) override
    {
        CWEQAdaptor::Instance()->onThirdPartyConfirmTransfer(cid, reqid);
    }
    void ConfirmConference(int cid, int reqid) override
    {
        CWEQAdaptor::Instance()->onThirdPartyConfirmConference(cid, reqid);
    }
};

ISchemeCommandTarget*& RegisteredTarget()
{
    static ISchemeCommandTarget* target = nullptr;
    return target;
}

} // namespace

void SetCommandTarget(ISchemeCommandTarget* target)
{
    RegisteredTarget() = target;
}

ISchemeCommandTarget& CommandTarget()
{
    static BridgeTarget bridge;
    return RegisteredTarget() ? *RegisteredTarget() : bridge;
}

void CClickToDialCommand::Execute()
{
    // The bound of a dial string in the program's number fields: an
    // optional "+" and 25 characters.
    const int length = m_number.size() - (m_number.startsWith('+') ? 1 : 0);
    if (length > kMaxDialLength) {
        WEQ_TRACE().SetLevel(3) << "Unable to initiate a new call: the number has " << length
                                << " characters, more than " << kMaxDialLength;
        return;
    }
    ISchemeCommandTarget& target = CommandTarget();
    if (!target.CanMakeNewCall()) {
        WEQ_TRACE().SetLevel(6)
            << "Unable to initiate a new call at the current moment due to a service observing session.";
        return;
    }
    target.RaiseMainWindow();
    target.MakeCall(m_number);
}

void CKORPCallbackCommand::Execute()
{
    ISchemeCommandTarget& target = CommandTarget();
    target.RaiseLoginDialog();
    target.ForwardKORPOAuthCallback(m_callbackData);
}

void CBaseCancelCommand::Execute()
{
    CommandTarget().CancelRequest(cid(), reqid());
}

void CConfirmTransferCommand::Execute()
{
    ISchemeCommandTarget& target = CommandTarget();
    target.RaiseMainWindow();
    target.ConfirmTransfer(cid(), reqid());
}

void CConfirmConferenceCommand::Execute()
{
    ISchemeCommandTarget& target = CommandTarget();
    target.RaiseMainWindow();
    target.ConfirmConference(cid(), reqid());
}

} // namespace SchemeCommands
