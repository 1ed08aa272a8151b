// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerAgent.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onFeatureInvocation(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateAgentControls()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAgentReadyClicked()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAgentAuxClicked(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAgentACWClicked()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onCheckEnablingAgentRegister(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onWorkCodeFeatureInvocation(const QString&, int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDockWidgetUpdateSize(QWidget*)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAllCallNotificationsClosed()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDoLogInAgent()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateAgentStateAfterRecovery(int, const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSetBlockUserActionAgentStateChangeDuringRecovery(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::updateReasonCodes()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::fillCallPanelLists()
{
    WEQ_TRACE() << "Enter";
}
