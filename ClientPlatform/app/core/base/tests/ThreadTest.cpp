#include "core/base/AlternateSignalStack.h"
#include "core/base/Clock.h"
#include "core/base/Event.h"
#include "core/base/Logger.h"
#include "core/base/Thread.h"

#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>

using Utils::CEvent;
using Utils::CStringW;
using Utils::CThread;

namespace {

// A routine that works until its thread is asked to stop.
struct CWorker {
    CThread thread;
    std::atomic<int> rounds{0};
    char osName[32] = {};

    static int Run(void* argument)
    {
        auto* self = static_cast<CWorker*>(argument);
        pthread_getname_np(pthread_self(), self->osName, sizeof(self->osName));
        while (!self->thread.IsStopRequested()) {
            ++self->rounds;
            Utils::SleepMs(1);
        }
        return 0;
    }
};

struct CRecordingObserver : Utils::IThreadObserver {
    std::mutex mutex;
    std::vector<std::wstring> calls;
    void OnThreadStarted(const CStringW& name) override { Record(L"started ", name); }
    void OnThreadEnded(const CStringW& name) override { Record(L"ended ", name); }
    void Record(const wchar_t* what, const CStringW& name)
    {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(std::wstring(what) + name.GetBuffer());
    }
};

// Listens to the process logger for the duration of a test, with debug
// lines of the core switched on.
class CThreadLogTest : public ::testing::Test {
protected:
    struct CCapture : Utils::ILogAdaptor {
        std::mutex mutex;
        std::vector<std::string> messages; // "<level> <category> <message>"
        bool Start() override { return true; }
        void Stop() override {}
        bool IsStarted() const override { return true; }
        void Write(const Utils::CLogEntry& entry) override
        {
            std::lock_guard<std::mutex> guard(mutex);
            messages.push_back(std::to_string(entry.level) + " " + std::string(entry.categoryName) +
                               " " + std::string(entry.message));
        }
        bool Contains(const std::string& text)
        {
            std::lock_guard<std::mutex> guard(mutex);
            for (const std::string& m : messages)
                if (m.find(text) != std::string::npos)
                    return true;
            return false;
        }
    } capture;

    void SetUp() override
    {
        Utils::CLogger* log = Utils::CLogger::GetInstance();
        log->SetLocalLogLevel(Utils::LOG_DEBUG);
        log->SetLocalLoggingEnabled(true);
        log->SetLogCategories(L"CORE");
        log->AddLogAdaptor(&capture, true);
    }
    void TearDown() override
    {
        Utils::CLogger* log = Utils::CLogger::GetInstance();
        log->RemoveLogAdaptor(&capture);
        log->SetLogCategories(L"");
        log->SetLocalLoggingEnabled(false);
        log->SetLocalLogLevel(Utils::LOG_ERROR);
    }
};

} // namespace

TEST_F(CThreadLogTest, PriorityIsStoredAndLogged)
{
    CWorker worker;
    ASSERT_EQ(worker.thread.Start(L"tMediaListener", &CWorker::Run, &worker, 0, 0), 0);
    worker.thread.SetPriority(70);
    EXPECT_EQ(worker.thread.GetPriority(), 70);
    EXPECT_TRUE(capture.Contains("7 CORE Thread[tMediaListener] changed priority to 70"));
    EXPECT_TRUE(worker.thread.End(5000));
}

TEST(Thread, StartsNamedAndEndsCooperatively)
{
    CWorker worker;
    CRecordingObserver observer;
    EXPECT_FALSE(worker.thread.IsRunning());
    EXPECT_FALSE(worker.thread.SetObserver(nullptr));
    EXPECT_TRUE(worker.thread.SetObserver(&observer));

    ASSERT_EQ(worker.thread.Start(L"tVeryLongWorkerThreadName", &CWorker::Run, &worker, 120, 0), 0);
    EXPECT_TRUE(worker.thread.IsRunning());
    EXPECT_EQ(worker.thread.GetPriority(), 120);
    EXPECT_FALSE(worker.thread.SetObserver(&observer)); // refused while running

    EXPECT_TRUE(worker.thread.End(5000));
    EXPECT_FALSE(worker.thread.IsRunning());
    EXPECT_STREQ(worker.osName, "tVeryLongWorker"); // the first 15 characters
    EXPECT_EQ(observer.calls, (std::vector<std::wstring>{L"started tVeryLongWorkerThreadName",
                                                         L"ended tVeryLongWorkerThreadName"}));

    // A restart begins with a cleared stop request.
    const int before = worker.rounds;
    ASSERT_EQ(worker.thread.Start(L"tWorker", &CWorker::Run, &worker, 0, 0), 0);
    while (worker.rounds == before && worker.thread.IsRunning())
        Utils::SleepMs(1);
    EXPECT_TRUE(worker.thread.IsRunning());
    EXPECT_TRUE(worker.thread.End(5000));
    EXPECT_STREQ(worker.osName, "tWorker");
}

TEST(Thread, StopRequestCanBeClearedAndRoutineIsRequired)
{
    CThread thread;
    EXPECT_FALSE(thread.IsStopRequested());
    thread.RequestStop();
    EXPECT_TRUE(thread.IsStopRequested());
    thread.ClearStopRequest();
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_NE(thread.Start(L"tNoRoutine", nullptr, nullptr, 0, 0), 0);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.End(0)); // nothing to end
}

