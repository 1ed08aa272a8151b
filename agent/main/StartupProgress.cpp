#include "agent/main/StartupProgress.h"

#include "agent/ui/managers/base/BaseUIManager.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdint>

StartupProgress::StartupProgress(BaseUIManager& ui) : m_ui(ui)
{
    connect(this, &StartupProgress::stepReached, this, &StartupProgress::show, Qt::QueuedConnection);
}

void StartupProgress::wait(uint32_t boundMs)
{
    QEventLoop loop;
    connect(this, &StartupProgress::startEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!m_started) {
        bound.start(static_cast<int>(std::min<uint32_t>(boundMs, INT32_MAX)));
        // Clicks and keys wait for the windows they are meant for.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_waitOver = true;
}

void StartupProgress::progress(const QString& text, const QString& data)
{
    emit stepReached(data.isEmpty() ? text : text + " " + data);
}

void StartupProgress::started()
{
    m_started = true;
    emit startEnded();
}

void StartupProgress::show(const QString& text)
{
    if (!m_waitOver)
        m_ui.showStartupProgress(text);
}
