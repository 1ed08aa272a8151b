// Line manager: start and stop by several users through the flat functions,
// a start that fails at the SIP port, and the processor thread that takes
// parsed messages off the input queue.
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sip/msg/Message.h"
#include "sipua/msg/tests/SipMessageTesting.h"

#include "core/testing/PeerProcess.h"
#include "core/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kStartAlice = "sip:alice@example.com";

// The flat functions of the line manager with a result that need it
// started, called with plausible arguments.
std::vector<std::pair<const char*, std::function<uint32_t()>>> LineFunctions()
{
    static COwnedList<Utils::CStringW> attributes;
    static int32_t lineId = 0;
    return {
        {"InitializeLineSet",
         [] { return LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, 5060); }},
        {"InitializeRegLineSet", [] { return LineMgr_InitializeRegLineSet("127.0.0.1", 1, 0, 0, 0, 5060); }},
        {"DestroyLineSet", [] { return LineMgr_DestroyLineSet(kStartAlice, 0); }},
        {"DestroyLine", [] { return LineMgr_DestroyLine(kStartAlice, 1, 0); }},
        {"DestroyRegLineSet", [] { return LineMgr_DestroyRegLineSet(0); }},
        {"SetDefaultLineSet", [] { return LineMgr_SetDefaultLineSet(kStartAlice, 0); }},
        {"SetDefaultProxy", [] { return LineMgr_SetDefaultProxy(kStartAlice, "example.com", "127.0.0.1", 0); }},
        {"SetLoginInfo", [] { return LineMgr_SetLoginInfo(kStartAlice, "alice", "secret", 0, nullptr); }},
        {"InputNetworkBuffer",
         [] {
             sSipTransportInfo address{};
             return LineMgr_InputNetworkBuffer("\r\n", 2, address);
         }},
        {"LineReserve", [] { return LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0); }},
        {"LineGetMediaConnection", [] { return LineMgr_LineGetMediaConnection(kStartAlice, 1, 0, nullptr, 0, 0); }},
        {"LineGetSessionBandwidthAttrs",
         [] { return LineMgr_LineGetSessionBandwidthAttrs(kStartAlice, 1, 0, &attributes, 0); }},
        {"LineSetSessionBandwidthAttrs",
         [] { return LineMgr_LineSetSessionBandwidthAttrs(kStartAlice, 1, &attributes, 0); }},
        {"LineGetAttachment", [] { return LineMgr_LineGetAttachment(kStartAlice, 1, "1", nullptr, 0); }},
        {"LineSetObservingLine", [] { return LineMgr_LineSetObservingLine(kStartAlice, 1, 2, 0); }},
        {"LineSetCorrelatedLineID", [] { return LineMgr_LineSetCorrelatedLineID(kStartAlice, 1, 2, 0); }},
    };
}

// Every function answers that no line manager is started.
void ExpectNoLineManager()
{
    for (const auto& [name, call] : LineFunctions())
        EXPECT_EQ(call(), kGeneralFailureCode) << name;
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    EXPECT_EQ(LineMgr_GetLineDialogInfo(1, callId, localTag, remoteTag), 0);
}

uint32_t StartOnPort(int port, int32_t user)
{
    return LineMgr_InitializeLineManager(nullptr, CLineManager::kAdaptorEventType, "127.0.0.1", port, nullptr, 0, user);
}

// A request the processor can take: registered, as the stack glue makes it.
CSipMessage* QueuedRequest()
{
    const auto parsed = SipMessageTesting::Parsed("OPTIONS sip:alice@127.0.0.1 SIP/2.0\n"
                                                  "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-start\n"
                                                  "From: <sip:bob@127.0.0.1>;tag=1\n"
                                                  "To: <sip:alice@127.0.0.1>\n"
                                                  "Call-ID: start-1\n"
                                                  "CSeq: 1 OPTIONS\n"
                                                  "Max-Forwards: 70\n"
                                                  "Content-Length: 0\n\n");
    CSipMessage* message = CSipMessage::NewSipMessage();
    message->CloneCSipMessage(*parsed);
    return message;
}

int32_t LiveMessages()
{
    return com::qelto::sip::_Message::getObjectCount();
}

