#include "BridgeTesting.h"

#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "message/LoginMessages.h"

#include <condition_variable>
#include <thread>

namespace BridgeTest {
namespace {

// Holds the listener in its first login response until released, and
// counts the logoff responses after it.
class GateObserver : public CClientPlatformObserverAdaptor {
public:
    void OnLoginResponse(Msg::CLoginResponse* /*message*/) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void OnLogoffResponse(Msg::CLogoffResponse* /*message*/) override { ++logoffs; }

    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

    std::atomic<int> logoffs{0};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

using ShutdownTest = AdaptorTest;

TEST_F(ShutdownTest, WithoutAnInstanceItOnlyLogsEnter)
{
    const size_t before = LogText().size();
    CClientPlatformAdaptor::Shutdown();
    const std::string logged = LogText().substr(before);
    EXPECT_NE(logged.find("CClientPlatformAdaptor::Shutdown:"), std::string::npos);
    EXPECT_EQ(logged.find("ClientPlatform."), std::string::npos);
    EXPECT_EQ(core->shutdowns, 0);
}

TEST_F(ShutdownTest, WhatIsQueuedIsDispatchedBeforeTheCoreIsShutDown)
{
    constexpr int kQueued = 20;
    Started();
    GateObserver gate;
    adaptor->AddObserver(&gate);
    Post(Msg::CLoginResponse());
    ASSERT_TRUE(gate.WaitEntered());
    for (int i = 0; i < kQueued; ++i)
        Post(Msg::CLogoffResponse());
    const size_t before = LogText().size();
    std::thread shutdown([] { CClientPlatformAdaptor::Shutdown(); });
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return LogText().find("CClientPlatformAdaptor::Shutdown:", before) != std::string::npos; }));
    gate.Open();
    shutdown.join();
    EXPECT_EQ(gate.logoffs, kQueued);
    EXPECT_EQ(core->shutdowns, 1);
    EXPECT_EQ(core->releases, 1);
    // The instance is gone: a new one can be made.
    EXPECT_NE(Make(), nullptr);
}

} // namespace
} // namespace BridgeTest
