// The start-up's own parts: the disk check with an injected free space, the
// log files it offers to remove, the last language of the core's
// configuration file, the translation file (the installation's unless
// named), and the hub's meta-types.
#include "agent/control/FeatureModel.h"
#include "agent/main/DiskSpace.h"
#include "agent/main/MetaTypes.h"
#include "agent/main/Translation.h"
#include "agent/settings/DataFolder.h"
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSequentialIterable>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The free space in turn (one value per measure) and the answers given.
struct DiskScript {
    QList<int64_t> free;
    bool yes = true;
    QStringList shown;

    DiskSpaceChecks Checks()
    {
        DiskSpaceChecks checks;
        checks.bytesAvailable = [this](const QString&) { return free.isEmpty() ? int64_t{0} : free.takeFirst(); };
        checks.askYesNo = [this](const QString&, const QString& text) {
            shown << text;
            return yes;
        };
        checks.inform = [this](const QString&, const QString& text) { shown << text; };
        return checks;
    }
};

TEST(DiskSpaceTest, Table)
{
    struct Case {
        QList<int64_t> free;
        bool yes;
        bool started;
        int boxes;
    };
    const Case cases[] = {
        {{kRequiredFreeBytes}, true, true, 0},
        {{kRequiredFreeBytes - 1, kRequiredFreeBytes}, true, true, 1},
        {{kRequiredFreeBytes - 1, 10}, true, false, 2},
        {{kRequiredFreeBytes - 1, 10}, false, false, 2},
        // Unknown: the probe file decides (there is room here).
        {{-1}, true, true, 0},
    };
    for (const Case& c : cases) {
        TempDir data;
        TempDir logs;
        const QString logFolder = QString::fromStdString(logs.Path());
        WriteText(logFolder + "/InitLogs.txt", "log");
        DiskScript script{c.free, c.yes, {}};
        const QString dataFolder = QString::fromStdString(data.Path()) + "/new/data";
        EXPECT_EQ(isAvailableDiskSpace(dataFolder, logFolder, script.Checks()), c.started);
        EXPECT_EQ(script.shown.size(), c.boxes);
        EXPECT_TRUE(QDir(dataFolder).exists());
        EXPECT_FALSE(QFile::exists(dataFolder + "/temp.txt"));
        // Only Yes removes the logs.
        EXPECT_EQ(QFile::exists(logFolder + "/InitLogs.txt"), !(c.boxes > 0 && c.yes));
    }
}

TEST(DiskSpaceTest, LowSpaceAndNoEndsWithTheMessageAndALogLine)
{
    TempDir data;
    DiskScript script{{100, 100}, false, {}};
    const size_t before = AppLogFolder::Text().size();
    EXPECT_FALSE(isAvailableDiskSpace(QString::fromStdString(data.Path()), QString::fromStdString(data.Path()),
                                      script.Checks()));
    ASSERT_EQ(script.shown.size(), 2);
    EXPECT_EQ(script.shown[0], "Not enough available disk space.\nDo you want to try to remove log files?");
    EXPECT_EQ(script.shown[1], "Not enough available disk space.");
    EXPECT_NE(AppLogFolder::Text().substr(before).find(
                  "The application is closing. Not enough available disk space. Available partition size = 100"),
              std::string::npos);
}

