#include "testing/qt/WindowManager.h"

#include <QTest>

namespace QeltoTest {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(5000);
}

bool WindowManager::Start()
{
    m_process.start("openbox", QStringList());
    if (!m_process.waitForStarted(5000))
        return false;
    return QTest::qWaitFor(
        [] {
            return RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        15000);
}

} // namespace QeltoTest
