// Shared control between two of alice's clients on loopback, both through
// the real stack and kamailio over TLS: the controlling client (desk-phone
// mode) finds the controlled client's contact in the answer to its own
// REGISTER, opens the shared-control dialog to it and registers as the
// application "SharedControl"; requests and events then travel in INFOs
// and land on the other client's bus.
//
// The controlled client runs in a second process, this program started
// again with only its own test: every client keeps one message bus, one
// configuration and one user agent per process, and two shared-control
// managers on one bus would hand each other's posted messages back and
// forth without end. The two share a folder for their hand-over files
// (kamailio's address, "registered", what the controlled side saw,
// "done"), and each has a data folder of its own. Both derive the same
// device instance from the host, so kamailio saves their contacts without
// it and keeps two bindings.
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/sharedcntrl/tests/ScAliceStack.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The hand-over folder, set only for the controlled client's process.
const char kHandOverVariable[] = "QELTO_SC_CONTROLLED_CLIENT_DIR";
const char kAlicePassword[] = "alice-pw-8";
// How long one side waits for the other's next step.
constexpr std::chrono::seconds kStepLimit = 30s;

std::string HandOverFile(const std::string& folder, const char* name)
{
    return folder + "/" + name;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Writes the file whole before its name appears, for the other process to
// read once it exists.
void Publish(const std::string& path, const std::string& text)
{
    TestFiles::WriteFileText(path + ".part", text);
    std::filesystem::rename(path + ".part", path);
}

// The process's configuration: the login mode of the role and a data
// folder of its own; restored at the end.
class CScRoleConfiguration {
public:
    CScRoleConfiguration(int32_t loginMode, const std::string& dataFolder)
        : m_config(*Config::CConfigurationManager::GetInstance()),
          m_loginMode(m_config.GetIntValue(Config::Param::LoginMode, 1)),
          m_dataFolder(m_config.GetApplicationDataPath())
    {
        EXPECT_EQ(0, m_config.SetIntParameter(Config::Param::LoginMode, loginMode));
        m_config.SetApplicationDataPath(Utils::NarrowToWide((dataFolder + "/").c_str()));
    }
    ~CScRoleConfiguration()
    {
        m_config.SetIntParameter(Config::Param::LoginMode, m_loginMode);
        m_config.SetApplicationDataPath(m_dataFolder);
    }
    CScRoleConfiguration(const CScRoleConfiguration&) = delete;
    CScRoleConfiguration& operator=(const CScRoleConfiguration&) = delete;

private:
    Config::CConfigurationManager& m_config;
    int32_t m_loginMode;
    Utils::CStringW m_dataFolder;
};

// The first message of the type on the bus that the shared-control manager
// with the listener id posted.
template <class Message>
std::shared_ptr<Message> PostedBy(const bustest::CRecordingListener& bus, int sharedControlId)
{
    for (const Msg::MessagePtr& message : bus.Messages()) {
        auto found = std::dynamic_pointer_cast<Message>(message);
        if (found && found->senderId == sharedControlId)
            return found;
    }
    return nullptr;
}

std::string ThisProgram()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

class SharedControlTwoStacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScAliceStack::PrepareProcess();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_CALL}));
        GetMessageManager()->AddMessageListener(&m_bus);
    }
    void TearDown() override
    {
        m_stack.Stop();
        m_role.reset();
        GetMessageManager()->RemoveMessageListener(&m_bus);
        CScAliceStack::ReleaseProcess();
    }

    // The process's part in the role, with its own data folder, until the
    // stack has stopped.
    void TakeRole(int32_t loginMode) { m_role.emplace(loginMode, m_dataFolder.Path()); }

    LogCapture m_log;
    bustest::CRecordingListener m_bus;
    TempDir m_dataFolder;
    std::optional<CScRoleConfiguration> m_role;
    CScAliceStack m_stack;
};

