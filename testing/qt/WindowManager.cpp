/*
 * Runs openbox as a child process and reads what it and the X server report by parsing the output
 * of xprop and xwininfo. Start() and StartPlacing() both end in Launch(), which returns true only
 * once openbox has run its startup command. The query functions share no state with the class;
 * each call runs the tools anew.
 */
#include "testing/qt/WindowManager.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamWriter>

#include <csignal>

namespace QeltoTest {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started fails here as well, so the callers see empty text and
    // report nothing found.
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
    // For a property that is not set, xprop prints a message without "#".
    if (list < 0)
        return ids;
    for (const QString& id : text.mid(list + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Base 16 accepts the "0x" prefix: "0x20" gives 32. An id of "0x0" is kept as 0, which
        // ActiveWindow() passes on as none.
        const unsigned long value = id.trimmed().toULong(&ok, 16);
        if (ok)
            ids << value;
    }
    return ids;
}

// The numbers of a CARDINAL property, "NAME(CARDINAL) = 1, 2, 3".
QList<int> Cardinals(const QStringList& xpropArguments)
{
    QList<int> numbers;
    const QString text = RunTool("xprop", xpropArguments);
    const int list = text.indexOf('=');
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" gives 1, 1, 20, 5; a message about a missing
    // property fails this test.
    if (!text.contains("(CARDINAL)") || list < 0)
        return numbers;
    for (const QString& number : text.mid(list + 1).split(',', Qt::SkipEmptyParts))
        numbers << number.trimmed().toInt();
    return numbers;
}

// One "Name:  value" line of xwininfo's report.
int WindowInfo(const QString& report, const QString& name)
{
    // The colon makes the whole name match, and a name not in the report gives 0.
    for (const QString& line : report.split('\n'))
        if (line.trimmed().startsWith(name + ":"))
            return line.section(':', 1).trimmed().toInt();
    return 0;
}

} // namespace

QRect WorkArea()
{
    const QList<int> area = Cardinals({"-root", "_NET_WORKAREA"});
    // The property holds four numbers for each desktop; the first four are used.
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

QRect DisplayedFrame(unsigned long window)
{
    const QString id = QString::number(window);
    const QList<int> extents = Cardinals({"-id", id, "_NET_FRAME_EXTENTS"});
    const QString report = RunTool("xwininfo", {"-id", id});
    if (extents.size() != 4 || !report.contains("Map State: IsViewable"))
        return QRect();
    // A window of 300x200 at 11,30 with extents 1, 1, 20, 5 gives a frame of 302x225 at 10,10.
    const QRect shown(WindowInfo(report, "Absolute upper-left X"), WindowInfo(report, "Absolute upper-left Y"),
                      WindowInfo(report, "Width"), WindowInfo(report, "Height"));
    // The extents are left, right, top, bottom.
    return shown.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
}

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
    // A stopped process does not act on the terminate signal until it continues, so without this a
    // paused openbox would use up the whole wait below.
    Resume();
    m_process.terminate();
    m_process.waitForFinished(5000);
}

bool WindowManager::Start()
{
    return Launch({});
}

bool WindowManager::StartPlacing(const QString& title, const QPoint& corner)
{
    // m_config is declared before m_process and so destroyed after it: the folder lasts as long as
    // the process.
    QFile config(m_config.filePath("rc.xml"));
    if (!m_config.isValid() || !config.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&config);
    xml.writeStartDocument();
    xml.writeStartElement("openbox_config");
    xml.writeDefaultNamespace("http://openbox.org/3.4/rc");
    xml.writeStartElement("applications");
    xml.writeStartElement("application");
    xml.writeAttribute("title", title);
    xml.writeStartElement("position");
    xml.writeAttribute("force", "yes");
    xml.writeTextElement("x", QString::number(corner.x()));
    xml.writeTextElement("y", QString::number(corner.y()));
    xml.writeEndDocument();
    // Closing writes out what is buffered, so the error test sees a failed write and openbox finds
    // a complete file.
    config.close();
    return config.error() == QFile::NoError && Launch({"--config-file", config.fileName()});
}

bool WindowManager::Launch(const QStringList& arguments)
{
    // openbox takes the display (and names itself on the root window) before
    // it has finished starting, and a window mapped in between is never
    // mapped. The command it runs once started is the sign that it manages
    // windows: its line on openbox's standard output.
    m_process.start("openbox", QStringList(arguments) << "--startup" << QString("echo ") + kReady);
    if (!m_process.waitForStarted(5000))
        return false;
    // Collected across calls, as the marker may arrive in pieces.
    QByteArray output;
    return QTest::qWaitFor(
        [&] {
            output += m_process.readAllStandardOutput();
            return output.contains(kReady);
        },
        15000);
}

bool WindowManager::Pause()
{
    // The state test comes first because processId() is 0 without a process, and kill() with 0
    // would stop the test's own process group.
    return m_process.state() == QProcess::Running && kill(static_cast<pid_t>(m_process.processId()), SIGSTOP) == 0;
}

bool WindowManager::Resume()
{
    return m_process.state() == QProcess::Running && kill(static_cast<pid_t>(m_process.processId()), SIGCONT) == 0;
}

} // namespace QeltoTest
