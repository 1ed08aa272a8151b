// The tray-only manager's message boxes: the same boxes, texts, properties
// and connections as the full-window manager's, without a default parent,
// suppression, modal loop or special types; progress and certificate errors
// go to the tray icon.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"

namespace {

constexpr int kTrayBalloonMs = 10000;

MessageBoxes::BoxRequest trayBoxRequest(MessageBoxes::BoxRequest::Kind kind, const QString& caption,
                                        MessageType type, const QObject* receiver, const char* function,
                                        QWidget* parent, bool modality, bool singleShowing)
{
    MessageBoxes::BoxRequest request;
    request.kind = kind;
    request.caption = caption;
    request.type = type;
    request.receiver = const_cast<QObject*>(receiver);
    request.closeFunction = MessageBoxes::functionText(function);
    request.parent = parent;
    request.modality = modality;
    request.singleShowing = singleShowing;
    return request;
}

} // namespace

void HeadlessManager::showBox(const MessageBoxes::BoxRequest& request)
{
    onShowCustomMessageBox(MessageBoxes::makeBox(request, request.parent), request.parent, request.modality);
}

void HeadlessManager::onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                         const char* closeFunction, QWidget* parent, bool modality,
                                         bool singleShowing)
{
    WEQ_TRACE() << "Enter";
    showBox(trayBoxRequest(MessageBoxes::BoxRequest::Error, caption, type, closeReceiver, closeFunction, parent,
                           modality, singleShowing));
}

void HeadlessManager::onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                            const char* closeFunction, bool screenCentred, QWidget* parent,
                                            bool modality, bool singleShowing)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request = trayBoxRequest(MessageBoxes::BoxRequest::Question, caption, type,
                                                      closeReceiver, closeFunction, parent, modality, singleShowing);
    request.screenCentred = screenCentred;
    showBox(request);
}

void HeadlessManager::onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                            const char* acceptFunction, const char* rejectFunction,
                                            bool screenCentred, QWidget* parent, bool modality, bool singleShowing,
                                            int yesTimerDelay, bool)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request = trayBoxRequest(MessageBoxes::BoxRequest::AcceptReject, caption, type,
                                                      closeReceiver, nullptr, parent, modality, singleShowing);
    request.acceptFunction = MessageBoxes::functionText(acceptFunction);
    request.rejectFunction = MessageBoxes::functionText(rejectFunction);
    request.screenCentred = screenCentred;
    request.yesTimerDelay = yesTimerDelay;
    showBox(request);
}

void HeadlessManager::onShowQuestionWithAlwaysOptionMessage(const QString& caption, MessageType type,
                                                            const QObject* closeReceiver, const char* closeFunction,
                                                            bool screenCentred, QWidget* parent, bool modality,
                                                            bool singleShowing)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request = trayBoxRequest(MessageBoxes::BoxRequest::ThreeAnswers, caption, type,
                                                      closeReceiver, closeFunction, parent, modality, singleShowing);
    request.screenCentred = screenCentred;
    showBox(request);
}

void HeadlessManager::onShowCustomMessageBox(CCustomMessageBox* msg, QWidget*, bool modality)
{
    WEQ_TRACE() << "Enter";
    if (!msg)
        return;
    if (modality)
        msg->open();
    else
        msg->show();
}

void HeadlessManager::onShowCertificateErrorMessage(int errCode)
{
    const QString text = MessageBoxes::certificateErrorText(errCode);
    WEQ_TRACE() << "Enter, " << text;
    showTrayMessage(text);
}

void HeadlessManager::onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList)
{
    WEQ_TRACE() << "Enter";
    if (!expiredCertsList.isEmpty())
        m_expiredCertsText = MessageBoxes::expiredCertificatesText(expiredCertsList);
    if (!expiringCertsList.isEmpty())
        m_expiringCertsText = MessageBoxes::expiringCertificatesText(expiringCertsList);
}

void HeadlessManager::onShowMyCertFailureMessage()
{
    WEQ_TRACE() << "Enter";
    m_bIdentityCertFailed = true;
}

void HeadlessManager::onShowNetworkMessageBox(const QString& errorMessage, const QString& header,
                                              const char* closeFunction)
{
    WEQ_TRACE() << "Enter, errorMessage = " << errorMessage;
    MessageBoxes::replaceNetworkBox(m_pNetworkMessageBox, m_pLoginDialog, errorMessage, header, sender(),
                                    closeFunction)
        ->show();
}

void HeadlessManager::onShowProgress(const QString& caption, const QObject*, const char*)
{
    WEQ_TRACE() << "Enter";
    setTrayTooltip(caption);
}

void HeadlessManager::resetProgress()
{
    WEQ_TRACE() << "Enter";
    changeTrayToolTip();
}

void HeadlessManager::showTrayMessage(const QString& message)
{
    WEQ_TRACE() << "Enter";
    if (m_pTrayIcon)
        m_pTrayIcon->showMessage(tr("Qelto Agent"), message, QSystemTrayIcon::Information, kTrayBalloonMs);
    else
        BaseUIManager::showTrayMessage(message);
}
