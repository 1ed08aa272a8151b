// The stack glue: timers in whole seconds through the timer-event task,
// received messages wrapped for the line manager with where they came from,
// and the refusals of the stack's network sends.
#include "TransportTesting.h"

#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/transport/UASIPStack.h"

#include "testing/LogCapture.h"
#include "sip/core/NetAddress.h"
#include "sip/txn/TransactionContext.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace TransportTesting;
using ZHSIP::CUASIPStack;
namespace sip = com::qelto::sip;

// Records where each queued message came from; refuses it, so the glue
// frees it (the sanitizers check that it does).
class CQueueRecordingLineManager : public CRecordingLineManager {
public:
    int32_t AddMessageToQueue(ZHSIP::CSipMessage* message) override
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        queued.push_back({message->GetMethodName(), message->GetRemoteAddress(), message->GetRemotePort(),
                          message->GetTransport(), message->GetConnection()});
        return 0;
    }
    struct SQueued {
        std::string method;
        std::string host;
        int32_t port;
        int32_t transport;
        void* connection;
    };
    std::vector<SQueued> Queued()
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        return queued;
    }

private:
    std::mutex m_queueLock;
    std::vector<SQueued> queued;
};

void CountStackTimer(void* counter)
{
    ++*static_cast<std::atomic<int>*>(counter);
}

class UASIPStackTest : public CTransportTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(0), ZHSIP::kSuccessCode);
        ASSERT_EQ(EventMgr_Init(0), ZHSIP::kSuccessCode);
        m_server = std::make_shared<ZHSIP::CSIPServer>(&m_queue, std::make_shared<ZHSIP::CDefaultUASettings>(), m_bus);
        const ZHSIP::SNetworkCallbacks none{};
        ASSERT_EQ(m_server->Start("127.0.0.1", 0, &none), 0);
    }

    CQueueRecordingLineManager m_queue;
    std::atomic<int> m_calls{0};
};

TEST(UASIPStackTimerSeconds, RoundsToWholeSecondsAtLeastOne)
{
    const struct {
        int32_t milliseconds;
        int32_t seconds;
    } rows[] = {{0, 1}, {1, 1}, {500, 1}, {1000, 1}, {1001, 1}, {1999, 1}, {2000, 2}, {4000, 4}, {32000, 32}};
    for (const auto& row : rows)
        EXPECT_EQ(CUASIPStack::TimerSeconds(row.milliseconds), row.seconds) << row.milliseconds;
}

TEST_F(UASIPStackTest, TimerFiresOnceAndACancelledOneNever)
{
    CUASIPStack* glue = CUASIPStack::GetInstance();
    const uint32_t fired = glue->setTimer(500, &CountStackTimer, &m_calls);
    const uint32_t cancelled = glue->setTimer(500, &CountStackTimer, &m_calls);
    ASSERT_NE(fired, 0u);
    ASSERT_NE(cancelled, 0u);
    ASSERT_NE(fired, cancelled);

    LogCapture log;
    glue->cancelTimer(cancelled);
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_calls.load() == 1; }));
    // The fired timer's record is gone: cancelling it now finds nothing.
    glue->cancelTimer(fired);
    EXPECT_TRUE(log.Contains("cancelTimer - successful"));
    EXPECT_TRUE(log.Contains("cancelTimer - failed"));
    // Well past the cancelled timer's second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(m_calls.load(), 1);
}

TEST_F(UASIPStackTest, ReceivedRequestReachesTheLineManagerWithItsSource)
{
    const std::string options = "OPTIONS sip:agent@127.0.0.1 SIP/2.0\r\n"
                                "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-glue-1\r\n"
                                "From: <sip:peer@127.0.0.1>;tag=1\r\n"
                                "To: <sip:agent@127.0.0.1>\r\n"
                                "Call-ID: glue-1@127.0.0.1\r\n"
                                "CSeq: 1 OPTIONS\r\n"
                                "Max-Forwards: 70\r\n"
                                "Content-Length: 0\r\n\r\n";
    int connection = 0;
    sip::NetAddress source("127.0.0.1", 5070,
                           sip::Transport(static_cast<sip::TransportNames::Type>(ZHSIP::kTransportUdp)), nullptr);
    source.setUserData(&connection);
    EXPECT_EQ(CUASIPStack::GetInstance()->decodeMessage(options.data(), static_cast<uint32_t>(options.size()), source),
              1);
    const auto queued = m_queue.Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].method, "OPTIONS");
    EXPECT_EQ(queued[0].host, "127.0.0.1");
    EXPECT_EQ(queued[0].port, 5070);
    EXPECT_EQ(queued[0].transport, ZHSIP::kTransportUdp);
    EXPECT_EQ(queued[0].connection, &connection);
}

TEST_F(UASIPStackTest, NetworkSendsNeedADottedHostAndDecodingAStack)
{
    LogCapture log;
    ZHSIP::UATransport transport;
    sip::NetAddress named("pbx.test", 5060, sip::Transport::UDP, nullptr);
    named.setUserData(&transport);
    EXPECT_FALSE(CUASIPStack::GetInstance()->sendToNetwork("X", 1, named));
    EXPECT_TRUE(log.Contains("SendToNetwork ERROR: IP address is invalid"));

    m_server->Shutdown();
    sip::NetAddress source("127.0.0.1", 5070, sip::Transport::UDP, nullptr);
    EXPECT_EQ(CUASIPStack::GetInstance()->decodeMessage("X", 1, source), 0);
    EXPECT_TRUE(log.Contains("CUASIPStack::decodeMessage stack not initialized"));
}

TEST_F(UASIPStackTest, FinishedTransactionFreesItsTransportRecord)
{
    auto context = std::make_shared<sip::TransactionContext>();
    context->setApplicationData(new ZHSIP::UATransport);
    CUASIPStack::GetInstance()->transactionComplete(context.get());
    EXPECT_EQ(context->getApplicationData(), nullptr);
}

} // namespace
