// The external-application interface end to end: the program's layers over
// the real core, kamailio as the station's server and baresip as 2001
// (auto-answering), all in the test's network namespace. Once the interface
// is switched on, two clients of the kit's Python client (versions 1 and
// 1.2) register, list the calls and call 2001: the call is answered, held,
// resumed (its audio direction following), sent a digit that baresip reports, and ended, each client seeing
// every state in its own version; a client of another user is refused; at
// the core's stop each client gets its DisconnectRequest.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "core/base/TextConversion.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BaresipPeer.h"
#include "testing/BuildSounds.h"
#include "testing/BusCapture.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SignalingAvailable.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"

#include "core/net/IPCSocket.h"
#include "external/extapp/ExtAppManager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kPassword = "extapp-secret-740";
constexpr int kBoundMs = 60000;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExtAppCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chmod(runtime.Path().c_str(), 0755), 0);
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kPassword);
        kamailio.AddSubscriber("2001", "callee-secret");
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        callee.RegisterWith(kamailio.Port(), "callee-secret", kamailio.Address());
        if (!callee.Start(error, "2001"))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(calleeControl.Connect());
        ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio.RegistersAnswered() >= 1; }, kBoundMs)) << kamailio.Log();
        station = std::make_unique<AppTestKit::AppStation>(kPassword);
        // The station plays each digit it sends from its sounds.
        TestAudio::UseBuildSounds();
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
    }

    bool Until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); }
    std::string Output() const { return ReadFile(output); }
    bool Said(const std::string& line) { return Until([&] { return Output().find(line) != std::string::npos; }); }
    std::string Logs() const { return Output() + coreLog.Text() + kamailio.Log(); }

    AppTestKit::AppHome home {TestTree::SourcePath("config")};
    TempDir runtime;
    ScopedEnv runtimeFolder {"XDG_RUNTIME_DIR", runtime.Path().c_str()};
    ScopedEnv user {"USER", "agent"};
    TestPeers::CKamailioPeer kamailio;
    TestPeers::CBaresipPeer callee;
    TestPeers::CBaresipControl calleeControl {callee.ControlPort()};
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    const std::string output = runtime.Path() + "/clients.txt";
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(ExtAppCoreTest, ClientsDriveACallInTheirVersionsAndAreToldOfTheStop)
{
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
    const size_t startUp = TestBus::SignalingReports(bus);
    layers->bridge->StartExtensionLogin();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();
    // Signed in without a call, the voice engine runs no thread of its own.
    const auto audioThreads = [] {
        return TestThreads::CountOsThreadsNamed("VoE process") + TestThreads::CountOsThreadsNamed("voe-wav-rec") +
               TestThreads::CountOsThreadsNamed("voe-wav-play");
    };
    EXPECT_EQ(audioThreads(), 0);

    // The interface is switched on as the settings do it.
    Msg::CSetSettingsRequest settings;
    CParameter parameter;
    parameter.name = L"EnableExternalAppInterface";
    parameter.value.boolValue.Set(true);
    settings.data.Add(parameter);
    GetMessageManager()->SendMessage(&settings, 0);
    const std::string socket =
        Utils::CIPCSocket::GetSocketPath(ExtAppAPI::CExtAppManager::PipeName()).GetString();
    ASSERT_TRUE(Until([&] { return access(socket.c_str(), F_OK) == 0; })) << Logs();

    const std::string kit = TestTree::SourcePath("testing/peers");
    const std::string scenario = TestTree::SourcePath("agent/bridge/application/tests/extapp/extapp_scenario.py");
    const std::string go = runtime.Path() + "/go";
    TestPeers::CPeerProcess clients;
    std::string error;
    ASSERT_TRUE(clients.Spawn({"python3", scenario, "calls", kit, socket, "2001", go}, error, output)) << error;

    // The digit goes once 2001 has taken the resumed call's offer (the
    // call's, the hold's and the resume's).
    ASSERT_TRUE(Said("RESUMED")) << Logs();
    EXPECT_EQ(TestThreads::CountOsThreadsNamed("VoE process"), 1) << "the call's reports";
    EXPECT_NE(Output().find("AUDIO send_receive send_only send_receive"), std::string::npos) << Output();
    EXPECT_GT(calleeControl.AwaitEvent("CALL_REMOTE_SDP", 3, kBoundMs), 0) << Logs();
    std::ofstream(go + ".RESUMED").put('\n');
    ASSERT_TRUE(Said("DTMF-SENT")) << Logs();
    EXPECT_EQ(calleeControl.AwaitEventParam("CALL_DTMF_START", 1, kBoundMs), "5") << Logs();
    std::ofstream(go + ".DTMF-SENT").put('\n');
    ASSERT_TRUE(Said("CALLS-DONE")) << Logs();
    // The engine's threads and devices stop with the call.
    EXPECT_TRUE(Until([&] { return audioThreads() == 0; }))
        << TestThreads::CountOsThreadsNamed("VoE process") << " " << TestThreads::CountOsThreadsNamed("voe-wav-rec")
        << " " << TestThreads::CountOsThreadsNamed("voe-wav-play");
    EXPECT_NE(Output().find("STATES .v1 initiated remote_alerting established held established ended"), std::string::npos) << Output();
    EXPECT_NE(Output().find("STATES .v1.2 initiated remote_alerting established held established ended"), std::string::npos) << Output();

    // Another user reaches the socket's name but is never served.
    const std::string refusedOutput = runtime.Path() + "/refused.txt";
    TestPeers::CPeerProcess intruder;
    ASSERT_TRUE(intruder.Spawn({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", scenario,
                                "refused", kit, socket},
                               error, refusedOutput))
        << error;
    EXPECT_EQ(intruder.WaitExit(kBoundMs), 0) << ReadFile(refusedOutput);
    EXPECT_NE(ReadFile(refusedOutput).find("REFUSED"), std::string::npos) << ReadFile(refusedOutput);

    // The core's stop tells each client.
    layers.reset();
    EXPECT_EQ(clients.WaitExit(kBoundMs), 0) << Logs();
    EXPECT_NE(Output().find("DISCONNECTED"), std::string::npos) << Logs();
}

} // namespace
