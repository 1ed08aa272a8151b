// The bridge over a control layer that reached the end of init against a
// core of the test's own: the start-up rules, the migration of the old
// password-storage choice and the closing of the application.
#include "AdaptorTesting.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/tests/FakeVault.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace {

using namespace AdaptorTesting;

// Mode 2 with login mode 2 is a pair that a successful start resets to 0, as the first case of the
// next test shows. The setting still being 2 at the end therefore proves that both refused calls
// left before applying that rule.
TEST_F(AdaptorTest, InitializeWithoutControlLayerOrHubFails)
{
    TestConfig::ScopedParameter mode(kHeadsetIntegrationMode, 2);
    TestConfig::ScopedParameter login(kLoginMode, 2);
    control = std::make_unique<WEQAControlLayer>();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    EXPECT_FALSE(bridge->Initialize(control.get(), nullptr));
    EXPECT_FALSE(bridge->Initialize(nullptr, hub));
    EXPECT_FALSE(bridge->IsControlInitialized());
    EXPECT_EQ(Setting(kHeadsetIntegrationMode), 2);
}

TEST_F(AdaptorTest, HeadsetIntegrationModeNeedsThisComputerAndForModeThreeTheExternalInterface)
{
    struct Case {
        int32_t mode;
        int32_t loginMode;
        int32_t external;
        int32_t expected;
    };
    // A mode other than 0 survives only with login mode 1, and mode 3 also needs the external
    // interface on. So {3, 1, 0} falls to 0 for want of the interface, {3, 1, 1} stays 3, and {3,
    // 2, 1} falls to 0 because of the login mode.
    const Case cases[] = {
        {2, 2, 0, 0}, // "Desk Phone"
        {1, 3, 0, 0}, // "Other Phone"
        {2, 1, 0, 2}, {1, 1, 0, 1}, {3, 1, 0, 0}, {3, 1, 1, 3}, {3, 2, 1, 0}, {0, 1, 1, 0},
    };
    MakeCore(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " login " << c.loginMode << " 717 " << c.external);
        TestConfig::ScopedParameter mode(kHeadsetIntegrationMode, c.mode);
        TestConfig::ScopedParameter login(kLoginMode, c.loginMode);
        TestConfig::ScopedParameter external(kEnableExternalAppInterface, c.external);
        // Each case needs a bridge that has not been initialised yet, and destroying the old one
        // also disposes of the control layer it was given in the round before.
        CWEQAdaptor::Destroy();
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        control = std::make_unique<WEQAControlLayer>();
        // Starts capturing just before Initialize, so that the count below covers the requests of
        // this start.
        TestBus::BusCapture bus;
        ASSERT_TRUE(bridge->Initialize(control.release(), hub));
        EXPECT_TRUE(bridge->IsControlInitialized());
        EXPECT_EQ(Setting(kHeadsetIntegrationMode), c.expected);
        // Mode 3 kept asks the core for its external-application interface.
        const auto requests = bus.Of<Msg::CSetSettingsRequest>();
        // Has to be an ASSERT: the next check indexes requests[0], which must not be reached with
        // an empty list.
        ASSERT_EQ(requests.size(), c.expected == 3 ? 1u : 0u);
        if (c.expected == 3) {
            EXPECT_EQ(requests[0]->data.GetAt(0)->name, Utils::CStringW(L"EnableExternalAppInterface"));
        }
    }
}

