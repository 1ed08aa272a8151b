// The exporter program for real: what its zip holds from a data folder that
// also keeps the settings databases and the credential store.
#include "agent/tools/crashreporter/LogBundle.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <quazip5/quazip.h>

#include <string>

namespace {

void Write(const QString& path, const std::string& text = "text")
{
    QDir().mkpath(QFileInfo(path).path());
    TestFiles::WriteFileText(path.toStdString(), text);
}

QStringList ZipListing(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {"cannot open " + path};
    QStringList names = zip.getFileNameList();
    names.sort();
    return names;
}

int RunCrashReporter(const QStringList& arguments, QString& errors)
{
    QProcess process;
    process.start(QString::fromStdString(TestTree::BuildPath(CRASHREPORTER_PROGRAM)), arguments);
    if (!process.waitForFinished(30000))
        return -1;
    errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(CrashReporter, ZipHoldsTheLogsAndHarmlessFilesButNoDatabaseOrCredentials)
{
    TempDir root;
    const QString data = QString::fromStdString(root.Path()) + "/data";
    Write(data + "/startupconfig.ini");
    Write(data + "/config-spec.xml");
    Write(data + "/key-strokes.json");
    Write(data + "/Workspaces/Mine.xml");
    Write(data + "/db/agent.db", "secret rows");
    Write(data + "/db/agent_bak.db", "secret rows");
    Write(data + "/agent.db", "secret rows");
    Write(data + "/credentials/store", "sealed");
    Write(data + "/keys/credentials.key", "key");
    Write(data + "/notes.txt", "not on the list");
    Write(data + "/logs/qelto-agent1.txt", "log");
    const QString global = QString::fromStdString(root.Path()) + "/Global";
    Write(global + "/config.xml");
    const QString extra = QString::fromStdString(root.Path()) + "/more";
    Write(extra + "/trace.txt", "log");
    // An extra log folder that is the data folder itself: still no secret.
    const QString zip = QString::fromStdString(root.Path()) + "/out.zip";

    QString errors;
    ASSERT_EQ(RunCrashReporter({"-C=" + data, "-CO=" + global, "-P=" + data + "/logs;" + extra + ";" + data, "-S",
                                "--output=" + zip},
                               errors),
              0)
        << errors.toStdString();
    const QStringList listing = ZipListing(zip);
    for (const char* expected : {"AppData/config-spec.xml", "AppData/key-strokes.json", "AppData/startupconfig.ini",
                                 "AppData/Workspaces/Mine.xml", "Global/config.xml", "logs/qelto-agent1.txt",
                                 "logs-2/trace.txt", "logs-3/notes.txt"})
        EXPECT_TRUE(listing.contains(expected)) << expected << " in " << listing.join(' ').toStdString();
    EXPECT_FALSE(listing.contains("AppData/notes.txt")) << "not on the data folder's list";
    for (const QString& name : listing) {
        EXPECT_FALSE(name.endsWith("agent.db") || name.endsWith("agent_bak.db")) << name.toStdString();
        EXPECT_FALSE(name.contains("credentials")) << name.toStdString();
    }
}

TEST(CrashReporter, BadCommandLinesFail)
{
    QString errors;
    EXPECT_EQ(RunCrashReporter({"-X=1", "--output=/tmp/x.zip"}, errors), 1);
    EXPECT_TRUE(errors.contains("Unknown option: -X=1")) << errors.toStdString();
    EXPECT_EQ(RunCrashReporter({"-S", "--output=/tmp/x.zip"}, errors), 1);
    EXPECT_TRUE(errors.contains("No folder")) << errors.toStdString();
    TempDir root;
    EXPECT_EQ(RunCrashReporter({"-C=" + QString::fromStdString(root.Path()),
                                "--output=" + QString::fromStdString(root.Path()) + "/none/out.zip"},
                               errors),
              1);
    EXPECT_TRUE(errors.contains("Cannot create")) << errors.toStdString();
}

} // namespace
