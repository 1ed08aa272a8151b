// The application-platform features of the calls: which are kept and
// shown, and what running one opens, fetches or starts.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/TramelManager.h"
#include "testing/AppLogFolder.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int32_t kStationSetting = 740;
constexpr int32_t kAgentIdSetting = 731;
constexpr int32_t kEmbeddedSetting = 784;
constexpr int kSession = 7;

CQeltoTramelFeature Feature(const QString& id, const QString& uri, const QString& platform = "win",
                            const QString& format = "action", bool screenPop = true, bool autoInvoke = false)
{
    CQeltoTramelFeature feature;
    feature.featureId = ToCString(id);
    feature.caption = ToCString("caption " + id);
    feature.invokeURI = ToCString(uri);
    feature.platform = ToCString(platform);
    feature.displayFormat = ToCString(format);
    feature.screenPop = screenPop;
    feature.autoInvoke = autoInvoke;
    return feature;
}

class TramelManagerTest : public testing::Test {
protected:
    TramelManagerTest()
    {
        WEQConfigurationModule::SetSetting(kStationSetting, Utils::CStringW(L"2001"));
        WEQConfigurationModule::SetSetting(kAgentIdSetting, Utils::CStringW(L"agent9"));
        WEQConfigurationModule::SetSetting(kEmbeddedSetting, true);
        session.remoteName = "Ann Lee";
        session.remoteAddress = "5551234@qelto.test";
        session.startTime = 1000;
        session.duration = 25;
    }

    TramelManager::Services Recording()
    {
        TramelManager::Services services;
        services.sessionDetails = [this](int) { return session; };
        services.agentState = [this] { return agentState; };
        services.sendHttpRequest = [this](const QString& url) { lines << "get " + url; };
        services.openUrl = [this](const QString& url, bool embedded) {
            lines << "open " + url + (embedded ? " embedded" : " desktop");
        };
        services.launch = [this](const QString& program, const QStringList& arguments) {
            lines << "launch " + program + " | " + arguments.join(" | ");
            return true;
        };
        return services;
    }
    void Add(CQeltoTramelFeature feature, int sessionId = kSession) { manager.addTramelFeatureForSession(sessionId, feature); }

    SessionDetails session;
    int agentState = 1;
    QStringList lines;
    TramelManager manager{Recording()};
};

TEST_F(TramelManagerTest, PlatformsAndDisplayFormats)
{
    const size_t logged = AppLogFolder::Text().size();
    Add(Feature("a", "http://x/a", "ALL"));
    Add(Feature("b", "http://x/b", "Win"));
    Add(Feature("c", "http://x/c", "linux"));
    Add(Feature("d", "http://x/d", "windows"));
    Add(Feature("e", "http://x/e", "win", "Label"));
    Add(Feature("f", "http://x/f", "win", "none"));
    const QList<CQeltoTramelFeature> actions = manager.getTramelActionsForSession(kSession);
    ASSERT_EQ(2, actions.size());
    EXPECT_EQ("a", ToQString(actions.at(0).featureId));
    EXPECT_EQ("b", ToQString(actions.at(1).featureId));
    EXPECT_EQ(QStringList{"caption e"}, manager.getTramelLabelsForSession(kSession));
    EXPECT_TRUE(manager.getTramelActionsForSession(kSession + 1).isEmpty());
    const std::string log = AppLogFolder::Text().substr(logged);
    EXPECT_NE(log.find("This feature is not for WIN platform"), std::string::npos);
    EXPECT_NE(log.find("Undefined Tramel feature platform : windows"), std::string::npos);
    // Dropped features run no more.
    manager.handleTramelButtonClicked(kSession, "c");
    manager.handleTramelButtonClicked(kSession, "d");
    EXPECT_TRUE(lines.isEmpty());
}

