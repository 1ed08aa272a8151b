#include "agent/main/StartupProgress.h"

#include "agent/ui/managers/base/BaseUIManager.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("StartupProgress", text);
}

} // namespace

QString StartupStepText(const QString& text, const QString& data)
{
    if (text == QLatin1String("display_wait_mycert")) {
        // The data counts the seconds waited: "%d secs", empty for none.
        const QRegularExpressionMatch seconds = QRegularExpression("^(\\d+) secs$").match(data);
        return seconds.hasMatch() ? Tr("Waiting for the certificates (%1 s)...").arg(seconds.captured(1))
                                  : Tr("Waiting for the certificates...");
    }
    static const std::pair<const char*, const char*> kSteps[] = {
        {"NetworkInit", "Starting the network..."},
        {"SecurityInit", "Preparing secure connections..."},
        {"display_mycert_success", "The identity certificate is in place."},
        // The words the identity certificate's failure has in its box.
        {"display_mycert_failure", "Failed to apply Identity Certificate, please contact system administrator"},
        {"display_mycert_pending", "The identity certificate is still being issued..."},
        // The core says these when its wait found no server configured
        // (nor one that LLDP brought): nothing was tried to reach.
        {"no_file_server", "No configuration file server is configured yet."},
        {"no_call_server", "No call server is configured yet."},
        {"started", "Started."},
    };
    for (const auto& [status, words] : kSteps)
        if (text == QLatin1String(status))
            return Tr(words);
    return Tr("Starting...");
}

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
    emit stepReached(StartupStepText(text, data));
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
