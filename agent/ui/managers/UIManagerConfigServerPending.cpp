// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerConfigServer.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::ongoToKORPStepOne()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onKORPDNSSDQueryStarted(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onGetKORPDNSSDUrlFromService(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onOpenConfirmKorpLogoutDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onOpenConfirmPrvLogoutDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onOpenConfirmPrvKorpLogoutDialog()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDoPRVLogout()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDoPRVProfileLogin(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onKORPOAuthCallbackReceived(const QString&)
{
    WEQ_TRACE() << "Enter";
}
