// The agent controller end to end: the real core with its feature manager,
// the core adaptor, the agent feature manager and the agent state machine,
// with sipp (sipp/agent_controller.xml) as the station's registrar and
// contact-centre server. The station registers, its buttons arrive as the
// profile adaptor reports them, the agent signs in (sipp checks the
// password in the sign-in's request URI) and the server's notifications
// move the window to ready and then aux; aux work carries the reason code
// sipp checks, a refused one shows its failure, and the agent password
// reaches no log.
#include "../AgentControllerTesting.h"

#include "../../machines/MachinesTesting.h"
#include "agent/control/AgentStateMachine.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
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

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

// Registered while statics are initialised, before the tests run; googletest takes ownership of
// the environment, so nothing here deletes it.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// The value searched for in the logs at the end of the test, so it has to be text that nothing
// else would write there.
constexpr const char* kAgentPassword = "1928374650";
// The button types handed to Button: the sign-in button is named through FNUType, the aux button
// through PUBType.
constexpr int32_t kFnuButton = 3;
constexpr int32_t kPubButton = 5;

// Remembers that the station registered at least once: an event with registered false leaves the
// flag as it was. The flag is atomic because the test thread polls it while the adaptor's events
// set it.
class StationObserver : public CClientPlatformObserverAdaptor {
public:
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override
    {
        if (message->registered)
            registered = true;
    }
    std::atomic<bool> registered{false};
};

// What the hub showed, from the adaptor's listener thread.
class HubRecord {
public:
    void Add(std::string text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record.push_back(std::move(text));
    }
    // Compares whole entries, so "window 1" is not found in an entry such as "window 12".
    bool Has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_record.begin(), m_record.end(), text) != m_record.end();
    }
    // Builds a string of its own under the lock, so the caller can print it while further entries
    // arrive.
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        for (const std::string& entry : m_record)
            text += entry + " ";
        return text;
    }

private:
    // Mutable so that the const readers can lock it too; every access to m_record goes through it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_record;
};

// Joins the contents of every regular file at any depth below the folder, with nothing between
// them and in no fixed order. That is enough for looking up a text, but not for telling which file
// held it. A folder that does not exist makes the iterator throw.
std::string FolderText(const std::string& folder)
{
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            text += TestFiles::ReadFileText(entry.path().string());
    }
    return text;
}

// One of fnu and pub is passed empty, depending on the kind of button; fields not set here keep
// their defaults.
CFeatureButton Button(int32_t type, const wchar_t* fnu, const wchar_t* pub, int location)
{
    CFeatureButton button;
    button.type = type;
    button.FNUType = fnu;
    button.PUBType = pub;
    button.location.Set(location);
    return button;
}

// The answer on the bus to an invocation of the feature, or null.
std::shared_ptr<const Msg::CFeatureInvocationResponse> Answer(const TestBus::BusCapture& bus, const wchar_t* name,
                                                              bool refused)
{
    // A response may name its feature in fnu or in pubType, so both are compared. The status must
    // agree with refused: with false only status 0 counts, with true only a status other than 0.
    // Null means no such answer yet, which lets callers poll with it.
    for (const auto& response : bus.Of<Msg::CFeatureInvocationResponse>()) {
        if ((response->fnu == name || response->pubType == name) && (response->statusCode != 0) == refused)
            return response;
    }
    return nullptr;
}

// The invocations, their answers and the agent states on the bus, for a
// failure's message.
std::string Responses(const TestBus::BusCapture& bus)
{
    // Grouped by kind, not by time: all responses come first, then the requests, then the states.
    std::string text;
    for (const auto& response : bus.Of<Msg::CFeatureInvocationResponse>())
        text += std::string("response ") + Utils::WideToUtf8(response->fnu).GetString() + "/" +
                Utils::WideToUtf8(response->pubType).GetString() + " " + std::to_string(response->statusCode) + "\n";
    for (const auto& request : bus.Of<Msg::CFeatureInvocationRequest>())
        text += std::string("request ") + Utils::WideToUtf8(request->feature.fnu).GetString() + "\n";
    for (const auto& state : bus.Of<Msg::CAgentStateEvent>())
        text += "state " + std::to_string(state->agentLoginState) + " " +
                std::to_string(state->currentStateInfo.Get().agentState) + "\n";
    return text;
}

