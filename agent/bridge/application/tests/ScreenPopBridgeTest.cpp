// Screen pops of the program's components through the bridge: the control
// layer's screen-pop controller opens a page through CWEQAdaptor::OpenUrl
// (the desktop's URL service, whose http handler here fetches the page from
// the kit's HTTP server on loopback) and starts a program through
// CWEQAdaptor::LaunchExtApp, with argument lists and no shell. The calls
// come from catalogue events posted as the core posts them: the program's
// extension controller moves them through its session state machines, and
// the bridge's slots of the hub's session records and operation screen pops
// hand them to the screen pops. The test stands in for the UI manager only,
// which hands the hub's openUrl and launchApp to the bridge.
#include "AdaptorTesting.h"

#include "agent/bridge/application/ApplicationComponents.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SettingsMessages.h"
#include "testing/CoreDouble.h"
#include "testing/HttpPeers.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include "PageFetcher.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrlQuery>

#include <sys/stat.h>

#include <filesystem>

namespace {

using namespace AdaptorTesting;

constexpr int32_t kPopsEnabled = 697;
constexpr int32_t kPopWait = 806;
constexpr int32_t kPopConfirmName = 837;
constexpr int32_t kPopCancelName = 842;
constexpr int kPopBoundMs = 20000;
constexpr int kLine = 1;

class ScreenPopBridgeTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        components = std::make_unique<ApplicationComponents>(hub, CWEQAdaptor::Instance());
        WEQAControlLayer::SetComponents(components.get());
        MakeCore(true);
        auto layer = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(layer->init(hub), 0);
        screenPops = layer.get();
        bridge = CWEQAdaptor::Instance();
        ASSERT_TRUE(bridge->Initialize(layer.release(), hub));
        ASSERT_NE(screenPops->getScreenPopListModel(), nullptr);
        // What the UI manager does with the hub's links and programs.
        QObject::connect(hub, &WEQAUserInterfaceController::openUrl, bridge,
                         [this](const QString& url, bool) { bridge->OpenUrl(url); });
        QObject::connect(hub, &WEQAUserInterfaceController::launchApp, bridge,
                         [this](const QString& path, const QString& args) { bridge->LaunchExtApp(path, args); });
        QDesktopServices::setUrlHandler("http", &fetcher, "open");
        // The station's line appearances, as the core reports them.
        Msg::CCapabilitiesUpdatedEvent capabilities;
        CLineAppearance line;
        line.id = kLine;
        line.label.Set(L"1");
        capabilities.lineAppearance.Add(line);
        CoreDouble::Post(capabilities);
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("http");
        CWEQAdaptor::Destroy();
        WEQAControlLayer::SetComponents(nullptr);
        AdaptorTest::TearDown();
    }
    // A stored rule: added through the control layer and saved, so that it
    // has its id.
    void AddRule(MappedRecord rule)
    {
        screenPops->addScreenPop(rule);
        screenPops->saveScreenPopsIfChanged();
    }
    // An incoming call from 2001, ringing, then answered, as the core
    // reports it.
    static void AnswerIncomingCall(int connectionId, const QString& name)
    {
        Msg::CIncomingSessionEvent incoming;
        incoming.connectionId = connectionId;
        incoming.remoteAddress = L"2001";
        incoming.remoteUserName = name.toStdWString().c_str();
        CLineAppearance ringing;
        ringing.id = kLine;
        ringing.state = 5;
        incoming.lineAppearance.Set(ringing);
        CoreDouble::Post(incoming);
        Msg::CEstablishedEvent established;
        established.connectionId = connectionId;
        CoreDouble::Post(established);
    }

    // The rules wait this long (ms) for call data before they open.
    TestConfig::ScopedParameter wait{kPopWait, 50};
    TestConfig::ScopedParameter enabled{kPopsEnabled, 1};
    std::unique_ptr<ApplicationComponents> components;
    WEQAControlLayer* screenPops = nullptr;
    CWEQAdaptor* bridge = nullptr;
    PageFetcher fetcher;
};

TEST_F(ScreenPopBridgeTest, TheRulesTheDialogEditsReachTheControlLayer)
{
    AddRule({{"name", "first"}, {"trigger", 2}, {"type", 2}, {"url", "http://127.0.0.1:9/a"}});
    AddRule({{"name", "second"}, {"trigger", 2}, {"type", 2}, {"url", "http://127.0.0.1:9/b"}});
    AbstractMappedTableModel* model = screenPops->getScreenPopListModel();
    const int stored = model->rowCount();
    ASSERT_GE(stored, 2);

    // An unsaved removal is dropped by a reload; a saved one stays.
    bridge->RemoveScreenPops({stored - 1});
    EXPECT_EQ(model->rowCount(), stored - 1);
    bridge->ReloadScreenPops();
    EXPECT_EQ(model->rowCount(), stored);
    bridge->RemoveScreenPops({stored - 1});
    bridge->SaveScreenPopsIfChanged();
    bridge->ReloadScreenPops();
    EXPECT_EQ(model->rowCount(), stored - 1);
    EXPECT_FALSE(bridge->IsTCAgentLoginInProgress());

    // Without the control layer each is a no-op.
    CWEQAdaptor::Destroy();
    bridge = CWEQAdaptor::Instance();
    bridge->RemoveScreenPops({0});
    bridge->UpdateScreenPop(0, 0, QStringLiteral("x"));
    bridge->ReloadScreenPops();
    EXPECT_FALSE(bridge->IsTCAgentLoginInProgress());
}