TEST(DiskSpaceTest, OnlyLogFilesAreRemoved)
{
    TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    const QStringList logs = {"InitLogs.txt",  "qelto-agent.txt", "qelto-agent12.txt", "AudioStat3.txt",
                              "CurrentLogin.txt", "EndpointLog.txt", "EndpointLog_2.txt", "EndpointLog_bak.txt",
                              "SIPMessages_1.txt", "QPRMessages.txt"};
    const QStringList others = {"notes.txt", "qelto-agent.ini", "InitLogs.txt.keep", "myEndpointLog.txt"};
    for (const QString& name : logs + others)
        WriteText(folder + "/" + name, "x");
    EXPECT_EQ(removeLogFiles(folder), logs.size());
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(TranslationTest, LastLocaleTable)
{
    struct Case {
        const char* xml;
        const char* locale;
    };
    const Case cases[] = {
        {"<config><parameter><name>CurrentLocale</name><value>de_DE</value></parameter></config>", "de_DE"},
        {"<config><parameter><name>Other</name><value>x</value></parameter>"
         "<parameter><name>CurrentLocale</name><type>s</type><value>fr_FR</value></parameter></config>",
         "fr_FR"},
        // The value before the name does not count; the first match wins.
        {"<config><parameter><value>it_IT</value><name>CurrentLocale</name></parameter>"
         "<parameter><name>CurrentLocale</name><value>es_ES</value></parameter>"
         "<parameter><name>CurrentLocale</name><value>pt_PT</value></parameter></config>",
         "es_ES"},
        {"<config><parameter><name>CurrentLocale</name></parameter></config>", ""},
        {"<config><parameter><name>CurrentLocale</name><value>de_DE</value></parameter>", ""},
        {"", ""},
    };
    TempDir dir;
    const QString path = QString::fromStdString(dir.Path()) + "/config.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteText(path, c.xml);
        EXPECT_EQ(readLastLocale(path).toStdString(), c.locale);
    }
    EXPECT_EQ(readLastLocale(QString::fromStdString(dir.Path()) + "/missing.xml"), "");
}

TEST(TranslationTest, AMissingTranslationInstallsNothing)
{
    TempDir dir;
    QTranslator translator;
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    EXPECT_FALSE(loadTranslation(app, translator, "xx_XX", QString::fromStdString(dir.Path())));
    EXPECT_TRUE(translator.isEmpty());
}

// Without a folder named, the translation is the installation's: its
// messages folder, as the settings' start-up found it.
TEST(TranslationTest, TheInstallationsTranslationIsLoadedByItsTag)
{
    TempDir data;
    const ScopedEnv home("QELTO_AGENT_HOME", data.Path().c_str());
    TempDir install;
    const QDir folder(QString::fromStdString(install.Path()));
    ASSERT_TRUE(folder.mkpath("config") && folder.mkpath("messages"));
    WriteText(folder.filePath("config/config-spec.xml"), "<parameterDefinitions/>");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(TestTree::BuildPath(QELTO_INSTALLED_MESSAGES)) + "/Agent_en_US.qm",
                            folder.filePath("messages/Agent_en_US.qm")));
    WEQConfigurationModule::Init(folder.path());
    QTranslator translator;
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    EXPECT_TRUE(loadTranslation(app, translator, "en_US"));
    EXPECT_EQ(translator.filePath(), folder.filePath("messages/Agent_en_US.qm"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(MetaTypesTest, TheHubsTypesAreKnownByName)
{
    registerMetaTypes();
    const char* const names[] = {"UIKeys",           "UIStationState",      "AgentState",        "CallState",
                                 "TelephonyAction",  "Utils::CString",      "SessionDetails",    "MessageType",
                                 "SOState",          "SOInfo",              "ServiceObservingMode",
                                 "AgentAllowRegisterType", "CAgentQStatsInfo", "CAgentKivmetrInfo",
                                 "ConferenceErrorReason", "etPRESENCE_STATE", "PresenceInfo",
                                 "etAGENT_ERROR_CODES", "FeatureModelList", "KORPAdaptorError", "NHCInfo",
                                 "SessionOperation"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType);
    }
    // The feature list travels in a variant and is read as a sequence.
    FeatureModelList list{nullptr, nullptr};
    const QVariant variant = QVariant::fromValue(list);
    ASSERT_TRUE(variant.canConvert<QVariantList>());
    EXPECT_EQ(variant.value<QSequentialIterable>().size(), 2);
}

} // namespace
