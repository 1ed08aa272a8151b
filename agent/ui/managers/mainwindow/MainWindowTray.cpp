// The main window's tray icon: its states, the spinner, the ringing blink,
// the tool tip and the balloons.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/widgets/SkinIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

const char kProductName[] = "Qelto Agent";
// Shared by the balloon and the notice that replaces it, so both ask for ten seconds.
constexpr int kBalloonMs = 10000;

} // namespace

// Icon changes for states and spinner frames both pass through here, which keeps the remembered
// path in step with the icon shown.
void CWEQMainWindow::showTrayIcon(const QString& path)
{
    m_trayIconShown = path;
    m_pTrayIcon->setIcon(QeltoWidgets::SkinIcon(path));
}

void CWEQMainWindow::setTrayState(int state)
{
    WEQ_TRACE() << "Enter : " << state;
    // Stopped before the icon is chosen, otherwise the spinner's next frame would replace the icon
    // of the new state.
    m_pTrayAnimation->stop();
    switch (state) {
    case 1:
        showTrayIcon(":/Icons/Resources/skins/default/icons/config/validation-error.svg");
        break;
    case 2:
        showTrayIcon(m_trayRingIconPath);
        break;
    case 3:
        // The plain icon stands until the animation delivers its first frame.
        showTrayIcon(m_trayIconPath);
        m_pTrayAnimation->start();
        break;
    default:
        showTrayIcon(m_trayIconPath);
        break;
    }
}

void CWEQMainWindow::onTrayFrameChanged(int frame)
{
    showTrayIcon(QString(":/Icons/Resources/skins/default/icons/other/tray-spinner-%1.svg").arg(frame));
}

// Each call shows one half of the blink and flips the flag for the next: with the flag set the
// ring icon shows, on the following call the plain one, then the ring again.
void CWEQMainWindow::onUpdateCallState()
{
    setTrayState(m_callStateBlink ? 2 : 0);
    m_callStateBlink = !m_callStateBlink;
}

void CWEQMainWindow::setTrayTooltip(const QString& text, bool showBalloon)
{
    if (!m_pTrayIcon)
        return;
    // An empty text restores the product name and shows no balloon, whatever showBalloon says.
    if (text.isEmpty()) {
        m_pTrayIcon->setToolTip(tr(kProductName));
        return;
    }
    m_pTrayIcon->setToolTip(text);
    WEQ_TRACE() << "ShowMessage: " << text;
    if (showBalloon)
        showMessage(tr(kProductName), text);
}

void CWEQMainWindow::showMessage(const QString& title, const QString& text)
{
    if (!m_pTrayIcon)
        return;
    WEQ_TRACE() << "ShowMessage: " << title << ", " << text;
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        m_pTrayIcon->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
    else
        showNotice(text);
    // Recorded whether the text went out as a balloon or as a notice.
    m_lastTrayMessage = QStringList{title, text};
}

// No tray would show the balloon: its text stands in the bottom row, left
// of the dock's toggle, for as long as the balloon would.
void CWEQMainWindow::showNotice(const QString& text)
{
    // Label and timer are made at the first notice and reused. The timer belongs to the label and
    // the label to the window, so they go with it.
    if (!m_pNotice) {
        m_pNotice = new QLabel(this);
        m_pNotice->setObjectName(objectName() + "_Notice");
        m_pNotice->setProperty("name", "Notice");
        ui->horizontalLayout_3->insertWidget(1, m_pNotice);
        m_pNoticeTimer = new QTimer(m_pNotice);
        m_pNoticeTimer->setSingleShot(true);
        connect(m_pNoticeTimer, &QTimer::timeout, m_pNotice, &QLabel::hide);
    }
    m_pNotice->setText(text);
    m_pNotice->show();
    // Starting a running timer begins its time again: a second notice four seconds after the first
    // still stands for the full ten.
    m_pNoticeTimer->start(kBalloonMs);
}
