// The full-window manager's message boxes, progress and tray balloons: the
// boxes over the main window, none while a single-window box is open (a box
// whose answer continues a flow waits until that box has closed), error
// boxes run modally, a call error disables the call panels and a sign-out
// question the main window until answered.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/ProgressBar.h"

namespace {

constexpr int kMessageTypeSignOut = 2;
constexpr int kMessageTypeCall = 3;
constexpr int kMessageTypeSignIn = 1;
// Bits of the flags argument of onShowNetworkMessage. They combine: 3 asks for the box and the
// tooltip, 1 for the box alone, 2 for the tooltip alone.
constexpr int kNetworkBoxBit = 1;
constexpr int kNetworkToolTipBit = 2;

// Fills in what the box kinds share; each caller then adds its own slots, position or text before
// it hands the request to showBox.
MessageBoxes::BoxRequest boxRequest(MessageBoxes::BoxRequest::Kind kind, const QString& caption, MessageType type,
                                    const QObject* receiver, QWidget* parent, bool modality, bool singleShowing)
{
    MessageBoxes::BoxRequest request;
    request.kind = kind;
    request.caption = caption;
    request.type = type;
    // The request holds a non-const receiver, while the public methods take a const one as
    // QObject::connect does, so the const is dropped here once for them all.
    request.receiver = const_cast<QObject*>(receiver);
    request.parent = parent;
    request.modality = modality;
    request.singleShowing = singleShowing;
    return request;
}

} // namespace

// The common end of the error, question and edit methods: it decides whether the box may open now,
// locks what must not be used meanwhile, and shows it. An Error request blocks in exec() until the
// box is closed; the other kinds return as soon as the box is on screen, and their answer arrives
// through the slots in the request.
void UIManager::showBox(MessageBoxes::BoxRequest request)
{
    if (!request.parent)
        request.parent = m_pMainWindow;
    // The type takes part in the search for an open box just for accept/reject questions that ask
    // for it with useType; for the other kinds sameType is false.
    const bool sameType = request.kind == MessageBoxes::BoxRequest::AcceptReject && request.useType;
    if (m_pMainWindow && m_pMainWindow->hasSingleWindowChild(request.type, sameType)) {
        WEQ_TRACE().SetLevel(6) << "Message suppressed: " << request.caption;
        // A request without a continuation is dropped for good, as nobody waits for its answer.
        // One with a continuation must be kept, or the flow behind it would stop without a reply.
        if (!request.hasContinuation())
            return;
        m_suppressedBoxes.append(request);
        // The retry hangs on the end of each open single-window child. The unique connection keeps
        // a second waiting request from hooking the same child twice. The queued one runs the
        // retry from the event loop, once the child's destructor is done, instead of in the middle
        // of it.
        for (QWidget* open : m_pMainWindow->findChildren<QWidget*>()) {
            if (open->property("singleWindow").toBool())
                connect(open, &QObject::destroyed, this, &UIManager::showSuppressedBoxes,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        }
        return;
    }
    QWidget* parent = request.parent;
    QPointer<CCustomMessageBox> box = MessageBoxes::makeBox(request, parent);
    if (request.kind == MessageBoxes::BoxRequest::AcceptReject && request.type == kMessageTypeSignOut &&
        m_pMainWindow) {
        // Has to come before the box is enabled below, because disabling a widget disables its
        // children too. onQuestionMessageFinishedUnlockMainWindow undoes it when the box finishes.
        m_pMainWindow->setEnabled(false);
        // The box is a window of the main window's: it stays answerable.
        box->setEnabled(true);
        // A connection by text: the slot's name and its int parameter are matched at run time, so
        // renaming the slot compiles but leaves the main window locked.
        connect(box, SIGNAL(finished(int)), this, SLOT(onQuestionMessageFinishedUnlockMainWindow(int)));
    }
    if (request.kind != MessageBoxes::BoxRequest::Error) {
        onShowCustomMessageBox(box, parent, request.modality);
        return;
    }
    // Decided before the box opens, so that the panels are enabled again afterwards just when this
    // call disabled them.
    const bool callError = request.type == kMessageTypeCall && m_pCallPanelContainer;
    if (callError)
        m_pCallPanelContainer->setEnabled(false);
    onShowCustomMessageBox(box, parent, request.modality);
    // exec() runs its own event loop, so other slots of this manager can run before it returns.
    // That is why the panel container is tested again below.
    const int result = box->exec();
    if (callError && result == 0 && m_pCallPanelContainer)
        m_pCallPanelContainer->setEnabled(true);
}

// Asks showBox again for the requests that were held back. With two waiting, the first may open a
// single-window box and the second is then held back again until that one has gone.
void UIManager::showSuppressedBoxes()
{
    WEQ_TRACE() << "Enter";
    // Works on a copy and empties the member first: showBox can append to m_suppressedBoxes during
    // the loop, and those new entries must neither disturb the loop nor be cleared.
    const QList<MessageBoxes::BoxRequest> waiting = m_suppressedBoxes;
    m_suppressedBoxes.clear();
    for (const MessageBoxes::BoxRequest& request : waiting) {
        // A receiver that went meanwhile wants no answer any more.
        if (request.receiver)
            showBox(request);
    }
}

// Returns after the box has been closed, or at once if showBox held the request back. Callers must
// not count on the user having seen the message.
void UIManager::onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                   const char* closeFunction, QWidget* parent, bool modality, bool singleShowing)
{
    WEQ_TRACE() << "Enter";
    MessageBoxes::BoxRequest request =
        boxRequest(MessageBoxes::BoxRequest::Error, caption, type, closeReceiver, parent, modality, singleShowing);
    request.closeFunction = MessageBoxes::functionText(closeFunction);
    showBox(request);
}