TEST(Thread, LargeStackValueIsAMinimum)
{
    struct Probe {
        static int Run(void* argument)
        {
            pthread_attr_t attributes;
            size_t size = 0;
            if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                pthread_attr_getstacksize(&attributes, &size);
                pthread_attr_destroy(&attributes);
            }
            *static_cast<size_t*>(argument) = size;
            return 0;
        }
    };
    pthread_attr_t defaults;
    pthread_attr_init(&defaults);
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&defaults, &defaultSize);
    pthread_attr_destroy(&defaults);

    for (uint32_t asked : {75000u, static_cast<uint32_t>(defaultSize) + 1000000u}) {
        size_t seen = 0;
        CThread thread;
        thread.SetStackSize(asked); // replaced by the value given to Start
        ASSERT_EQ(thread.Start(L"tStackProbe", &Probe::Run, &seen, 0, asked), 0);
        ASSERT_TRUE(thread.End(5000));
        EXPECT_GE(seen, defaultSize) << asked;
        EXPECT_GE(seen, asked) << asked;
    }
}

TEST(Thread, StopFromTheThreadItselfDoesNotWait)
{
    struct Self {
        CThread* thread = nullptr;
        CEvent done;
        bool endResult = true;
        bool stopSeen = false;
        static int Run(void* argument)
        {
            auto* self = static_cast<Self*>(argument);
            self->endResult = self->thread->End(60000);
            self->stopSeen = self->thread->IsStopRequested();
            // The owner goes away on its own thread; its destructor must not
            // wait for this thread either.
            delete self->thread;
            self->done.Set();
            return 0;
        }
    } self;
    self.thread = new CThread();
    ASSERT_EQ(self.thread->Start(L"tSelfStop", &Self::Run, &self, 0, 0), 0);
    ASSERT_EQ(self.done.Wait(10000), CEvent::WAIT_SIGNALLED);
    EXPECT_FALSE(self.endResult);
    EXPECT_TRUE(self.stopSeen);
}

TEST_F(CThreadLogTest, RoutineIgnoringTheStopIsLeftToFinishAndObjectCanGo)
{
    struct Stubborn {
        CEvent release;
        CEvent finished;
        static int Run(void* argument)
        {
            auto* self = static_cast<Stubborn*>(argument);
            self->release.Wait(10000);
            self->finished.Set();
            return 0;
        }
    };
    auto state = std::make_shared<Stubborn>();
    auto thread = std::make_unique<CThread>();
    ASSERT_EQ(thread->Start(L"tStubborn", &Stubborn::Run, state.get(), 0, 0), 0);

    EXPECT_FALSE(thread->End(20));
    EXPECT_TRUE(capture.Contains("3 CORE Thread[tStubborn] did not end within 20 ms"));
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_TRUE(thread->IsStopRequested());
    thread.reset(); // waits up to 5,000 ms more, then lets the thread finish alone

    EXPECT_EQ(state->finished.Wait(1), CEvent::WAIT_TIMEOUT);
    state->release.Set();
    EXPECT_EQ(state->finished.Wait(10000), CEvent::WAIT_SIGNALLED);
}

TEST(Thread, StartAndEndFromTwoThreadsLeaveNoStrayThread)
{
    struct Bounded {
        // Works until asked to stop, two seconds at most.
        static int Run(void* argument)
        {
            auto* thread = static_cast<CThread*>(argument);
            for (int i = 0; i < 2000 && !thread->IsStopRequested(); ++i)
                Utils::SleepMs(1);
            return 0;
        }
    };
    const CStringW names[] = {L"tRaceA", L"tRaceWithALongerName"};
    CThread thread;
    std::atomic<bool> starting{true};
    std::thread ender([&] {
        while (starting) {
            thread.End(5000);
            const CStringW name = thread.GetName();
            EXPECT_TRUE(name.IsEmpty() || name == names[0] || name == names[1]);
            thread.GetPriority();
        }
    });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(thread.Start(names[i % 2], &Bounded::Run, &thread, i, 0), 0);
    starting = false;
    ender.join();
    EXPECT_TRUE(thread.End(5000));
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"tRaceA", "tRaceWithALonge"}));
}

// Each thread has an alternate signal stack while it runs (so that the
// crash handler runs on it after a stack overflow); the stack is unmapped
// once the thread has ended.
TEST(Thread, EachThreadHasAnAlternateSignalStackWhileItRuns)
{
    // Both probes run at once, so their stacks are distinct.
    static std::atomic<int> running{0};
    running = 0;
    struct CProbe {
        stack_t stack {};
        static int Run(void* argument)
        {
            sigaltstack(nullptr, &static_cast<CProbe*>(argument)->stack);
            ++running;
            TestThreads::WaitUntil([] { return running.load() >= 2; });
            return 0;
        }
    } first, second;
    CThread one, two;
    ASSERT_EQ(0, one.Start(L"probe one", CProbe::Run, &first, 0, 0));
    ASSERT_EQ(0, two.Start(L"probe two", CProbe::Run, &second, 0, 0));
    // Each range is checked as soon as its thread has ended: later, another
    // mapping of the process may take the same addresses.
    for (auto [thread, probe] : {std::pair<CThread*, const CProbe*>{&one, &first}, {&two, &second}}) {
        ASSERT_TRUE(thread->End(5000));
        EXPECT_FALSE(probe->stack.ss_flags & SS_DISABLE);
        EXPECT_GE(probe->stack.ss_size, Utils::kAlternateSignalStackSize);
        // mincore fails with ENOMEM for a range that is no longer mapped.
        unsigned char resident[Utils::kAlternateSignalStackSize / 4096 + 1];
        errno = 0;
        EXPECT_EQ(-1, mincore(probe->stack.ss_sp, probe->stack.ss_size, resident));
        EXPECT_EQ(ENOMEM, errno);
    }
    EXPECT_NE(first.stack.ss_sp, second.stack.ss_sp);
}
