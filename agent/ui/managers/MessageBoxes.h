#pragma once
// What both UI managers share of their message boxes: a box request, the
// box it makes (text, the "singleWindow" property, the connections to the
// caller's receiver, the centring), the network box's set-up and
// replacement, and the certificate texts. How a box is parented, shown and
// suppressed is each manager's own. GUI thread only.
#include "agent/ui/base/UiRecords.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class CCustomMessageBox;
class CCustomNetworkMessageBox;
class QObject;
class QWidget;

namespace MessageBoxes {

struct BoxRequest {
    enum Kind { Error, Question, AcceptReject, ThreeAnswers, Edit };

    Kind kind = Error;
    QString caption;
    MessageType type = MessageType(0);
    // The caller's receiver and its slot (or signal) texts; a connection is
    // made only when both the receiver and its function are given. Copies,
    // so that a request can wait.
    QPointer<QObject> receiver;
    QByteArray closeFunction;
    QByteArray acceptFunction;
    QByteArray rejectFunction;
    bool screenCentred = false;
    QPointer<QWidget> parent;
    bool modality = true;
    bool singleShowing = false;
    int yesTimerDelay = -1;
    bool useType = false;
    QString initialText;

    // Whether an answer of the box continues a flow of the caller's.
    bool hasContinuation() const;
};

// The function text of a caller's argument (empty for none).
QByteArray functionText(const char* function);

// Makes the box of the request over `parent`: its text, the property
// "singleWindow" when single-showing, the receiver's connections, and the
// centre of the primary screen when screen-centred. Not shown.
CCustomMessageBox* makeBox(const BoxRequest& request, QWidget* parent);

// The one network box of a manager: the old one (if any) is hidden,
// disconnected and deleted later (it may be the sender of the signal being
// delivered); the new one, over `parent`, stays on top, survives its close,
// carries the text and the heading and fits them. Its closeEvent() goes to
// `closeFunction` of `closeReceiver` when both are given. Not shown.
CCustomNetworkMessageBox* replaceNetworkBox(QPointer<CCustomNetworkMessageBox>& box, QWidget* parent,
                                            const QString& errorMessage, const QString& header,
                                            QObject* closeReceiver, const char* closeFunction);

// "Certificate Error: <the code's text>\nQelto Agent cannot be logged in".
QString certificateErrorText(int errCode);
// The tray texts of the expired and the soon-expiring certificates; an
// empty list gives an empty text (the caller keeps its old one).
QString expiredCertificatesText(const QString& list);
QString expiringCertificatesText(const QString& list);

} // namespace MessageBoxes