TEST_F(ScreenPopBridgeTest, PageOpensThroughTheBridgeWithEveryValueEncoded)
{
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    AddRule({{"name", "page"},
             {"trigger", 2},
             {"type", 2},
             {"url", QString::fromStdString(server.Url("/pop"))},
             {"params", "name=<n>&num=<m>"}});

    // The caller's name would add a query item and a fragment unencoded.
    AnswerIncomingCall(7, "a&x=1#");
    const std::string target = "/pop?name=a%26x%3D1%23&num=2001";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Received("GET", target) == 1; }, kPopBoundMs))
        << testing::PrintToString(server.Requests());
    ASSERT_EQ(fetcher.opened.size(), 1);
    const QUrl opened = fetcher.opened.front();
    EXPECT_EQ(opened.query(QUrl::FullyDecoded).toStdString(), "name=a&x=1#&num=2001");
    EXPECT_FALSE(opened.hasFragment());
    EXPECT_EQ(QUrlQuery(opened).queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("name", QUrl::FullyDecoded).toStdString(), "a&x=1#");
}

TEST_F(ScreenPopBridgeTest, TransferRuleAddsTheConfirmAndCancelCallbacks)
{
    TestPeers::CHttpServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    TestConfig::ScopedParameter confirm(kPopConfirmName, L"onconfirm");
    TestConfig::ScopedParameter cancel(kPopCancelName, L"oncancel");
    AddRule({{"name", "transfer"},
             {"trigger", 7},
             {"type", 2},
             {"thirdpartyComplete", true},
             {"url", QString::fromStdString(server.Url("/transfer"))},
             {"params", "num=<m>"}});

    // The desk phone started a transfer of the answered call that waits
    // for the page to complete it.
    AnswerIncomingCall(7, "Bob");
    Msg::CPendingSessionOperationStatusEvent pending;
    pending.connectionId = 7;
    pending.requestId = 3;
    pending.pendingSessionOperationType = kSessionOperationTransfer;
    pending.pendingSessionOperationStatus = 0; // initiated
    pending.waitForThirdPartyComplete = true;
    pending.SCRemoteMessage = true;
    CoreDouble::Post(pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetcher.opened.isEmpty(); }, kPopBoundMs));
    const QUrlQuery query(fetcher.opened.front());
    EXPECT_EQ(query.queryItemValue("num", QUrl::FullyDecoded).toStdString(), "2001");
    EXPECT_EQ(query.queryItemValue("onconfirm", QUrl::FullyDecoded).toStdString(),
              "qelto-agent-call://confirm-transfer/?cid=7&reqid=3");
    EXPECT_EQ(query.queryItemValue("oncancel", QUrl::FullyDecoded).toStdString(),
              "qelto-agent-call://cancel-transfer/?cid=7&reqid=3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, kPopBoundMs));
}

TEST_F(ScreenPopBridgeTest, ProgramStartsWithItsArgumentsAndNoShell)
{
    TempDir dir;
    const std::string recorder = dir.Path() + "/recorder.sh";
    const std::string argv = dir.Path() + "/argv.txt";
    const std::string planted = dir.Path() + "/planted";
    // Writes its arguments one a line, then moves the file in place whole.
    TestFiles::WriteFileText(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argv + ".part'\nmv '" + argv +
                                           ".part' '" + argv + "'\n");
    ASSERT_EQ(chmod(recorder.c_str(), 0755), 0);
    AddRule({{"name", "recorder"},
             {"trigger", 2},
             {"type", 1},
             {"url", QString::fromStdString(recorder)},
             {"params", "\"<n>\" \"<m>\""}});

    const QString name = QString::fromStdString("x\"; touch " + planted + "; \"");
    AnswerIncomingCall(7, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(argv); }, kPopBoundMs));
    // The quotes of the name became apostrophes: one argument, not a command.
    EXPECT_EQ(TestFiles::ReadFileText(argv), "x'; touch " + planted + "; '\n2001\n");
    EXPECT_FALSE(std::filesystem::exists(planted));
}

} // namespace
