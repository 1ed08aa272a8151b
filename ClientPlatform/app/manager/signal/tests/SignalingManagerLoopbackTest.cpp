// The per-server signaling manager end to end on loopback: its real signal
// interface and SIP adaptor against kamailio, fakes for the sub-managers not
// built yet, and a listener with a thread of its own standing in for the
// master's "tMSM", which hands the manager every message routed to it.
// The registration is kept short by kamailio, so its refresh comes within
// seconds; the login completions and the maintenance test's report are read
// from the bus.
#include "manager/signal/SignalingManager.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Control::CSignalingManager;

// The transport numbers its signaling managers from 0.
constexpr int kLoopbackServerId = 0;
constexpr int32_t kUdpTransport = 0;
constexpr int32_t kTcpTransport = 1;
// kamailio's registration lifetime: the manager refreshes after 50 to 90 %
// of it, and never asks for less than this.
constexpr int kShortRegistrationSeconds = 15;
// The longest a registration, its refresh or a maintenance test may take.
constexpr std::chrono::seconds kManagerLimit = 20s;

const char kManagerPassword[] = "alice-pw-9";

// The master's side of a maintenance test the registration manager asks
// for: it runs on the master's thread, so it starts the single-attempt test
// of the manager at once, as the master does.
class CMaintenanceRunningMaster : public CFakeMaster {
public:
    void SetManager(std::weak_ptr<CSignalingManager> manager) { m_manager = std::move(manager); }
    bool PerformSingleShotMaintenanceTest(int id) override
    {
        CFakeMaster::PerformSingleShotMaintenanceTest(id);
        const std::shared_ptr<CSignalingManager> manager = m_manager.lock();
        return manager && manager->PerformMaintenanceTest(true);
    }

private:
    std::weak_ptr<CSignalingManager> m_manager;
};

class SignalingManagerLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_NETWORK}));
        GetMessageManager()->AddMessageListener(&m_bus);
        ASSERT_TRUE(m_master.Start());
        m_kamailio.AddSubscriber("alice", kManagerPassword);
    }
    void TearDown() override
    {
        if (m_manager) {
            m_master.Run([](CSignalingManager& manager) { return manager.Terminate(); });
            m_master.SetManager(nullptr);
        }
        m_master.Stop();
        m_manager.reset();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
    }

    // The manager for alice over the transport, initialised as the master
    // does.
    void BuildManager(int32_t transportType = kUdpTransport)
    {
        m_manager = std::make_shared<CSignalingManager>(
            kLoopbackServerId, AllFakeSubManagers(std::make_shared<CCallJournal>(), &m_fakeMaster));
        m_fakeMaster.SetManager(m_manager);

        CSignalingManager::CInitArgs args =
            AliceLoopbackInitArgs(m_master.Listener(), kManagerPassword, transportType, m_kamailio.Port());
        m_master.SetManager(m_manager);
        ASSERT_TRUE(m_master.Run([&](CSignalingManager& manager) { return manager.Initialize(args); }));
    }

    // Registers and waits for the login completion; its return code, or -1.
    int32_t Register()
    {
        const int32_t started = m_master.Run([](CSignalingManager& manager) { return manager.StartRegistration(); });
        EXPECT_NE(CSignalingManager::RESULT_FAILED, started);
        return AwaitLoginCompletions(1) ? LoginCompletions().front()->returnCode : -1;
    }

    std::vector<std::shared_ptr<Msg::CLoginCompleteRequest>> LoginCompletions() const
    {
        return Taken<Msg::CLoginCompleteRequest>();
    }
    std::vector<std::shared_ptr<Msg::CMaintenanceTestCompletedEvent>> MaintenanceReports() const
    {
        return Taken<Msg::CMaintenanceTestCompletedEvent>();
    }
    // The type ids of the login completions and maintenance reports on the
    // bus, in order.
    std::vector<int> ReportsInOrder() const
    {
        std::vector<int> order;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (message->typeId == Msg::eMSG_LOGIN_COMPLETE_REQUEST ||
                message->typeId == Msg::eMSG_MAINTENANCE_TEST_COMPLETED_EVENT)
                order.push_back(message->typeId);
        return order;
    }
    bool AwaitLoginCompletions(size_t count) const
    {
        return TestThreads::WaitUntil([&] { return LoginCompletions().size() >= count; }, kManagerLimit);
    }
    // When kamailio accepted a REGISTER since it last started, in
    // microseconds.
    std::vector<int64_t> RegistrarAccepted() const
    {
        std::vector<int64_t> times;
        for (const auto& entry : m_kamailio.RegisterTrace())
            if (entry.what == "200")
                times.push_back(entry.microseconds);
        return times;
    }
    // The REGISTERs and answers kamailio saw since it last started.
    std::vector<std::string> RegistrarExchange() const
    {
        std::vector<std::string> exchange;
        for (const auto& entry : m_kamailio.RegisterTrace())
            exchange.push_back(entry.what);
        return exchange;
    }
    bool AwaitState(int32_t state)
    {
        return TestThreads::WaitUntil(
            [&] { return m_master.Run([](CSignalingManager& manager) { return manager.GetStateId(); }) == state; },
            kManagerLimit);
    }
    void RunMaintenanceTest()
    {
        m_master.Run([](CSignalingManager& manager) { return manager.PerformMaintenanceTest(false); });
    }

    TestPeers::CKamailioPeer m_kamailio;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT};
    CMaintenanceRunningMaster m_fakeMaster;
    std::shared_ptr<CSignalingManager> m_manager;
    bustest::CRecordingListener m_bus;

