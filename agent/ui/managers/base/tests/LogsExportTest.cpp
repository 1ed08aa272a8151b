// The logs export: the exporter's command line, the flushes under their
// watchdog, a missing exporter (logged and shown), and one export at a
// time.
#include "ManagersTesting.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/DataFolder.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(LogsExportArguments, Table)
{
    TempDir root;
    const QString base = QString::fromStdString(root.Path());
    const QString emptyGlobal = base + "/empty";
    const QString fullGlobal = base + "/full";
    QDir().mkpath(emptyGlobal);
    QDir().mkpath(fullGlobal);
    TestFiles::WriteFileText((fullGlobal + "/directive.txt").toStdString(), "x");
    const QString logs = base + "/logs";

    struct Row {
        const char* name;
        LogsExportFolders folders;
        QStringList expected;
    };
    const Row rows[] = {
        {"no extra folder, Global holds a file",
         {base, fullGlobal, logs, ""},
         {"-C=" + base, "-CO=" + fullGlobal, "-P=" + logs, "-S"}},
        {"empty Global", {base, emptyGlobal, logs, ""}, {"-C=" + base, "-P=" + logs, "-S"}},
        {"missing Global", {base, base + "/none", logs, ""}, {"-C=" + base, "-P=" + logs, "-S"}},
        {"another extra folder",
         {base, emptyGlobal, logs, base + "/more"},
         {"-C=" + base, "-P=" + logs + ";" + base + "/more", "-S"}},
        {"the same folder twice", {base, emptyGlobal, logs, logs}, {"-C=" + base, "-P=" + logs, "-S"}},
        {"the same folder, written otherwise",
         {base, emptyGlobal, logs, base + "/./logs/"},
         {"-C=" + base, "-P=" + logs, "-S"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CrashReporterArguments(row.folders), row.expected) << row.name;
}

TEST(LogsExportArguments, LogPathOnTheCommandLineNamesTheLogFolder)
{
    TempDir root;
    const QString logPath = QString::fromStdString(root.Path()) + "/given";
    EXPECT_NE(CurrentLogsExportFolders().logs, logPath);
    QCommandLineParser& parser = commandLineParser();
    ASSERT_TRUE(parser.parse({"agent", "--logpath", logPath}));
    EXPECT_EQ(CurrentLogsExportFolders().logs, logPath);
    ASSERT_TRUE(parser.parse({"agent", "--logpath", ""}));
    EXPECT_EQ(CurrentLogsExportFolders().logs, WEQConfigurationModule::LogsFolder()) << "empty: the default";
    ASSERT_TRUE(parser.parse({"agent"}));
}

// The manager with the error boxes it would show recorded (type and
// text).
class ExportManager : public ManagersTest::TrayRecordingManager {
public:
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject*, const char*, QWidget*, bool,
                            bool) override
    {
        errorMessages << QString("%1: %2").arg(int(type)).arg(caption);
    }
    QStringList errorMessages;
};

// An exporter script in a folder of the test's own: it writes its
// arguments, one a line, and then waits `seconds`.
QString WriteExporter(const TempDir& folder, int seconds)
{
    const QString path = QString::fromStdString(folder.Path()) + "/CrashReporter";
    TestFiles::WriteFileText(path.toStdString(),
                             "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\nsleep " +
                                 std::to_string(seconds) + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct FlushRecord {
    std::atomic<bool> aborted{false};
    std::atomic<int> flushes{0};
};

// A flush that returns at once, and one that blocks until it is asked to
// stop (at most 20 s).
LogFlushStep QuickFlush(FlushRecord& record)
{
    return {[&record] { ++record.flushes; }, [&record] { record.aborted = true; }};
}

LogFlushStep StuckFlush(FlushRecord& record)
{
    return {[&record] {
                ++record.flushes;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!record.aborted && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            [&record] { record.aborted = true; }};
}

// The exporter's end, seen through its finished signal.
class FinishedSpy {
public:
    explicit FinishedSpy(QProcess* process)
    {
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [this] { m_finished = true; });
    }
    bool wait(int ms)
    {
        return QTest::qWaitFor([this] { return m_finished; }, ms);
    }

private:
    bool m_finished = false;
};

TEST(LogsExport, StuckFlushIsAbortedAfterTwoSecondsAndTheExportGoesOn)
{
    TempDir folder;
    const QString program = WriteExporter(folder, 0);
    ASSERT_TRUE(commandLineParser().parse({"agent"}));
    FlushRecord first, stuck, last;
    ExportManager manager;
    manager.setExporterProgram(program);
    manager.setLogFlushSteps({QuickFlush(first), StuckFlush(stuck), QuickFlush(last)});

    // The GUI thread keeps serving events while the flushes run.
    int served = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++served; });
    ticker.start(100);

    QElapsedTimer clock;
    clock.start();
    manager.onLogsSaveAs();
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 15000);
    EXPECT_TRUE(stuck.aborted);
    EXPECT_FALSE(first.aborted) << "a flush that returned in time is not asked to stop";
    EXPECT_EQ(first.flushes + stuck.flushes + last.flushes, 3);
    EXPECT_GE(served, 5);

    QProcess* exporter = manager.exporterProcess();
    ASSERT_NE(exporter, nullptr);
    EXPECT_TRUE(manager.errorMessages.isEmpty()) << "an exporter that started shows no box";
    FinishedSpy finished(exporter);
    ASSERT_TRUE(finished.wait(10000));
    const QStringList arguments =
        QString::fromStdString(TestFiles::ReadFileText((program + ".args").toStdString())).split('\n');
    ASSERT_GE(arguments.size(), 3);
    EXPECT_TRUE(arguments[0].startsWith("-C=")) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments.contains("-S")) << arguments.join(' ').toStdString();
    EXPECT_EQ(manager.exporterProcess(), nullptr) << "the finished exporter is let go";
}

