// The sign-in worker's waits, each on a thread of its own: the first
// judgement, a forced stop, a stale stop, a reset, the agent-state update
// and the end of the manager while threads wait.
#include "FeatureTesting.h"

#include "testing/WaitUntil.h"

#include <future>
#include <sstream>

namespace FeatureTest {
namespace {

template <class T>
bool Ready(const std::future<T>& result)
{
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class WaitTest : public FeatureManagerTest {
protected:
    std::future<bool> WaitForFeatures()
    {
        return std::async(std::launch::async, [m = manager] { return m->waitForFeatures(); });
    }
    std::future<void> WaitForUpdate()
    {
        return std::async(std::launch::async, [m = manager] { m->waitForFeaturesUpdate(); });
    }
    // Whether the function's "Enter" line was written since the test began
    // (a waiter counts itself before it writes it).
    bool Entered(const std::string& function) const
    {
        std::istringstream lines(Log());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("CAgentFeatureManager::" + function + ":") != std::string::npos &&
                line.find("| Enter") != std::string::npos)
                return true;
        }
        return false;
    }
    TestConfig::ScopedParameter judgedAtOnce{kLoginMode, 2};
};

TEST_F(WaitTest, TheFirstJudgementReleasesTheWaiter)
{
    std::future<bool> allowed = WaitForFeatures();
    Update(WorkModeRows());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Ready(allowed); }));
    EXPECT_TRUE(allowed.get());
    // Judged already: the stored answer at once.
    EXPECT_TRUE(WaitForFeatures().get());
}

TEST_F(WaitTest, AForcedStopEndsTheWaitWithFalse)
{
    std::future<bool> allowed = WaitForFeatures();
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        manager->stopWaitingFeatures();
        return Ready(allowed);
    }));
    EXPECT_FALSE(allowed.get());
}

TEST_F(WaitTest, AStopBeforeTheWaitIsForgotten)
{
    manager->stopWaitingFeatures();
    std::future<bool> allowed = WaitForFeatures();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Entered("waitForFeatures"); }));
    Update(WorkModeRows());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Ready(allowed); }));
    EXPECT_TRUE(allowed.get());
}

TEST_F(WaitTest, AResetEndsTheWaitWithFalse)
{
    std::future<bool> allowed = WaitForFeatures();
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        manager->reset(true);
        return Ready(allowed);
    }));
    EXPECT_FALSE(allowed.get());
}

TEST_F(WaitTest, AnAgentStateUpdateReleasesTheUpdateWaitEvenWhenItCameFirst)
{
    manager->agentStateUpdated();
    std::future<void> early = WaitForUpdate();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Ready(early); }));
    // The end of a features wait forgets an update that came before it.
    manager->agentStateUpdated();
    Update(WorkModeRows());
    EXPECT_TRUE(WaitForFeatures().get());
    std::future<void> late = WaitForUpdate();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Entered("waitForFeaturesUpdate") && !Ready(late); }));
    manager->agentStateUpdated();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Ready(late); }));
}

TEST_F(WaitTest, DestroyEndsBothWaits)
{
    std::future<bool> allowed = WaitForFeatures();
    std::future<void> update = WaitForUpdate();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Entered("waitForFeatures") && Entered("waitForFeaturesUpdate"); }));
    CAgentFeatureManager::Destroy();
    manager = nullptr;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Ready(allowed) && Ready(update); }));
    EXPECT_FALSE(allowed.get());
}

} // namespace
} // namespace FeatureTest