TEST(LineManagerStartTest, UserAbove31IsRefused)
{
    CLineManager manager;
    EXPECT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", 5060, nullptr, 0, 32), kGeneralFailureCode);
    EXPECT_EQ(StartOnPort(TestPeers::FreeUdpTcpPort(), 32), kGeneralFailureCode);
    ExpectNoLineManager();
    // The refused start left a line manager that never started; the last
    // stop deletes it.
    EXPECT_EQ(LineMgr_Shutdown(5), kSuccessCode);
}

TEST(LineManagerStartTest, LastOfTwoUsersStopsTheLineManager)
{
    ExpectNoLineManager();
    const int port = TestPeers::FreeUdpTcpPort();
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    ASSERT_EQ(StartOnPort(port, 3), kSuccessCode);
    ASSERT_EQ(LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, port),
              kSuccessCode);

    EXPECT_EQ(LineMgr_Shutdown(0), kGeneralFailureCode);
    int32_t lineId = -1;
    EXPECT_EQ(LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0), kSuccessCode);
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    EXPECT_EQ(LineMgr_GetLineDialogInfo(lineId, callId, localTag, remoteTag), 1);

    EXPECT_EQ(LineMgr_Shutdown(3), kSuccessCode);
    ExpectNoLineManager();
    EXPECT_EQ(LineMgr_SetDNSServer("127.0.0.1"), kGeneralFailureCode);
    EXPECT_EQ(LineMgr_Shutdown(3), kGeneralFailureCode);
    // Started again, it begins afresh.
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    EXPECT_EQ(LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0),
              LineManagerFailure(kLineManagerNoLineSet));
    EXPECT_EQ(LineMgr_Shutdown(0), kSuccessCode);
}

TEST(LineManagerStartTest, StartFailingAtTheSipPortLeavesNothingRunning)
{
    int port = 0;
    const int udp = TestPeers::BindLoopback(SOCK_DGRAM, 0, &port);
    ASSERT_GE(udp, 0);
    const int tcp = TestPeers::BindLoopback(SOCK_STREAM, port, nullptr);

    EXPECT_EQ(StartOnPort(port, 0), LineManagerFailure(kLineManagerError));
    ExpectNoLineManager();
    EXPECT_EQ(LineMgr_SetDNSServer("127.0.0.1"), CGenericManager::kNotRunning);

    close(udp);
    if (tcp >= 0)
        close(tcp);
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    EXPECT_EQ(LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, port),
              kSuccessCode);
    EXPECT_EQ(LineMgr_Shutdown(0), kSuccessCode);
}

TEST(LineManagerStartTest, QueuedMessageWaitsForTheTokenAndIsDeleted)
{
    SRunningLineManager running;
    CLineManager& manager = running.manager;
    const int32_t before = LiveMessages();
    ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", TestPeers::FreeUdpTcpPort(), nullptr, 0, 0),
              kSuccessCode);

    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    ASSERT_EQ(manager.AddMessageToQueue(QueuedRequest()), 1);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 1; }));
    EXPECT_EQ(LiveMessages(), before + 1);
    manager.EndProcessing();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return LiveMessages() == before; }));
    EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
}

TEST(LineManagerStartTest, ShutdownFreesTheMessagesStillQueued)
{
    SRunningLineManager running;
    CLineManager& manager = running.manager;
    const int32_t before = LiveMessages();
    ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", TestPeers::FreeUdpTcpPort(), nullptr, 0, 0),
              kSuccessCode);
    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(manager.AddMessageToQueue(QueuedRequest()), 1);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 1; }));

    uint32_t stopped = 0;
    std::thread stop([&] { stopped = manager.Shutdown(0); });
    // Shutdown waits for the holder of the token.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !manager.IsRunning(); }));
    manager.EndProcessing();
    stop.join();
    EXPECT_EQ(stopped, kSuccessCode);
    EXPECT_EQ(LiveMessages(), before);

    CSipMessage* late = QueuedRequest();
    EXPECT_EQ(manager.AddMessageToQueue(late), static_cast<int32_t>(LineManagerFailure(kLineManagerError)));
    CSipMessage::DeleteSipMessage(late);
}

} // namespace
} // namespace ZHSIP