// The controlling client: its dialog reaches the controlled client, which
// answers its registration (the manager turns active only on that answer);
// its make-call request is posted on the controlled client's bus by that
// client's shared-control manager, and the controlled client's call event
// comes back and is posted on this bus by this one.
TEST_F(SharedControlTwoStacks, ControllingAndControlledClientsLinkUp)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.EnableTls();
    kamailio.KeepContactsApart();
    kamailio.RelayToContactUris();
    kamailio.AddSubscriber("alice", kAlicePassword);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    TempDir handOver;
    Publish(HandOverFile(handOver.Path(), "kamailio"),
            std::to_string(kamailio.TlsPort()) + "\n" + kamailio.TlsCaFile() + "\n");
    TestPeers::CPeerProcess controlled;
    {
        ScopedEnv variable(kHandOverVariable, handOver.Path().c_str());
        ASSERT_TRUE(controlled.Spawn({ThisProgram(), "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=SharedControlTwoStacks.DISABLED_ControlledClient"},
                                     error, HandOverFile(handOver.Path(), "controlled.log")))
            << error;
    }
    const auto logs = [&] {
        return "\n--- controlled client ---\n" +
               TestFiles::ReadFileText(HandOverFile(handOver.Path(), "controlled.log")) + "\n--- kamailio ---\n" +
               kamailio.Log() + "\n--- controlling client ---\n" + m_log.Text();
    };
    ASSERT_TRUE(controlled.WaitUntil([&] { return Exists(HandOverFile(handOver.Path(), "registered")); },
                                     static_cast<int>(std::chrono::milliseconds(kStepLimit).count())))
        << logs();

    TakeRole(2);
    CScAliceStack::SOptions options;
    options.transport = kScTls;
    options.port = kamailio.TlsPort();
    options.password = kAlicePassword;
    options.tlsCaFile = kamailio.TlsCaFile();
    options.deskPhone = true;
    m_stack.Start(options);
    ASSERT_FALSE(HasFailure()) << logs();
    Control::CSharedControlManager& controller = *m_stack.SharedControl();

    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return controller.GetState() == Control::CSharedControlManager::STATE_ACTIVE; }, kStepLimit))
        << "state " << controller.GetState() << logs();

    Msg::CCreateSessionRequest makeCall;
    makeCall.clientId = 1;
    makeCall.requestId = 12;
    makeCall.remoteAddress = L"carol";
    m_bus.SendMessage(&makeCall);

    std::shared_ptr<Msg::CEstablishedEvent> established;
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return (established = PostedBy<Msg::CEstablishedEvent>(m_bus, controller.GetListenerId())) != nullptr; },
        kStepLimit))
        << logs();
    if (established) {
        EXPECT_EQ(23, established->connectionId);
    }

    const std::string seen = HandOverFile(handOver.Path(), "seen");
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Exists(seen); }, kStepLimit)) << logs();
    EXPECT_EQ("CreateSessionRequest carol\n", TestFiles::ReadFileText(seen));

    Publish(HandOverFile(handOver.Path(), "done"), "");
    EXPECT_EQ(0, controlled.WaitExit(static_cast<int>(std::chrono::milliseconds(kStepLimit).count()))) << logs();
}

// The controlled client's process, started by the test above; its steps
// are written to the hand-over folder. Once the controller has registered
// with it, it posts a call event for the controller, and it reports the
// make-call request its shared-control manager posts.
TEST_F(SharedControlTwoStacks, DISABLED_ControlledClient)
{
    const char* folder = getenv(kHandOverVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "runs only as the controlled client of ControllingAndControlledClientsLinkUp";
    const std::string handOver = folder;
    std::istringstream kamailio(TestFiles::ReadFileText(HandOverFile(handOver, "kamailio")));
    int port = 0;
    std::string caFile;
    kamailio >> port >> caFile;
    ASSERT_NE(0, port);

    TakeRole(1);
    CScAliceStack::SOptions options;
    options.transport = kScTls;
    options.port = port;
    options.password = kAlicePassword;
    options.tlsCaFile = caFile;
    m_stack.Start(options);
    ASSERT_FALSE(HasFailure());
    Publish(HandOverFile(handOver, "registered"), "");
    Control::CSharedControlManager& controlled = *m_stack.SharedControl();

    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return controlled.GetState() == Control::CSharedControlManager::STATE_ACTIVE; }, kStepLimit))
        << "state " << controlled.GetState() << m_log.Text();
    Msg::CEstablishedEvent established;
    established.connectionId = 23;
    m_bus.SendMessage(&established);

    std::shared_ptr<Msg::CCreateSessionRequest> posted;
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] { return (posted = PostedBy<Msg::CCreateSessionRequest>(m_bus, controlled.GetListenerId())) != nullptr; },
        kStepLimit))
        << m_log.Text();
    Publish(HandOverFile(handOver, "seen"),
            "CreateSessionRequest " + std::string(Utils::WideToUtf8(posted->remoteAddress).GetString()) + "\n");
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Exists(HandOverFile(handOver, "done")); }, kStepLimit));
}

} // namespace
