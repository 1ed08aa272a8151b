#include "agent/ui/callviews/CallNotificationsPanel.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/CallNotification.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int32_t kSettingAutoAnswerMode = 46;
constexpr int32_t kSettingNoPopUpsWithoutSip = 744;
constexpr int32_t kSettingCallNotifications = 840;
constexpr int32_t kSignalingSip = 2;
constexpr int32_t kSignalingH323Calls = 1;
constexpr int kNotificationsTraceError = 3;

bool ReadFlag(int32_t id)
{
    bool value = false;
    return WEQConfigurationModule::GetSetting(id, value) == 0 && value;
}

QScreen* ScreenOf(const QWidget* window)
{
    QScreen* screen = window != nullptr ? QGuiApplication::screenAt(window->pos()) : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

CallNotificationsPanel::CallNotificationsPanel(QWidget* parent)
    : QObject(parent), m_mainWindow(parent), m_currentScreen(QGuiApplication::primaryScreen())
{
    qRegisterMetaType<TelephonyAction>("TelephonyAction");
    m_positions.fill(-1);
}

CallNotificationsPanel::~CallNotificationsPanel()
{
    qDeleteAll(m_notifications);
}

CallNotification* CallNotificationsPanel::notification(int sessionId) const
{
    return m_notifications.value(sessionId, nullptr);
}

bool CallNotificationsPanel::isShown(int sessionId) const
{
    return m_notifications.contains(sessionId);
}

void CallNotificationsPanel::addNotification(const SessionDetails& session)
{
    QMutexLocker lock(&m_mutex);
    const bool wanted = ReadFlag(kSettingCallNotifications) && !ReadFlag(kSettingAutoAnswerMode) &&
                        !session.autoAnswer && !session.outgoing && session.callState == kCallStateRinging &&
                        !isShown(session.callId);
    if (!wanted)
        return;
    if (WEQConfigurationModule::GetSignaling() != kSignalingSip && ReadFlag(kSettingNoPopUpsWithoutSip))
        return;
    auto* popUp = new CallNotification(session);
    connect(popUp, &CallNotification::closeButtonClicked, this, &CallNotificationsPanel::onNotificationClose,
            Qt::DirectConnection);
    connect(popUp, &CallNotification::acceptButtonClicked, this,
            &CallNotificationsPanel::onAcceptCallButtonClicked, Qt::DirectConnection);
    connect(popUp, &CallNotification::canBeClosed, this, &CallNotificationsPanel::onMouseLeftCallNotification,
            Qt::DirectConnection);
    setCallNotificatorPosition(popUp, session.callId);
    popUp->show();
    popUp->raise();
    m_notifications.insert(session.callId, popUp);
}

void CallNotificationsPanel::setCallNotificatorPosition(CallNotification* popUp, int sessionId)
{
    auto slot = std::find(m_positions.begin(), m_positions.end(), sessionId);
    if (slot == m_positions.end())
        slot = std::find(m_positions.begin(), m_positions.end(), -1);
    int position = -1;
    if (slot != m_positions.end()) {
        *slot = sessionId;
        position = static_cast<int>(slot - m_positions.begin());
    }
    QScreen* screen = ScreenOf(m_mainWindow);
    if (screen == nullptr) {
        WEQ_TRACE().SetLevel(kNotificationsTraceError) << "Parent screen is not found";
        return;
    }
    const QRect area = screen->availableGeometry();
    popUp->move(area.right() - kRightOffset, area.bottom() - (position + 1) * kRowHeight);
}

void CallNotificationsPanel::freePosition(int sessionId)
{
    std::replace(m_positions.begin(), m_positions.end(), sessionId, -1);
}

void CallNotificationsPanel::removeNotification(int sessionId, bool isForceClose)
{
    bool lastClosed = false;
    {
        QMutexLocker lock(&m_mutex);
        CallNotification* popUp = m_notifications.value(sessionId, nullptr);
        if (popUp == nullptr)
            return;
        popUp->disableAcceptButton();
        if (!isForceClose && popUp->isMouseOver()) {
            m_closeWhenMouseLeft.insert(sessionId);
            return;
        }
        popUp->hide();
        freePosition(sessionId);
        m_closeWhenMouseLeft.remove(sessionId);
        m_notifications.remove(sessionId);
        popUp->deleteLater();
        lastClosed = m_notifications.isEmpty();
    }
    // Emitted with the lock released, so that a receiver may call back.
    if (lastClosed)
        emit allNotificationsClosed();
}

void CallNotificationsPanel::onMouseLeftCallNotification(int sessionId)
{
    if (!m_closeWhenMouseLeft.contains(sessionId))
        return;
    removeNotification(sessionId, true);
    QMutexLocker lock(&m_mutex);
    m_closeWhenMouseLeft.remove(sessionId);
}

void CallNotificationsPanel::onAcceptCallButtonClicked(int sessionId)
{
    removeNotification(sessionId, true);
    emit acceptCallButtonClicked(sessionId, -1, TA_ANSWER, QString(), true);
}

void CallNotificationsPanel::onNotificationClose(int sessionId)
{
    if (WEQConfigurationModule::GetSignaling() != kSignalingH323Calls) {
        removeNotification(sessionId, true);
        return;
    }
    bool noneVisible = false;
    {
        QMutexLocker lock(&m_mutex);
        CallNotification* popUp = m_notifications.value(sessionId, nullptr);
        if (popUp == nullptr)
            return;
        popUp->hide();
        freePosition(sessionId);
        noneVisible = std::none_of(m_notifications.cbegin(), m_notifications.cend(),
                                   [](const CallNotification* shown) { return shown->isVisible(); });
    }
    if (noneVisible)
        emit allNotificationsClosed();
}

void CallNotificationsPanel::onH323SessionUpdated(const SessionDetails& session)
{
    if (session.callState == kCallStateActive) {
        bool shown = false;
        {
            QMutexLocker lock(&m_mutex);
            shown = isShown(session.callId);
        }
        if (shown) {
            removeNotification(session.callId);
            return;
        }
    }
    addNotification(session);
}

void CallNotificationsPanel::onSipSessionUpdated(const SessionDetails& session)
{
    if (session.callState != kCallStateRinging)
        removeNotification(session.callId);
}

bool CallNotificationsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move && watched == m_mainWindow) {
        QScreen* screen = QGuiApplication::screenAt(m_mainWindow->pos());
        if (screen != nullptr && screen != m_currentScreen && screen->geometry().contains(m_mainWindow->geometry())) {
            m_currentScreen = screen;
            QMutexLocker lock(&m_mutex);
            for (auto it = m_notifications.begin(); it != m_notifications.end(); ++it)
                setCallNotificatorPosition(it.value(), it.key());
        }
    }
    return QObject::eventFilter(watched, event);
}
