#include "agent/ui/managers/MessageBoxes.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/ScreenPlacement.h"

#include <QCoreApplication>

namespace MessageBoxes {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("MessageBoxes", text);
}

void connectTo(QObject* box, const char* signal, QObject* receiver, const QByteArray& function)
{
    if (receiver && !function.isEmpty())
        QObject::connect(box, signal, receiver, function.constData());
}

} // namespace

bool BoxRequest::hasContinuation() const
{
    return receiver && (!closeFunction.isEmpty() || !acceptFunction.isEmpty() || !rejectFunction.isEmpty());
}

QByteArray functionText(const char* function)
{
    return function ? QByteArray(function) : QByteArray();
}

CCustomMessageBox* makeBox(const BoxRequest& request, QWidget* parent)
{
    CCustomMessageBox* box = nullptr;
    switch (request.kind) {
    case BoxRequest::Error:
        box = new CCustomErrorMessageBox(request.type, parent);
        connectTo(box, SIGNAL(finished(int)), request.receiver, request.closeFunction);
        break;
    case BoxRequest::Question:
        box = new CCustomQuestionMessageBox(request.type, parent, -1);
        connectTo(box, SIGNAL(finished(int)), request.receiver, request.closeFunction);
        break;
    case BoxRequest::AcceptReject:
        box = new CCustomQuestionMessageBox(request.type, parent, request.yesTimerDelay);
        connectTo(box, SIGNAL(accepted()), request.receiver, request.acceptFunction);
        connectTo(box, SIGNAL(rejected()), request.receiver, request.rejectFunction);
        break;
    case BoxRequest::ThreeAnswers:
        box = new CCustomQuestionWithThreeAnswersMessageBox(request.type, parent);
        connectTo(box, SIGNAL(userChoice(int)), request.receiver, request.closeFunction);
        break;
    case BoxRequest::Edit:
        box = new CCustomEditMessageBox(request.type, parent, request.initialText);
        connectTo(box, SIGNAL(finished(int)), request.receiver, request.closeFunction);
        break;
    }
    box->setText(request.caption);
    if (request.singleShowing)
        box->setProperty("singleWindow", true);
    if (request.screenCentred) {
        // Laid out first: a box not yet shown still has the size it was made
        // with, not that of its text and buttons.
        box->adjustSize();
        QeltoWidgets::CentreOnPrimaryScreen(*box);
    }
    return box;
}

CCustomNetworkMessageBox* replaceNetworkBox(QPointer<CCustomNetworkMessageBox>& box, QWidget* parent,
                                            const QString& errorMessage, const QString& header, QObject* closeReceiver,
                                            const char* closeFunction)
{
    if (box) {
        WEQ_TRACE() << "Message box is present";
        if (box->isVisible())
            WEQ_TRACE() << "Hide message box";
        box->hide();
        box->disconnect();
        box->deleteLater();
    }
    box = new CCustomNetworkMessageBox(0, parent);
    if (closeReceiver && closeFunction)
        QObject::connect(box, SIGNAL(closeEvent()), closeReceiver, closeFunction);
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setText(errorMessage);
    box->setHeading(header);
    box->adjustSize();
    return box;
}

QString certificateErrorText(int errCode)
{
    return translated("Certificate Error: ") + WEQUtils::HttpErrorText(errCode) +
           translated("\nQelto Agent cannot be logged in");
}

QString expiredCertificatesText(const QString& list)
{
    if (list.isEmpty())
        return QString();
    return (list.contains('\n') ? translated("These certificates expired:\n") : translated("Certificate expired: ")) +
           list;
}

QString expiringCertificatesText(const QString& list)
{
    if (list.isEmpty())
        return QString();
    return (list.contains('\n') ? translated("These certificates will expire soon:\n")
                                : translated("Certificate will expire soon: ")) +
           list;
}

} // namespace MessageBoxes