void UIManager::onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                      const char* closeFunction, bool screenCentred, QWidget* parent, bool modality,
                                      bool singleShowing)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request =
        boxRequest(MessageBoxes::BoxRequest::Question, caption, type, closeReceiver, parent, modality, singleShowing);
    request.closeFunction = MessageBoxes::functionText(closeFunction);
    request.screenCentred = screenCentred;
    showBox(request);
}

// The variant with separate slots for yes and no. It alone makes AcceptReject requests, so it
// alone can lock the main window, which happens for the sign-out type.
void UIManager::onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                      const char* acceptFunction, const char* rejectFunction, bool screenCentred,
                                      QWidget* parent, bool modality, bool singleShowing, int yesTimerDelay,
                                      bool bUseType)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request = boxRequest(MessageBoxes::BoxRequest::AcceptReject, caption, type, closeReceiver,
                                                  parent, modality, singleShowing);
    request.acceptFunction = MessageBoxes::functionText(acceptFunction);
    request.rejectFunction = MessageBoxes::functionText(rejectFunction);
    request.screenCentred = screenCentred;
    request.yesTimerDelay = yesTimerDelay;
    request.useType = bUseType;
    showBox(request);
}

void UIManager::onShowQuestionWithAlwaysOptionMessage(const QString& caption, MessageType type,
                                                      const QObject* closeReceiver, const char* closeFunction,
                                                      bool screenCentred, QWidget* parent, bool modality,
                                                      bool singleShowing)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request = boxRequest(MessageBoxes::BoxRequest::ThreeAnswers, caption, type, closeReceiver,
                                                  parent, modality, singleShowing);
    request.closeFunction = MessageBoxes::functionText(closeFunction);
    request.screenCentred = screenCentred;
    showBox(request);
}

void UIManager::showEditMessage(const QString& caption, MessageType type, const QString& initialText,
                                const QObject* receiver, const char* finishedSlot, bool screenCentred, QWidget* parent,
                                bool modality, bool singleShowing)
{
    WEQ_TRACE() << "Enter, caption = " << caption;
    MessageBoxes::BoxRequest request =
        boxRequest(MessageBoxes::BoxRequest::Edit, caption, type, receiver, parent, modality, singleShowing);
    // The edit box has no field of its own for its slot: the one to call on finishing travels as
    // closeFunction.
    request.closeFunction = MessageBoxes::functionText(finishedSlot);
    request.screenCentred = screenCentred;
    request.initialText = initialText;
    showBox(request);
}

// Shows a box without waiting for the answer; showBox adds the exec() for errors. A null box is
// ignored.
void UIManager::onShowCustomMessageBox(CCustomMessageBox* msg, QWidget* parent, bool modality)
{
    WEQ_TRACE() << "Enter";
    if (!msg)
        return;
    // The flags are passed along because setParent without them would turn the box into an
    // embedded child of the main window. setParent also hides the widget, so it must come before
    // the box is shown.
    if (parent && parent == m_pMainWindow)
        msg->setParent(m_pMainWindow, msg->windowFlags());
    if (modality) {
        // Changing the flags hides a visible window, so this precedes open().
        msg->setWindowFlags(msg->windowFlags() | Qt::WindowStaysOnTopHint);
        msg->open();
    } else {
        msg->show();
    }
}

