// An agent login end to end on loopback: alice's real signaling manager
// with its signal interface, SIP adaptor and user agent, the real session
// manager and the real feature manager among fakes for the other
// sub-managers; sipp (tests/sipp/agent_login.xml) is the registrar and the
// call server and checks that the request URI carries the password. The
// test then searches every log file, bus message and event the station
// produced for the password: none holds it.
#include "manager/ztl/tests/StationLoopback.h"

#include "core/base/TextConversion.h"
#include "manager/signal/SipTraceFile.h"
#include "message/FeatureAgentMessages.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kLoginSippLimitMs = 30000;
const char kLoginAgentPassword[] = "1928374650";
constexpr int32_t kLoginButtonType = 3;

class AgentLoginLoopback : public StationLoopback {};

// The lines around the first place the text holds the needle.
std::string Around(const std::string& text, const char* needle)
{
    const size_t at = text.find(needle);
    return at == std::string::npos ? std::string() : text.substr(at > 400 ? at - 400 : 0, 600);
}

TEST_F(AgentLoginLoopback, ThePasswordReachesTheCallServerAndNothingElse)
{
    LogCapture log;
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartScenario(
            TestFiles::ReadFileText(TestTree::SourcePath("ClientPlatform/app/manager/ztl/tests/sipp/agent_login.xml")),
            "", error, {"-m", "2", "-nr", "-rsa", StationAddress()}))
        QELTO_PEER_MISSING() << error;
    CFeatureButton login;
    login.type = kLoginButtonType;
    login.FNUType = L"agent-login";
    login.location.Set(4);
    ASSERT_TRUE(StartStation(sipp.Port(), {login}, error)) << error << "\n" << sipp.Log();

    Msg::CFeatureInvocationRequest request;
    request.targetId = kStationServerId;
    request.requestId = 5;
    request.feature.fnu = L"agent-login";
    for (const auto& attribute :
         {std::make_pair(L"qelto-zq-agent-id", L"4711"), std::make_pair(L"qelto-zq-agent-password", L"1928374650")}) {
        CFeatureAttribute added;
        added.name = attribute.first;
        added.value.Value() = attribute.second;
        request.feature.attributeList.Add(added);
    }
    ASSERT_TRUE(m_bus.SendRequest(&request));
    const auto response = AwaitResponse(5);
    ASSERT_NE(nullptr, response) << sipp.Log() << log.Text();
    EXPECT_EQ(0u, response->statusCode);
    EXPECT_EQ(Utils::CStringW(L"agent-login"), response->fnu);
    EXPECT_EQ(0, sipp.Wait(kLoginSippLimitMs)) << sipp.Log();
    StopStation();
    CSipTraceFile::Stop();
    m_logFile.Stop();

    std::string names;
    const std::string files = FolderText(m_logFolder.Path(), names);
    EXPECT_NE(std::string::npos, names.find("SIPMessages.txt")) << names;
    EXPECT_NE(std::string::npos, files.find("qelto-zq-fnu=agent-login")) << "the invitation was logged";
    EXPECT_EQ(std::string::npos, files.find(kLoginAgentPassword)) << names << Around(files, kLoginAgentPassword);
    EXPECT_EQ(std::string::npos, log.Text().find(kLoginAgentPassword)) << Around(log.Text(), kLoginAgentPassword);
    // Every message on the bus but the request the test sent.
    size_t seen = 0;
    for (const Msg::MessagePtr& message : m_bus.Messages()) {
        if (message->typeId == Msg::eMSG_FEATURE_INVOCATION_REQUEST)
            continue;
        ++seen;
        const std::string xml = Utils::WideToUtf8(message->Serialize()).GetString();
        EXPECT_EQ(std::string::npos, xml.find(kLoginAgentPassword)) << xml;
    }
    EXPECT_GT(seen, 2u);
}

} // namespace