TEST(AgentControllerCore, TheAgentSignsInGoesToAuxAndThePasswordStaysOutOfTheLogs)
{
    // Declared first and therefore destroyed last, so the folder outlasts the objects below and
    // can still be read at the end of the test.
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));

    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(TestFiles::ReadFileText(TestTree::SourcePath(
                                "agent/control/tests/agent/integration/sipp/agent_controller.xml")),
                            "", error, TestPeers::SippCallServerOptions(sipp)))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    HubRecord shown;
    // A lambda connected without a context object runs directly on the thread that emits the
    // signal, which is why it writes to the locked HubRecord and not to a plain vector.
    QObject::connect(hub, &WEQAUserInterfaceController::setAgentState,
                     [&](AgentState state) { shown.Add("window " + std::to_string(int(state))); });
    // The bool is converted to a number, so a completed sign-in is recorded as
    // "AgentLoginCompleted(1)", the text awaited below.
    QObject::connect(hub, &WEQAUserInterfaceController::AgentLoginCompleted,
                     [&](bool ok) { shown.Add("AgentLoginCompleted(" + std::to_string(ok) + ")"); });
    QObject::connect(hub, &WEQAUserInterfaceController::AuxFeatureInvocationFailed,
                     [&] { shown.Add("AuxFeatureInvocationFailed"); });

    AgentControllerTest::Record machineRecord;
    MachinesTest::RecordingBridge machineBridge{machineRecord};
    // The machine and the controller each get a bridge and a record of their own, but share the
    // hub, so what either shows ends up in shown.
    CAgentStateMachine machine(hub, &machineBridge);
    AgentControllerTest::Record bridgeRecord;
    AgentControllerTest::RecordingBridge bridge{bridgeRecord};
    TestBus::BusCapture bus;
    CAgentController controller(hub, &bridge);
    // Links the two: the controller passes its events on to the machine as a listener.
    controller.AddListener(&machine);

    StationObserver station;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    // Both observers are added before Start, so no event of the starting core can pass them by.
    adaptor->AddObserver(&station);
    adaptor->AddObserver(&controller);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();

    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    // Set before the station and the agent sign in, so the searches for the password cover what is
    // logged at this level.
    ASSERT_EQ(config->SetIntParameter(Config::Param::LocalLogLevel, 7), 0);
    // The port is asked of the running sipp, so the test depends on no fixed number.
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
    // The password is scrambled in place before the request is sent, so the request does not carry
    // it as plain text.
    Utils::ScrambleText(login.password);
    adaptor->SendRequest(&login, false);
    // SendRequest is not the end of the registration: the outcome comes later as a login status
    // event, and the steps below need a registered station.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.registered.load(); }))
        << coreLog.Text() << sipp.Log() << sipp.Messages();

    // The buttons, as the profile adaptor reports them.
    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    capabilities.ztlFeatureButtons.Add(Button(kFnuButton, L"agent-login", L"", 4));
    // This button has an empty FNUType and is known by its PUBType, so the answer to aux work is
    // found through pubType.
    CFeatureButton aux = Button(kPubButton, L"", L"aux-work", 5);
    aux.PubPayload = L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                     L"<agentEntity>$REQUIRED</agentEntity></clientPublish></PUBPayload>";
    capabilities.ztlFeatureButtons.Add(aux);
    adaptor->SendEvent(&capabilities);
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    // Each pass asks for the feature list and gives it up to a second to set LoginFeatureIndex,
    // which is -1 until a sign-in button is known. A request that comes before the buttons were
    // taken in is simply repeated. In the failure text, -1 means that no response came, 0 one
    // without a list and 1 one with a list.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        controller.SendGetFeatureListRequest();
        return TestThreads::WaitUntil([&] { return features->LoginFeatureIndex != -1; }, std::chrono::seconds(1));
    })) << coreLog.Text()
        << "lists " << bus.Of<Msg::CFeatureListEvent>().size() << " responses "
        << bus.Of<Msg::CGetFeatureListResponse>().size() << " with list "
        << (bus.Of<Msg::CGetFeatureListResponse>().empty()
                ? -1
                : int(bus.Of<Msg::CGetFeatureListResponse>().back()->list.IsSet()));

    controller.Login("4711", kAgentPassword);
    // Only an answer with status 0 ends this wait; a refused sign-in runs into the timeout and
    // prints the traffic seen so far.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Answer(bus, L"agent-login", false) != nullptr; }))
        << sipp.Log() << coreLog.Text() << Responses(bus);
    // The end of the endpoint's configuration: the server's kept
    // notifications run.
    Msg::CGetAllEndpointConfigurationStatusEvent complete;
    complete.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    complete.isComplete = true;
    adaptor->SendEvent(&complete);
    // Both entries are awaited, in either order: the completed sign-in and the window's move to
    // state 1.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return shown.Has("AgentLoginCompleted(1)") && shown.Has("window 1"); }))
        << shown.Text() << sipp.Log();

    EXPECT_TRUE(controller.Aux("5", true));
    // The answer to the invocation and the window's move to state 3 are awaited separately, since
    // the first alone does not show that the window followed. EXPECT lets the shutdown and the log
    // checks run even if one fails.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Answer(bus, L"aux-work", false) != nullptr; }))
        << sipp.Log() << coreLog.Text();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return shown.Has("window 3"); })) << shown.Text();

    // A reason code the server refuses.
    EXPECT_TRUE(controller.Aux("6", true));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return shown.Has("AuxFeatureInvocationFailed"); }))
        << shown.Text() << sipp.Log();

    // The observers are locals, so they are taken off the adaptor before it shuts down. The
    // feature manager and the hub go after the adaptor, whose events can use them until then.
    adaptor->RemoveObserver(&controller);
    adaptor->RemoveObserver(&station);
    CClientPlatformAdaptor::Shutdown();
    CAgentFeatureManager::Destroy();
    WEQAUserInterfaceController::Destroy();
    // Searched after the shutdown, so text logged while stopping is covered as well. The three
    // places are the captured log, the application's log folder and every file under the test's
    // home folder.
    EXPECT_EQ(coreLog.Text().find(kAgentPassword), std::string::npos);
    EXPECT_EQ(AppLogFolder::Text().find(kAgentPassword), std::string::npos);
    EXPECT_EQ(FolderText(home.Path()).find(kAgentPassword), std::string::npos);
}

} // namespace
