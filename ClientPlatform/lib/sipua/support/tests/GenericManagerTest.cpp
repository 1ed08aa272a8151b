#include "sipua/support/GenericManager.h"
#include "sipua/support/ModuleRegistry.h"

#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using TestThreads::WaitUntil;

namespace {

class CTestManager : public CGenericManager {
public:
    uint32_t Init() override { return ZHSIP::kSuccessCode; }
    uint32_t Shutdown() override { return ZHSIP::kSuccessCode; }
};

// Callers on their own threads. Each asks for the token, notes its number in
// the order list while it holds the token, and gives it back at once.
class CCallers {
public:
    explicit CCallers(CGenericManager& manager) : m_manager(manager) {}
    ~CCallers()
    {
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Starts caller `number` and waits until it has joined the waiting list.
    void StartWaiting(int number, bool queueAtEnd)
    {
        const int32_t before = m_manager.GetWaiterCount();
        m_threads.emplace_back([this, number, queueAtEnd] {
            const uint32_t result = m_manager.StartProcessing(queueAtEnd);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results.push_back(result);
            if (result == ZHSIP::kSuccessCode) {
                m_order.push_back(number);
                m_manager.EndProcessing();
            }
        });
        EXPECT_TRUE(WaitUntil([&] { return m_manager.GetWaiterCount() == before + 1; }));
    }
    size_t Finished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results.size();
    }
    std::vector<int> Order()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }
    std::vector<uint32_t> Results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    CGenericManager& m_manager;
    std::mutex m_mutex;
    std::vector<int> m_order;
    std::vector<uint32_t> m_results;
    std::vector<std::thread> m_threads;
};

} // namespace

TEST(ZhsipGenericManager, ErrorCodesAndTheirTexts)
{
    EXPECT_EQ(CGenericManager::kNotRunning, 0x42000001u);
    EXPECT_EQ(CGenericManager::kTurnedAway, 0x42000002u);
    ZHSIP::CreateModuleRegistry();
    {
        CTestManager first;
        CTestManager second;
        EXPECT_STREQ(ZHSIP::GetResultText(CGenericManager::kNotRunning), "Generic Manager Error: Not Initialized.");
    }
    ZHSIP::DestroyModuleRegistry();
}

TEST(ZhsipGenericManager, OnlyARunningManagerGivesTheToken)
{
    CTestManager manager;
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.StartProcessing(true), CGenericManager::kNotRunning);
    manager.SetRunning();
    ASSERT_EQ(manager.StartProcessing(true), ZHSIP::kSuccessCode);
    manager.EndProcessing();
    // Stopping with the token free returns at once; a stopped manager is
    // left alone by a second stop.
    manager.StopProcessing();
    manager.StopProcessing();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(manager.StartProcessing(true), CGenericManager::kNotRunning);
}

// The holder is the test; the callers queue behind it with their flags and
// get the token, one at a time, in the expected order once it is given back.
TEST(ZhsipGenericManager, CallersAreServedInQueueOrder)
{
    struct Row {
        std::vector<bool> queueAtEnd; // caller i + 1 asks with queueAtEnd[i]
        std::vector<int> order;
    };
    const Row rows[] = {
        {{true, true, true}, {1, 2, 3}},
        {{true, true, false}, {3, 1, 2}},
        {{true, false, false}, {3, 2, 1}},
    };
    for (const Row& row : rows) {
        CTestManager manager;
        manager.SetRunning();
        ASSERT_EQ(manager.StartProcessing(true), ZHSIP::kSuccessCode);
        CCallers callers(manager);
        for (size_t i = 0; i < row.queueAtEnd.size(); ++i)
            callers.StartWaiting(static_cast<int>(i + 1), row.queueAtEnd[i]);
        EXPECT_EQ(callers.Finished(), 0u);
        manager.EndProcessing();
        EXPECT_TRUE(WaitUntil([&] { return callers.Finished() == row.queueAtEnd.size(); }));
        EXPECT_EQ(callers.Order(), row.order);
        // The last caller freed the token.
        EXPECT_EQ(manager.StartProcessing(true), ZHSIP::kSuccessCode);
        manager.EndProcessing();
    }
}

// Waiting callers are turned away at once; the stop returns only after the
// holder gave the token back.
TEST(ZhsipGenericManager, StopTurnsWaitersAwayAndWaitsForTheHolder)
{
    CTestManager manager;
    manager.SetRunning();
    ASSERT_EQ(manager.StartProcessing(true), ZHSIP::kSuccessCode);
    CCallers callers(manager);
    callers.StartWaiting(1, true);
    callers.StartWaiting(2, true);

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        manager.StopProcessing();
        stopped = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return callers.Finished() == 2; }));
    EXPECT_EQ(callers.Results(), (std::vector<uint32_t>{CGenericManager::kTurnedAway, CGenericManager::kTurnedAway}));
    EXPECT_FALSE(stopped.load());
    manager.EndProcessing();
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(manager.StartProcessing(true), CGenericManager::kNotRunning);
}