private:
    // The messages of the type the bus listener took, in order.
    template <class Message>
    std::vector<std::shared_ptr<Message>> Taken() const
    {
        std::vector<std::shared_ptr<Message>> found;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto typed = std::dynamic_pointer_cast<Message>(message))
                if (typed->targetId == kLoopbackServerId)
                    found.push_back(typed);
        return found;
    }
};

// Registered, refreshed before kamailio's short lifetime ends, and a
// maintenance test that the server answers.
TEST_F(SignalingManagerLoopback, RegistersRefreshesAndPassesMaintenanceTest)
{
    m_kamailio.SetRegistrationExpiry(kShortRegistrationSeconds);
    m_kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    BuildManager();

    ASSERT_EQ(0, Register()) << m_kamailio.Log();
    // The contacts-registered event that moves the manager on was posted
    // just before the completion.
    EXPECT_TRUE(AwaitState(CSignalingManager::STATE_ESTABLISHED));
    EXPECT_FALSE(LoginCompletions().front()->fatalError);

    // The refresh is another REGISTER accepted before the first ran out,
    // again completing the login.
    ASSERT_TRUE(AwaitLoginCompletions(2)) << m_kamailio.Log();
    EXPECT_EQ(0, LoginCompletions()[1]->returnCode);
    const std::vector<int64_t> accepted = RegistrarAccepted();
    ASSERT_EQ(2u, accepted.size());
    EXPECT_LT(accepted[1] - accepted[0], kShortRegistrationSeconds * 1000000LL);

    RunMaintenanceTest();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !MaintenanceReports().empty(); }, kManagerLimit))
        << m_kamailio.Log();
    EXPECT_EQ(0, MaintenanceReports().front()->testResult);
    EXPECT_EQ(200, MaintenanceReports().front()->responseCode);
}

// Over TCP a restarted kamailio (same port, no registrations, no nonces)
// drops the connection: the manager connects and registers again, and a maintenance test confirms the server before the
// login is complete once more.
TEST_F(SignalingManagerLoopback, AfterLosingTheConnectionRegistersAgainOnceTheMaintenanceTestPasses)
{
    m_kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    BuildManager(kTcpTransport);
    ASSERT_EQ(0, Register()) << m_kamailio.Log();
    EXPECT_TRUE(MaintenanceReports().empty());

    m_kamailio.Stop();
    ASSERT_TRUE(m_kamailio.Start(error)) << error;
    ASSERT_TRUE(AwaitLoginCompletions(2)) << m_kamailio.Log();
    EXPECT_EQ(0, LoginCompletions()[1]->returnCode);
    EXPECT_EQ((std::vector<std::string>{"REGISTER", "401", "REGISTER", "200"}), RegistrarExchange());
    ASSERT_EQ(1u, MaintenanceReports().size());
    EXPECT_EQ(0, MaintenanceReports().front()->testResult);
    EXPECT_EQ(std::vector<int>{kLoopbackServerId}, m_fakeMaster.maintenanceTests);
    EXPECT_EQ((std::vector<int>{Msg::eMSG_LOGIN_COMPLETE_REQUEST, Msg::eMSG_MAINTENANCE_TEST_COMPLETED_EVENT,
                                Msg::eMSG_LOGIN_COMPLETE_REQUEST}),
              ReportsInOrder());
}

// A server answering OPTIONS with 403 "Unregistered" gets a REGISTER
// instead of a maintenance report. kamailio keeps its default lifetime here,
// so the REGISTER is not a refresh.
TEST_F(SignalingManagerLoopback, ServerAskingForRegistrationGetsItInsteadOfAReport)
{
    m_kamailio.AnswerAllOptions(403, "Unregistered");
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    BuildManager();
    ASSERT_EQ(0, Register()) << m_kamailio.Log();
    const size_t accepted = RegistrarAccepted().size();

    RunMaintenanceTest();
    ASSERT_TRUE(AwaitLoginCompletions(2)) << m_kamailio.Log();
    EXPECT_EQ(0, LoginCompletions()[1]->returnCode);
    EXPECT_EQ(accepted + 1, RegistrarAccepted().size());
    // The answer was handled before the REGISTER went out, so a report would
    // be on the bus by now.
    EXPECT_TRUE(MaintenanceReports().empty());
}

} // namespace
