#include "agent/main/IdleCursor.h"

#include <QApplication>
#include <QEvent>

IdleCursor::IdleCursor(int restMs) : m_flashTime(QApplication::cursorFlashTime())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(restMs);
    connect(&m_timer, &QTimer::timeout, this, &IdleCursor::rest);
    qApp->installEventFilter(this);
    m_timer.start();
}

IdleCursor::~IdleCursor()
{
    if (m_resting)
        QApplication::setCursorFlashTime(m_flashTime);
}

bool IdleCursor::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        if (m_resting) {
            m_resting = false;
            QApplication::setCursorFlashTime(m_flashTime);
        }
        m_timer.start();
        break;
    default:
        break;
    }
    return false;
}

void IdleCursor::rest()
{
    if (m_flashTime == 0)
        return;
    m_resting = true;
    QApplication::setCursorFlashTime(0);
}