// What running features gives, by their addresses and flags.
TEST_F(TramelManagerTest, RunningFeatures)
{
    const struct {
        const char* name;
        std::vector<CQeltoTramelFeature> features;
        bool embedded;
        int agent;
        QStringList lines;
    } cases[] = {
        {"an auto-invoked https screen pop opens at once in the embedded browser",
         {Feature("pop", "https://crm.test/c?n={n}&m={m}", "win", "none", true, true)},
         true, 1, {"open https://crm.test/c?n=Ann%20Lee&m=5551234 embedded"}},
        {"setting 784 off opens in the desktop browser",
         {Feature("pop", "https://crm.test/", "all", "none", true, true)},
         false, 1, {"open https://crm.test/ desktop"}},
        {"a web address in capitals", {Feature("pop", "HTTP://crm.test/{s}-{e}", "win", "none", true, true)},
         true, 1, {"open HTTP://crm.test/1000-1025 embedded"}},
        {"a background request", {Feature("bg", "http://crm.test/log?a={a}&i={i}", "win", "none", false, true)},
         true, 1, {"get http://crm.test/log?a=agent9&i=2001"}},
        {"no agent signed in leaves {a} empty", {Feature("bg", "http://crm.test/log?a={a}&i={i}", "win", "none", false, true)},
         true, 0, {"get http://crm.test/log?a=&i=2001"}},
        {"an application without screen pop does nothing",
         {Feature("app", "app:///usr/bin/true", "win", "none", false, true)}, true, 1, {}},
        {"a wrong address runs nothing", {Feature("bad", "ftp://crm.test/", "win", "none", true, true)}, true, 1, {}},
        {"two features with one id run in order",
         {Feature("twin", "http://one.test/", "win", "action", true), Feature("other", "http://other.test/"),
          Feature("twin", "http://two.test/", "win", "action", true, true)},
         true, 1, {"open http://one.test/ embedded", "open http://two.test/ embedded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WEQConfigurationModule::SetSetting(kEmbeddedSetting, c.embedded);
        agentState = c.agent;
        lines.clear();
        TramelManager own(Recording());
        for (CQeltoTramelFeature feature : c.features)
            own.addTramelFeatureForSession(kSession, feature);
        EXPECT_EQ(c.lines, lines);
    }
}

TEST_F(TramelManagerTest, ValuesAreSubstitutedOnce)
{
    session.remoteName = "{i}";
    QString text = "{n}/{i}/{a}/{x}/{m}";
    manager.convertParams(kSession, text);
    EXPECT_EQ("{i}/2001/agent9/{x}/5551234", text);
}

TEST_F(TramelManagerTest, AnEndedCallDropsItsFeatures)
{
    Add(Feature("a", "http://old.test/"));
    manager.dropTramelFeaturesForSession(kSession);
    EXPECT_TRUE(manager.getTramelActionsForSession(kSession).isEmpty());
    Add(Feature("a", "http://new.test/"));
    manager.handleTramelButtonClicked(kSession, "a");
    EXPECT_EQ(QStringList{"open http://new.test/ embedded"}, lines);
}

// A caller's name reaches the server as one encoded value, not expanded.
TEST_F(TramelManagerTest, BackgroundRequestReachesTheServerEncoded)
{
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    server.Put("log", "ok");
    session.remoteName = "x&y={i}";
    TramelManager::Services services = Recording();
    services.sendHttpRequest = nullptr; // the bridge's background request
    TramelManager real(services);
    CQeltoTramelFeature feature =
        Feature("bg", QString::fromStdString(server.Url("/log")) + "?name={n}&i={i}", "win", "none", false, true);
    real.addTramelFeatureForSession(kSession, feature);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Requests().empty(); }, 20000));
    EXPECT_EQ(std::vector<std::string>{"http GET /log?name=x%26y%3D%7Bi%7D&i=2001"}, server.Requests());
}

// An application gets each value as one argument of its own, and no shell
// sees them.
TEST_F(TramelManagerTest, ApplicationGetsAnArgumentVector)
{
    TempDir dir;
    const std::string out = dir.Path() + "/argv.txt";
    const std::string touched = dir.Path() + "/f";
    session.remoteName = QString::fromStdString("\"; touch " + touched);
    TramelManager::Services services = Recording();
    services.launch = nullptr; // a detached process
    TramelManager real(services);
    CQeltoTramelFeature feature = Feature("app", "app:///usr/bin/python3", "win", "none", true, true);
    feature.appParams = ToCString(QString::fromStdString(
        "-c \"import sys; open(sys.argv[1], 'w').write(chr(10).join(sys.argv[2:]))\" " + out + " {n} {i}"));
    real.addTramelFeatureForSession(kSession, feature);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(out) && !TestFiles::ReadFileText(out).empty(); },
                                20000));
    EXPECT_EQ("\"; touch " + touched + "\n2001", TestFiles::ReadFileText(out));
    EXPECT_FALSE(std::filesystem::exists(touched));
}

} // namespace