// The person who asked is told, with a box titled with the product's name.
TEST(LogsExport, AMissingExporterIsLoggedAndShownInABox)
{
    TempDir folder;
    ExportManager manager;
    manager.setExporterProgram(QString::fromStdString(folder.Path()) + "/CrashReporter");
    manager.setLogFlushSteps({});
    const size_t from = AppLogFolder::Text().size();
    manager.onLogsSaveAs();
    EXPECT_NE(ManagersTest::LogSince(from).find("Can't run the CrashReporter"), std::string::npos);
    EXPECT_EQ(manager.errorMessages.join('\n').toStdString(),
              "0: The logs could not be exported: the log exporter could not be started.");
    EXPECT_TRUE(manager.trayMessages.isEmpty());
}

TEST(LogsExport, OneExportAtATimeAndOnlyTheFinishedExporterGoes)
{
    TempDir folder;
    ManagersTest::TrayRecordingManager manager;
    manager.setExporterProgram(WriteExporter(folder, 30));
    manager.setLogFlushSteps({});
    manager.onLogsSaveAs();
    QProcess* running = manager.exporterProcess();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->state(), QProcess::Running);

    manager.onLogsSaveAs();
    EXPECT_EQ(manager.exporterProcess(), running) << "a second export while one runs is ignored";
    EXPECT_EQ(running->state(), QProcess::Running);

    // Another process's end leaves the running exporter alone.
    auto* other = new QProcess(&manager);
    QObject::connect(other, SIGNAL(finished(int, QProcess::ExitStatus)), &manager,
                     SLOT(onProcessFinished(int, QProcess::ExitStatus)));
    FinishedSpy otherFinished(other);
    other->start("true", QStringList());
    ASSERT_TRUE(otherFinished.wait(10000));
    EXPECT_EQ(manager.exporterProcess(), running);
    EXPECT_EQ(running->state(), QProcess::Running);

    FinishedSpy finished(running);
    manager.onProcessCanceled();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(manager.exporterProcess(), nullptr);
}

} // namespace