// Each case writes a config.xml, presets the storage mode and runs the migration directly, without
// a start of the bridge. That makes the result independent of whether this version has already
// migrated.
TEST_F(AdaptorTest, OldConfigurationSetsThePasswordStorageModeOnlyWhileItIsZero)
{
    // Puts the name before the value, an order the parser depends on: the case with the value
    // first leaves the mode at 0.
    const auto parameter = [](const char* name, const char* value) {
        return QStringLiteral("<parameter><name>%1</name><value>%2</value></parameter>")
            .arg(QLatin1String(name), QLatin1String(value));
    };
    const QString useFile = parameter("UsePSWDFromConfigFile", "1");
    const QString allow = parameter("AllowNonSecureStorage", "1");
    struct Case {
        const char* what;
        QString body; // null: no config.xml
        int32_t before;
        int32_t expected;
    };
    // The config-file choice gives 2 and outranks the non-secure one, which gives 1. In "later
    // parameter wins" the first choice is switched on and then off again, so only the second
    // counts and the result is 1. A broken file changes nothing, even though a complete parameter
    // precedes the error, and a mode that is already 1 or 2 is kept.
    const Case cases[] = {
        {"both", useFile + allow, 0, 2},
        {"only non-secure allowed", allow, 0, 1},
        {"config file off", parameter("UsePSWDFromConfigFile", "0"), 0, 0},
        {"later parameter wins", useFile + parameter("UsePSWDFromConfigFile", "0") + allow, 0, 1},
        {"value before its name", "<parameter><value>1</value><name>UsePSWDFromConfigFile</name></parameter>", 0, 0},
        {"other parameter", parameter("Other", "1"), 0, 0},
        {"not well-formed", useFile + "<parameter>", 0, 0},
        {"no file", QString(), 0, 0},
        {"already 1", useFile, 1, 1},
        {"already 2", allow, 2, 2},
    };
    const QString path = s_home + "/config.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the previous case; otherwise "no file" would read the one from "not
        // well-formed".
        QFile::remove(path);
        // The test is for null, not for empty, as only the default-constructed QString stands for
        // a missing file. The block also ends the QFile's life, which closes and flushes it before
        // the parser opens the path.
        if (!c.body.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("<?xml version=\"1.0\"?><parameters>" + c.body + "</parameters>").toUtf8());
        }
        TestConfig::ScopedParameter storage(kPasswordStorageMode, c.before);
        CWEQAdaptor::Instance()->ParseOldConfigParameters();
        EXPECT_EQ(Setting(kPasswordStorageMode), c.expected);
    }
    QFile::remove(path);
}

TEST_F(AdaptorTest, OldConfigurationIsMigratedAtTheFirstStartOfAVersionOnly)
{
    const QString path = s_home + "/config.xml";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<parameters><parameter><name>UsePSWDFromConfigFile</name><value>1</value></parameter>"
                   "</parameters>");
    }
    // An earlier start in the same data folder may have left its mark here, and with it the first
    // round would not count as a first start.
    WEQConfigurationModule::StartupSettings().remove("OldConfigurationCheckedVersion");
    // Both rounds find the same file and a storage mode of 0. The first migrates it to 2; the
    // second leaves 0, since the check is already recorded for this version. That record outlives
    // the bridge, which is destroyed in between.
    for (const int32_t expected : {2, 0}) {
        SCOPED_TRACE(expected == 2 ? "first start" : "next start");
        TestConfig::ScopedParameter storage(kPasswordStorageMode, 0);
        CWEQAdaptor::Destroy();
        ASSERT_TRUE(CWEQAdaptor::Instance()->Initialize(new WEQAControlLayer(), hub));
        EXPECT_EQ(Setting(kPasswordStorageMode), expected);
    }
    QFile::remove(path);
}

