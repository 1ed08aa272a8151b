// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerCalls.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onPerformTelephonyAction(int, int, TelephonyAction, const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onPerformTelephonyActionWithActiveCall(int, TelephonyAction, const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSOActionTriggered(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onInitiateNoHoldConference(const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onHandleDialpadClick(UIKeys)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRedialButtonClicked()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowBadQualityMessage()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateQualityIcon(const MediaQualityReport&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayDialPad()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayQuality()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onChangeVolume(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSpeakerMuted(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAdjustMicrophone(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAdjustRemoteMicrophone(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onMakeCallToVoiceMessage()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDTMFButtonEntered(UIKeys)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onGrabDialPadInput(QObject*, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDropSOSession()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSOModeChanged(ServiceObservingMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDropCoaching()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onTramelButtonClicked(int, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onCancelPendingNoHoldConference()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onClickToDial(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onCallAcceptedFromCallNotification(int, int, TelephonyAction, const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onGreetingTimerElapsed()
{
    WEQ_TRACE() << "Enter";
}

bool UIManager::isAudioAdaptorMuted()
{
    WEQ_TRACE() << "Enter";
    return false;
}
