#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onShowErrorMessage(const QString&, MessageType, const QObject*, const char*, QWidget*, bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, bool, QWidget*, bool,
                                      bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, const char*, bool,
                                      QWidget*, bool, bool, int, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowCertificateErrorMessage(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowExpiredCerts(const QString&, const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowMyCertFailureMessage()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowNetworkMessageBox(const QString&, const QString&, const char*)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowProgress(const QString&, const QObject*, const char*)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::showTrayMessage(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::showEditMessage(const QString&, MessageType, const QString&, const QObject*, const char*, bool,
                                QWidget*, bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::resetProgress()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowQuestionWithAlwaysOptionMessage(const QString&, MessageType, const QObject*, const char*, bool,
                                                      QWidget*, bool, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowNetworkMessage(const QString&, const QString&, int, const char*)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowCustomMessageBox(CCustomMessageBox*, QWidget*, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onQuestionMessageFinishedUnlockMainWindow(int)
{
    WEQ_TRACE() << "Enter";
}
