// The silent failover: the maintenance test of the signaling service ends
// in link recovery after the delay of setting 830 unless the service comes
// back first; one worker at a time, stopped when the controller ends.
#include "ExtensionTesting.h"

namespace ExtensionTest {
namespace {

constexpr int kMaintenanceTest = 3;
constexpr int kAvailable = 4;

int Timers(const std::string& log)
{
    int count = 0;
    for (size_t at = log.find("Starting timer for"); at != std::string::npos;
         at = log.find("Starting timer for", at + 1))
        ++count;
    return count;
}

TEST_F(ExtensionControllerTest, MaintenanceTestAloneEndsInRecoveryAfterTheDelay)
{
    TestConfig::ScopedParameter delay{kFailoverDelay, 0};
    Deliver(ServiceStatus(kMaintenanceTest));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return listener.calls.Count("ExtensionRecovery") == 1; }));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !controller->isFailoverWaiting(); }));
    EXPECT_FALSE(controller->m_bMaintenanceTest);
    EXPECT_EQ(services.calls.Take(), Record{"SetRecoveryFlag"});
    EXPECT_NE(Log().find("Starting timer for 0 ms"), std::string::npos);
}

TEST_F(ExtensionControllerTest, ServiceAvailableBeforeTheDelayMeansNoRecovery)
{
    TestConfig::ScopedParameter delay{kFailoverDelay, 600};
    Deliver(ServiceStatus(kMaintenanceTest));
    EXPECT_TRUE(controller->isFailoverWaiting());
    Deliver(ServiceStatus(kAvailable, 1));
    // The worker wakes at once and ends without a recovery.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !controller->isFailoverWaiting(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(controller->m_bMaintenanceTest);
    EXPECT_TRUE(listener.calls.Take().empty());
    EXPECT_TRUE(services.calls.Take().empty());
}

TEST_F(ExtensionControllerTest, SecondMaintenanceTestStartsNoSecondWorker)
{
    TestConfig::ScopedParameter delay{kFailoverDelay, 600};
    Deliver(ServiceStatus(kMaintenanceTest));
    Deliver(ServiceStatus(kMaintenanceTest));
    EXPECT_EQ(Timers(Log()), 1);
    // A user action ends the test at once; the worker then ends too.
    EXPECT_TRUE(controller->OnSilentFailoverExpired());
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRecovery"});
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !controller->isFailoverWaiting(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(controller->OnSilentFailoverExpired());
    EXPECT_TRUE(listener.calls.Take().empty());
}

TEST_F(ExtensionControllerTest, ControllerEndsDuringTheWait)
{
    TestConfig::ScopedParameter delay{kFailoverDelay, 600};
    Deliver(ServiceStatus(kMaintenanceTest));
    EXPECT_TRUE(controller->isFailoverWaiting());
    adaptor->RemoveObserver(controller.get());
    const auto start = std::chrono::steady_clock::now();
    controller.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(listener.calls.Take().empty());
}

} // namespace
} // namespace ExtensionTest