// Separates what a repeated Shutdown repeats from what it must not: the notice to the hub and the
// monitor stop go out on both calls, while the core is shut down and the call history cleaned
// once.
TEST_F(AdaptorTest, ShutdownTwiceClosesOnceAndTheEventLoopEndsWithZero)
{
    CWEQAdaptor* bridge = Initialised();
    // The directory search is set up at the start; old call-history items
    // go at the close.
    EXPECT_EQ(initializeCalls, ControlTest::Calls{"InitLDAP()"});
    QSignalSpy notices(hub, &WEQAUserInterfaceController::shutDown);
    QSignalSpy monitorStops(bridge, &CWEQAdaptor::stopMonitorDevice);
    // Queued so that it runs inside exec(): a quit requested before the loop is running would have
    // no effect, and exec() would not return.
    QTimer::singleShot(0, bridge, [bridge] {
        bridge->Shutdown(false);
        bridge->Shutdown(false);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(notices.count(), 2);
    EXPECT_EQ(monitorStops.count(), 2);
    EXPECT_EQ(bridge->closeState(), 2);
    EXPECT_FALSE(bridge->IsControlInitialized());
    EXPECT_EQ(core->shutdowns, 1);
    // Counts calls since the start only, because Initialised has moved the earlier ones into
    // initializeCalls.
    EXPECT_EQ(std::count(components.calls.begin(), components.calls.end(), "CleanOldHistoryItemDB()"), 1);
}

TEST_F(AdaptorTest, SynchronousShutdownHasDeletedTheControlLayerOnReturn)
{
    CWEQAdaptor* bridge = Initialised();
    QTimer::singleShot(0, bridge, [this, bridge] {
        bridge->Shutdown(true);
        // Checked inside the timer's callback, before control returns to the event loop, so the
        // deletion cannot be the work of a later event. The count after exec() then shows that
        // ending the loop does not shut the core down again.
        EXPECT_FALSE(bridge->IsControlInitialized());
        EXPECT_EQ(core->shutdowns, 1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(core->shutdowns, 1);
}

TEST_F(AdaptorTest, TheFeatureListGoesWithTheBridge)
{
    Initialised();
    // Any value other than -1 would do; it marks the list so that its reset by Destroy becomes
    // visible.
    CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex = 4;
    CWEQAdaptor::Destroy();
    EXPECT_EQ(CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex, -1);
}

TEST_F(AdaptorTest, QuitDialogAndMessagesPassToTheHub)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    ASSERT_TRUE(bridge->Initialize(new WEQAControlLayer(), hub));
    QSignalSpy quit(hub, &WEQAUserInterfaceController::openConfirmQuitDialog);
    QSignalSpy observing(hub, &WEQAUserInterfaceController::showSOErrorMessage);
    bridge->OpenConfirmQuitDialog(3);
    bridge->ShowSOErrorMessage("no observing");
    // No event loop runs in between, so the hub must have emitted its signals within the two
    // calls.
    ASSERT_EQ(quit.count(), 1);
    EXPECT_EQ(quit.at(0).at(0).toInt(), 3);
    ASSERT_EQ(observing.count(), 1);
    EXPECT_EQ(observing.at(0).at(0).toString(), "no observing");
}

// The program's scheme-command parts, as a test records them.
class RecordingSchemeSupport : public ISchemeCommandSupport {
public:
    std::unique_ptr<QObject> createCommandServer(CWEQAdaptor& bridge) override
    {
        serverBridge = &bridge;
        auto server = std::make_unique<QObject>();
        server->setObjectName("command server");
        // Taken before ownership passes to the caller. Being a QPointer, it turns null when the
        // bridge deletes the server, which is how the test observes the deletion.
        this->server = server.get();
        return server;
    }
    SchemeCommands::ISchemeCommandRef createClickToDialCommand(const QString& number) override
    {
        numbers << number;
        // An empty reference: the number is recorded, but the bridge gets no command to execute.
        return {};
    }
    CWEQAdaptor* serverBridge = nullptr;
    QPointer<QObject> server;
    QStringList numbers;
};

TEST_F(AdaptorTest, InitializeStartsTheCredentialStoreAndTheCommandServer)
{
    auto vault = std::make_shared<FakeVault>();
    vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent), "agent secret");
    FakeSettings securitySettings;
    // The lambda holds its own share of the vault, so the store reads the very secret put in
    // above.
    SecurityStorageModule store(&securitySettings, [vault] { return vault; });
    WEQAControlLayer::SetCredentialStore(&store);
    RecordingSchemeSupport support;
    // Both registrations are static and have to precede Initialised, since it is the start that
    // makes use of them.
    CWEQAdaptor::SetSchemeCommandSupport(&support);
    Initialised();
    QString password;
    store.readPassword(SecurityStorageModule::Agent, password);
    EXPECT_EQ(password, "agent secret");

    EXPECT_EQ(support.serverBridge, CWEQAdaptor::Instance());
    ASSERT_TRUE(support.server);
    // A number from another program goes the way of a click-to-dial command.
    CWEQAdaptor::Instance()->onClickToDial("2000");
    EXPECT_EQ(support.numbers, QStringList{"2000"});

    // The server goes with the bridge.
    CWEQAdaptor::Destroy();
    EXPECT_FALSE(support.server);
    // The store and the support are locals of this test, so the static pointers to them are
    // cleared before they go out of scope, and after the bridge that used them is gone.
    CWEQAdaptor::SetSchemeCommandSupport(nullptr);
    WEQAControlLayer::SetCredentialStore(nullptr);
}

} // namespace
