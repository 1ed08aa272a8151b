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

namespace {

const char kReady[] = "qelto-window-manager-ready";

// The window ids of a root window property, "NAME(WINDOW): window id # 0x..., 0x...".
QList<unsigned long> RootWindows(const char* property)
{
    QList<unsigned long> ids;
    const QString text = RunTool("xprop", {"-root", property});
    const int list = text.indexOf('#');
    if (list < 0)
        return ids;
    for (const QString& id : text.mid(list + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned long value = id.trimmed().toULong(&ok, 16);
        if (ok)
            ids << value;
    }
    return ids;
}

} // namespace

unsigned long ActiveWindow()
{
    const QList<unsigned long> ids = RootWindows("_NET_ACTIVE_WINDOW");
    return ids.isEmpty() ? 0 : ids.first();
}

QList<unsigned long> StackingOrder()
{
    return RootWindows("_NET_CLIENT_LIST_STACKING");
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
    // openbox takes the display (and names itself on the root window) before
    // it has finished starting, and a window mapped in between is never
    // mapped. The command it runs once started is the sign that it manages
    // windows: its line on openbox's standard output.
    m_process.start("openbox", {"--startup", QString("echo ") + kReady});
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray output;
    return QTest::qWaitFor(
        [&] {
            output += m_process.readAllStandardOutput();
            return output.contains(kReady);
        },
        15000);
}

} // namespace QeltoTest
