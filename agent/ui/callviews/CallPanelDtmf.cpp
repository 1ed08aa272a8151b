// The call panel's DTMF entry (its box, the dial pad, the keyboard), the
// keyboard capture during a call and the panel's own key handling.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelForm.h"
#include "agent/ui/managers/docking/TabsScrollArea.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/TitleBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

// Does nothing but trace for a call where isKxzCall() holds while work codes are available; the
// menu entry below opens the box without that test.
void CallPanel::onDTMFClicked()
{
    WEQ_TRACE() << "Enter";
    if (!(m_workCodeFeatureAvailable && isKxzCall()))
        showDTMFInputBox();
}

void CallPanel::onDTMFFromMenuClicked()
{
    showDTMFInputBox();
}

// Opens the box and makes it the place where typed and dial pad keys go. The other entries and the
// name are hidden first.
void CallPanel::showDTMFInputBox()
{
    WEQ_TRACE() << "Enter";
    hideEntriesFor(ui->m_pDTMFInputBox);
    m_callInfoDisplay->showName(false);
    ui->m_pDTMFInputBox->show();
    ui->m_pDTMFInputBox->setFocus();
    // An inactive window receives no real focus until it is activated, so the dial pad's target is
    // set by hand here.
    if (!isActiveWindow())
        m_dialPadTarget = ui->m_pDTMFInputBox->focusWidget();
    // From now on a setFocus() on the panel lands in the box.
    setFocusProxy(ui->m_pDTMFInputBox);
    emit raiseGrabDialPadInput(this, true);
}

// Turns an edit of the box into one key signal by comparing the new length with m_dtmfLength. From
// "12" to "123" the length grows from 2 to 3 and the last character sends 3; back to "12" sends
// KeyBackspace. Other characters send nothing but still count in the length.
void CallPanel::onDTMFChanged(const QString& text)
{
    if (text.size() < m_dtmfLength) {
        emit raiseDTMFButtonEntered(KeyBackspace);
    } else if (text.size() > m_dtmfLength) {
        const QChar last = text.back();
        if (last == '#')
            emit raiseDTMFButtonEntered(KeyPound);
        else if (last == '*')
            emit raiseDTMFButtonEntered(KeyStar);
        else if (last.isDigit())
            emit raiseDTMFButtonEntered(static_cast<UIKeys>(last.digitValue()));
    } else {
        WEQ_TRACE().SetLevel(kTraceError) << "DTMF text changed signal received, but sizes are equal.";
    }
    m_dtmfLength = text.size();
}

void CallPanel::onDTMFInputFinished()
{
    WEQ_TRACE() << "Enter";
    // A repeated finish finds the box hidden and changes nothing.
    if (ui->m_pDTMFInputBox->isHidden())
        return;
    ui->m_pDTMFInputBox->clear();
    // The next entry must start from 0: with 3 left over, a first "5" would have the smaller
    // length 1 and be sent as a backspace.
    m_dtmfLength = 0;
    const int state = m_details.callState;
    // During a consultation the panel returns to the face of that state, with its direction and
    // start time kept, instead of closing the entry in the usual way.
    if (state == kCallStateConsultTransfer || state == kCallStateConsultConference) {
        ui->m_pDTMFInputBox->hide();
        switchFace(static_cast<CallState>(state), m_details.outgoing, m_details.startTime);
    } else {
        closeEntry();
    }
}

void CallPanel::onDTMFInitiatedFromKeyboard(const QString& key)
{
    WEQ_TRACE() << "Initiate DTMF input from keyboard/dialpad, digit: " << key;
    if (!ui->m_pDTMFInputBox->isEnabled())
        return;
    // The box is opened before the key is added, so the key that started the entry becomes part of
    // it.
    showDTMFInputBox();
    ui->m_pDTMFInputBox->appendText(key);
}

