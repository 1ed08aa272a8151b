// The feature buttons and the statistics console over the real core, with
// sipp (sipp/features_server.xml) as the station's registrar and
// contact-centre server. The agent signs in; the aux-work button asks for
// its reason code, and the request that reaches sipp carries the code
// typed; a refresh of the console publishes the statistics request, and the
// server's answer fills the queue's row.
#include "agent/ui/callviews/FeatureAttributeView.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/FeatureView.h"
#include "agent/ui/callviews/StatsConsole.h"

#include "agent/control/AgentStateMachine.h"
#include "agent/control/tests/agent/AgentControllerTesting.h"
#include "agent/control/tests/machines/MachinesTesting.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/QStatsData.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/data/ButtonRecords.h"
#include "core/params/ParameterNumbers.h"
#include "message/SettingsMessages.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippCallServer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QLineEdit>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>

namespace {

testing::Environment* const g_featuresLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// Selects which name field matters in the buttons below: the sign-in button has this type and an
// FNU name, while the other two have the PUB type and a PUB name.
constexpr int32_t kFnuButtonType = 3;
constexpr int32_t kPubButtonType = 5;

// The login event can arrive on a thread of the core while the test thread polls, hence the atomic
// flag. It only ever goes to true, so a later event without registration doesn't undo it.
class StationRegistration : public CClientPlatformObserverAdaptor {
public:
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override
    {
        if (message->registered)
            registered = true;
    }
    std::atomic<bool> registered{false};
};

// Hands the queue statistics from the adaptor's listener thread to the
// console on the GUI thread, as the UI manager does.
class StatisticsToConsole : public AgentControllerTest::RecordingListener {
public:
    StatisticsToConsole(AgentControllerTest::Record& record, StatsConsole& console)
        : RecordingListener(record), m_console(console)
    {
    }
    void QStatsReceived(const CAgentQStatsInfo& info) override
    {
        // The statistics are captured by value because the reference is good only during this
        // callback, while the queued call runs later in the console's event loop. Qt drops the
        // call if the console is destroyed first.
        QMetaObject::invokeMethod(
            &m_console, [console = &m_console, info] { console->updateQStats(info); }, Qt::QueuedConnection);
    }

private:
    // Not owned; the console must outlive this listener, so the test declares it first.
    StatsConsole& m_console;
};

// Callers fill either the FNU or the PUB name and leave the other empty. The payload matters for
// the PUB buttons, and the sign-in button leaves it at the empty default.
CFeatureButton StationButton(int32_t type, const wchar_t* fnu, const wchar_t* pub, int location,
                             const wchar_t* payload = L"")
{
    CFeatureButton button;
    button.type = type;
    button.FNUType = fnu;
    button.PUBType = pub;
    button.location.Set(location);
    button.PubPayload = payload;
    return button;
}

// Returns the first model with this PUB name, or -1 if there is none; models without a feature are
// skipped. The sign-in button has an empty PUB name, so it is found through LoginFeatureIndex
// instead.
int IndexOf(const FeatureModelList& models, const wchar_t* pubType)
{
    for (int i = 0; i < models.size(); ++i) {
        const CFeature* feature = models.at(i)->getFeature();
        if (feature && feature->pubType.Get() == pubType)
            return i;
    }
    return -1;
}

TEST(FeatureButtonsCore, AReasonCodeTypedIntoTheAuxButtonAndAStatisticsRefreshReachTheServer)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));

    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(TestFiles::ReadFileText(
                                TestTree::SourcePath("agent/ui/callviews/tests/integration/sipp/features_server.xml")),
                            "", error, TestPeers::SippCallServerOptions(sipp)))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    // Signal arguments can be queued between threads only if their types are registered, so this
    // comes before any connection is made.
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    std::atomic<bool> signedIn{false};
    // Without a context object the lambda runs directly on the emitting thread, which is why the
    // flag is atomic.
    QObject::connect(hub, &WEQAUserInterfaceController::AgentLoginCompleted, [&](bool ok) { signedIn = ok; });

    AgentControllerTest::Record record;
    MachinesTest::RecordingBridge machineBridge{record};
    CAgentStateMachine machine(hub, &machineBridge);
    AgentControllerTest::RecordingBridge bridge{record};
    CAgentController controller(hub, &bridge);
    // The controller reports to both the state machine and the statistics listener, and all the
    // recorders share one record.
    controller.AddListener(&machine);
    StatsConsole console;
    StatisticsToConsole statistics(record, console);
    controller.AddListener(&statistics);

    StationRegistration station;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    // Both observers are added before Start, so they miss no event. They live on the stack, so
    // they are removed again before the test ends.
    adaptor->AddObserver(&station);
    adaptor->AddObserver(&controller);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();

    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const std::string server = "127.0.0.2:" + std::to_string(sipp.Port()) + ";transport=udp";
    ASSERT_EQ(config->SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                                   Config::eCONFIG_XML, false, true),
              0);
    config->SetParameter(Config::Param::SipUserAccount, L"sip:alice@127.0.0.2", false, true);
    config->SetParameter(Config::Param::DiscoverQeltoEnvironment, L"1", false, true);
    Msg::CLoginRequest login;
    login.username = L"sip:alice@127.0.0.2";
    login.userId.Set(L"alice");
    login.password = L"station-secret";
    // Changes the password in place, so it must run once, after the assignment and before the
    // request is sent.
    Utils::ScrambleText(login.password);
    adaptor->SendRequest(&login, false);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.registered.load(); })) << coreLog.Text() << sipp.Log();

    // The test sends the button list itself, in the form of a capabilities event. Locations 4, 5
    // and 6 identify the buttons, and the queue button's payload repeats its location 6 as the
    // button number and names queue 7.
    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    capabilities.ztlFeatureButtons.Add(StationButton(kFnuButtonType, L"agent-login", L"", 4));
    capabilities.ztlFeatureButtons.Add(
        StationButton(kPubButtonType, L"", L"aux-work", 5,
                      L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                      L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>"));
    capabilities.ztlFeatureButtons.Add(
        StationButton(kPubButtonType, L"", L"q-calls", 6,
                      L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                      L"<agentEntity>$REQUIRED</agentEntity><requestedQStats><objectSkill>7</objectSkill>"
                      L"<buttonNumber>6</buttonNumber></requestedQStats></clientPublish></PUBPayload>"));
    adaptor->SendEvent(&capabilities);
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    // Each outer round asks for the feature list again and then polls for up to a second, because
    // a request made before the event has been processed would find no buttons. The sign-in button
    // and both PUB buttons must be there before the test goes on.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        controller.SendGetFeatureListRequest();
        return TestThreads::WaitUntil(
            [&] {
                // The feature list can be changed on other threads, so the index and the models
                // are read under one lock to get a consistent view.
                std::lock_guard<std::recursive_mutex> lock(features->featureListMutex);
                const FeatureModelList models = features->getFeatureModelList();
                return features->LoginFeatureIndex != -1 && IndexOf(models, L"aux-work") != -1 &&
                       IndexOf(models, L"q-calls") != -1;
            },
            std::chrono::seconds(1));
    })) << coreLog.Text();

    controller.Login("4711", "918273");
    Msg::CGetAllEndpointConfigurationStatusEvent complete;
    complete.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    complete.isComplete = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Sent again on every poll until the sign-in completes, so it doesn't matter if an
            // early one arrives before the login is ready for it.
            adaptor->SendEvent(&complete);
            return signedIn.load();
        },
        30000))
        << sipp.Log() << coreLog.Text();

    // A copy taken under the lock, so the dialog, the index lookup and the console all work from
    // the same list and the same indexes.
    FeatureModelList models;
    {
        std::lock_guard<std::recursive_mutex> lock(features->featureListMutex);
        models = features->getFeatureModelList();
    }
    CLockManager locks;
    FeatureButtonsDialog dialog(&locks, models);
    QObject::connect(&dialog, &FeatureButtonsDialog::featureInvoke,
                     [&](int index) { controller.FeatureInvocation(index); });
    const int aux = IndexOf(models, L"aux-work");
    FeatureView* view = dialog.view(aux);
    // A disabled button ignores mouse clicks, so the click must wait until the signed-in state has
    // reached the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->button()->isEnabled(); }, 10000));
    QTest::mouseClick(view->button(), Qt::LeftButton);
    // The click should bring the reason code page to the front of the stack. The cast gives null
    // if another page is showing, and the assertion catches that.
    auto* page = qobject_cast<FeatureAttributeView*>(qobject_cast<QStackedLayout*>(view->layout())->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->attributeName(), "qelto-zq-reason-code");
    auto* line = page->findChild<QLineEdit*>();
    QTest::keyClicks(line, "2");
    // Return submits the code; typing alone would not send the request.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return sipp.Messages().find("<reasonCode>2</reasonCode>") != std::string::npos;
    })) << sipp.Messages();

    // The statistics button's request, and the server's answer in its row.
    QObject::connect(&console, &StatsConsole::refreshStatsButtons, [&](const QList<int>& locations) {
        // The console names the buttons by location only, so each one becomes a record with just
        // its number set: location 6 gives button number 6.
        QList<CAgentQStatsButtonInfo> buttons;
        for (int location : locations) {
            CAgentQStatsButtonInfo button;
            button.buttonNumber = location;
            buttons << button;
        }
        controller.RefreshStatsButtons(buttons);
    });
    // The console needs the buttons before the click, as a refresh can only ask for buttons it
    // knows.
    console.onButtonListUpdated(models);
    QTest::mouseClick(console.findChild<QToolButton*>("m_pBtnRefresh"), Qt::LeftButton);
    // The row of queue 7 once it holds the server's figures, newest first.
    const auto answered = [&]() -> QStatsData {
        for (const MappedRecord& row : console.rows()) {
            const QStatsData stats = QStatsData::fromVariant(row.value("data"));
            if (row.value("name").toString() == "q-calls id: 7" && stats.history[0].value(0) == 4)
                return stats;
        }
        return QStatsData();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answered().history[0].isEmpty(); }, 30000)) << sipp.Messages();
    EXPECT_EQ(answered().history[1].value(0), 65);
    // The flags are kept per figure and don't follow size: the 4 is marked as exceeded and the 65
    // is not.
    EXPECT_TRUE(answered().exceeded[0]);
    EXPECT_FALSE(answered().exceeded[1]);
    EXPECT_NE(sipp.Messages().find("<requestedQStats>"), std::string::npos);

    // The observers are locals of this test, so they are detached before the adaptor shuts down
    // and can't be called once they are gone.
    adaptor->RemoveObserver(&controller);
    adaptor->RemoveObserver(&station);
    CClientPlatformAdaptor::Shutdown();
    CAgentFeatureManager::Destroy();
    WEQAUserInterfaceController::Destroy();
}

} // namespace
