// What the bridge does with every session change and with a transfer's or
// conference's screen-pop request, and the URL-scheme commands of other
// programs.
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

using namespace AdaptorConstants;

void CWEQAdaptor::onSessionUpdated(const SessionDetails& details)
{
    WEQ_TRACE() << "Enter";
    // The headset's hook state follows the call; a newly selected headset
    // is given the last one.
    setLastSessionState(details.callId, details.callState);
    if (m_managers.headset && m_managers.headset->hasControlDevice())
        m_managers.headset->setHookState(details.callId, details.callState);
    if (m_controlLayer)
        m_controlLayer->processScreenPop(details);
    // The own presence follows the call while presence is connected.
    if (m_presenceManager && m_presenceConnected)
        m_presenceManager->updateSelfPresenceFromSession(details);
}

void CWEQAdaptor::onProcessScreenPopForOperation(const SessionDetails& details, SessionOperation operation,
                                                 const QString& text)
{
    SessionDetails copy = details;
    copy.operationText = text;
    switch (operation) {
    case kSessionOperationTransfer:
    case kSessionOperationTransferComplete:
    case kSessionOperationTransferConsultAnswered:
        copy.pendingTransferCompletion = true;
        copy.pendingConferenceCompletion = false;
        break;
    case kSessionOperationConference:
    case kSessionOperationConferenceComplete:
    case kSessionOperationNoHoldConference:
    case kSessionOperationConferenceConsultAnswered:
        copy.pendingTransferCompletion = false;
        copy.pendingConferenceCompletion = true;
        break;
    default:
        WEQ_TRACE().SetLevel(kError) << "Incorrect Session Operation";
        return;
    }
    // Once the consult call was answered the operation completes outside;
    // no new screen pop starts for it.
    copy.consultCompleted = operation == kSessionOperationTransferConsultAnswered ||
                            operation == kSessionOperationConferenceConsultAnswered;
    if (m_controlLayer)
        m_controlLayer->processScreenPop(copy);
}

ISchemeCommandSupport*& CWEQAdaptor::SchemeSupport()
{
    static ISchemeCommandSupport* support = nullptr;
    return support;
}

void CWEQAdaptor::SetSchemeCommandSupport(ISchemeCommandSupport* support)
{
    SchemeSupport() = support;
}

void CWEQAdaptor::onClickToDial(const QString& number)
{
    WEQ_TRACE() << "Enter";
    if (!SchemeSupport()) {
        WEQ_TRACE_NOT_AVAILABLE("click-to-dial command");
        return;
    }
    onCommandReceived(SchemeSupport()->createClickToDialCommand(number));
}

void CWEQAdaptor::onCommandReceived(SchemeCommands::ISchemeCommandRef command)
{
    WEQ_TRACE() << "Enter";
    if (!command) {
        WEQ_TRACE().SetLevel(kError) << "Command pointer is NULL!";
        return;
    }
    command->Execute();
}