// The answer is not looked at: accepted or rejected, the main window becomes usable again.
void UIManager::onQuestionMessageFinishedUnlockMainWindow(int)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setEnabled(true);
}

void UIManager::onShowCertificateErrorMessage(int errCode)
{
    WEQ_TRACE() << "Enter";
    // modality false merely avoids open() and the stay-on-top flag. As an error, the box still
    // runs through exec() in showBox.
    onShowErrorMessage(MessageBoxes::certificateErrorText(errCode), MessageType(kMessageTypeSignIn), nullptr, nullptr,
                       m_pMainWindow, false, false);
}

// Shows nothing itself but stores the texts for later. An empty list leaves the text of an earlier
// call in place.
void UIManager::onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList)
{
    WEQ_TRACE() << "Enter";
    if (!expiredCertsList.isEmpty())
        m_expiredCertsText = MessageBoxes::expiredCertificatesText(expiredCertsList);
    if (!expiringCertsList.isEmpty())
        m_expiringCertsText = MessageBoxes::expiringCertificatesText(expiringCertsList);
}

void UIManager::onShowMyCertFailureMessage()
{
    WEQ_TRACE() << "Enter";
    m_bIdentityCertFailed = true;
}

void UIManager::onShowNetworkMessageBox(const QString& errorMessage, const QString& header, const char* closeFunction)
{
    // sender() is the object whose signal runs this slot, and it becomes the receiver of
    // closeFunction. In a plain call outside signal delivery it is null.
    showNetworkBox(errorMessage, header, sender(), closeFunction);
}

void UIManager::showNetworkBox(const QString& errorMessage, const QString& header, QObject* closeReceiver,
                               const char* closeFunction)
{
    WEQ_TRACE() << "Enter, errorMessage = " << errorMessage;
    CCustomNetworkMessageBox* box = MessageBoxes::replaceNetworkBox(m_pNetworkMessageBox, m_pMainWindow, errorMessage,
                                                                    header, closeReceiver, closeFunction);
    if (m_pMainWindow)
        box->setParent(m_pMainWindow, box->windowFlags());
    box->show();
}

// Traced for flags 2: no box, and the tooltip gets header and message on two lines with true as
// its second argument. For flags 1 the box opens, and the tooltip call with the text is followed
// by one with an empty text.
void UIManager::onShowNetworkMessage(const QString& errorMessage, const QString& header, int flags,
                                     const char* closeFunction)
{
    WEQ_TRACE() << "Enter";
    if (flags & kNetworkBoxBit)
        showNetworkBox(errorMessage, header, sender(), closeFunction);
    if (!m_pMainWindow)
        return;
    m_pMainWindow->setTrayTooltip(header + "\n" + errorMessage, !(flags & kNetworkBoxBit));
    if (!(flags & kNetworkToolTipBit))
        m_pMainWindow->setTrayTooltip(QString(), false);
}

void UIManager::onShowProgress(const QString& caption, const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Enter";
    if (m_bQuitting)
        return;
    // With the window not shown at start, progress goes to the tray tooltip and the dialog stays
    // untouched.
    if (!MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true)) {
        if (m_pMainWindow)
            m_pMainWindow->setTrayTooltip(caption, true);
        return;
    }
    if (!m_pProgressDialog)
        return;
    // The dialog offers cancelling just if receiver and slot are given and the connection
    // succeeded; a slot name that does not match makes connect fail and so gives false.
    const bool cancellable = cancelReceiver && cancelFunction &&
                             connect(m_pProgressDialog, SIGNAL(cancelButtonClicked()), cancelReceiver, cancelFunction);
    m_pProgressDialog->showProgress(caption, cancellable);
    if (m_pMainWindow)
        m_pProgressDialog->setParent(m_pMainWindow, m_pProgressDialog->windowFlags());
    m_progressOpenTimer.start();
}

// Counterpart of onShowProgress, covering both of its outcomes, tray tooltip and dialog. It may be
// called with no progress running, as onConferenceCreateCompleted does for each result.
void UIManager::resetProgress()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setTrayTooltip(QString(), false);
    m_progressOpenTimer.stop();
    if (m_pProgressDialog)
        m_pProgressDialog->cancelProgressBar();
}

void UIManager::showTrayMessage(const QString& message)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->showMessage(tr("Qelto Agent"), message);
    else
        BaseUIManager::showTrayMessage(message);
}