// Translates a dial pad key into a key press for the widget in m_dialPadTarget. With the target
// gone or invisible the key is dropped, KeyDial included.
void CallPanel::handleDialpadClick(UIKeys key)
{
    WEQ_TRACE() << "Enter, key = " << int(key);
    if (m_dialPadTarget.isNull() || !m_dialPadTarget->isVisible())
        return;
    // Dial ends a DTMF entry while its box is shown; otherwise it places the call.
    if (key == KeyDial) {
        if (!ui->m_pDTMFInputBox->isHidden())
            emit raiseDTMFInputFinished();
        else
            onMakeCallClicked();
        return;
    }
    int code = 0;
    QString text;
    if (key >= Key0 && key <= Key9) {
        // Relies on Key0 to Key9 having the values 0 to 9: 7 gives Qt::Key_7 and the text "7".
        code = Qt::Key_0 + key;
        text = QString::number(int(key));
    } else if (key == KeyStar) {
        code = Qt::Key_Asterisk;
        text = "*";
    } else if (key == KeyPound) {
        code = Qt::Key_NumberSign;
        text = "#";
    } else if (key == KeyBackspace) {
        code = Qt::Key_Backspace;
    } else {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack. Event
    // filters on the target see it first, as they would a real key press.
    QCoreApplication::sendEvent(m_dialPadTarget, &press);
}

void CallPanel::onEditControlFocusIn(QWidget* sender)
{
    // The inner widget that holds the focus is preferred, since key presses are sent straight to
    // the target. A null sender keeps the old target but still grabs the dial pad.
    if (sender != nullptr)
        m_dialPadTarget = sender->focusWidget() != nullptr ? sender->focusWidget() : sender;
    emit raiseGrabDialPadInput(this, true);
}

void CallPanel::installKeyFilter(QWidget* widget)
{
    // Qt keeps one entry per filter object, so installing it again on the same widget does not
    // make keys arrive twice.
    widget->installEventFilter(&m_keyFilter);
    m_dialPadTarget = widget;
    emit raiseGrabDialPadInput(this, true);
}

void CallPanel::onFocusChanged(QWidget* /*lost*/, QWidget* got)
{
    // Null means that no widget of the application has the focus now; the last target is kept.
    if (got == nullptr)
        return;
    const QWidget* window = got->window();
    bool qualifies = false;
    // In the main window only the panel itself, title bars, tool buttons, sliders and three named
    // labels count, so text fields keep their own typing. A CTabsScrollArea counts in every
    // window.
    if (window != nullptr && window->objectName() == "MainWindow") {
        const QString name = got->objectName();
        qualifies = got == this || qobject_cast<CTitleBar*>(got) != nullptr ||
                    qobject_cast<QToolButton*>(got) != nullptr || qobject_cast<QSlider*>(got) != nullptr ||
                    (qobject_cast<QLabel*>(got) != nullptr &&
                     (name == "m_pCallInfoDisplay" || name == "AgentStatusIcon" || name == "MainMenuChevron"));
    }
    if (qualifies || qobject_cast<CTabsScrollArea*>(got) != nullptr)
        installKeyFilter(got);
}

void CallPanel::connectKeyboardCapture()
{
    // Drops earlier connections first; otherwise a second start would handle each key twice.
    stopKeyboardCapture();
    m_captureConnections.append(connect(qApp, &QApplication::focusChanged, this, &CallPanel::onFocusChanged));
    m_captureConnections.append(connect(&m_keyFilter, &DTMFEventFilter::raiseDTMFInitiatedFromKeyboard, this,
                                        &CallPanel::onDTMFInitiatedFromKeyboard));
}

void CallPanel::startKeyboardCapture()
{
    if (isActiveWindow())
        setFocus();
    else
        onFocusChanged(nullptr, this);
    // focusChanged reports only later changes and is not connected yet, so the widget that has the
    // focus already is handled by this direct call.
    onFocusChanged(this, QApplication::focusWidget());
    connectKeyboardCapture();
    // Must follow connectKeyboardCapture(), whose initial stop also disconnects m_finishRelay.
    m_finishRelay =
        connect(&m_keyFilter, &DTMFEventFilter::raiseDTMFInputFinished, this, &CallPanel::raiseDTMFInputFinished);
}

// Can be called repeatedly: the list is emptied, and disconnecting a connection that is already
// gone has no effect.
void CallPanel::stopKeyboardCapture()
{
    for (const QMetaObject::Connection& connection : m_captureConnections)
        disconnect(connection);
    m_captureConnections.clear();
    disconnect(m_finishRelay);
}

bool CallPanel::event(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return CCustomFrame::event(event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->isAutoRepeat()) {
        keyEvent->ignore();
        QString text = ui->m_pDTMFInputBox->text();
        text.chop(1);
        ui->m_pDTMFInputBox->setText(text);
        return true;
    }
    const int key = keyEvent->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // While the box is shown the panel swallows the keys that reach it; Enter and Escape finish
    // the entry.
    if (!ui->m_pDTMFInputBox->isHidden()) {
        if (enter || key == Qt::Key_Escape)
            emit raiseDTMFInputFinished();
        return true;
    }
    // Enter acts on the first visible entry, in the order number, transfer, conference, and is
    // consumed even when none is visible.
    if (event->type() == QEvent::KeyPress && enter) {
        if (!ui->m_pInputNumberBox->isHidden()) {
            onMakeCallClicked();
        } else if (!ui->m_pTransferControlBox->isHidden()) {
            onTransferClicked();
        } else if (!ui->m_pConferenceControlBox->isHidden() && ui->m_pConferenceControlBox->isEnabled()) {
            onConferenceClicked();
        }
        return true;
    }
    return CCustomFrame::event(event);
}
