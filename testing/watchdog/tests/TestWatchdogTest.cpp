// The watchdog ends a hung test program with the hung step's name and every
// thread's stack, within its bound.
#include "testing/PeerProcess.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ChildRun {
    int exitCode = -1;
    double seconds = 0;
    std::string output;
};

// Runs the hanging child's test `test` with the bounds given (nullptr:
// unset); it is stopped when it has not ended within two minutes.
ChildRun RunChild(const std::string& test, const char* stepBound, const char* programBound, const char* gdbBound)
{
    TempDir folder;
    ScopedEnv step("QELTO_TEST_BOUND_SECONDS", stepBound);
    ScopedEnv program("QELTO_PROGRAM_BOUND_SECONDS", programBound);
    ScopedEnv gdb("QELTO_WATCHDOG_GDB_SECONDS", gdbBound);
    const std::string log = folder.Path() + "/output";
    TestPeers::CPeerProcess child;
    std::string error;
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    if (!child.Spawn({TestTree::BuildPath(WATCHDOG_HANG_CHILD), "--gtest_filter=" + test}, error, log)) {
        ADD_FAILURE() << error;
        return run;
    }
    run.exitCode = child.WaitExit(120000);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.output = TestFiles::ReadFileText(log);
    return run;
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct HangCase {
    const char* test;
    const char* stepBound;
    const char* programBound;
    const char* named;      // what the report names as hung
    const char* bound;      // which bound it names
    const char* stackHolds; // a function on a thread's stack
};

TEST(TestWatchdog, AHungStepEndsTheProgramNamingItWithEveryThreadsStack)
{
    const HangCase cases[] = {
        {"Hanging.OnAJoinedWorker", "1", nullptr, "[ WATCHDOG ] Hanging.OnAJoinedWorker has run",
         "past its bound of 1.0 s", "WaitForeverInWatchedWorker"},
        {"Hanging.SpinningOnTheTestThread", "1", nullptr, "[ WATCHDOG ] Hanging.SpinningOnTheTestThread has run",
         "past its bound of 1.0 s", "SpinForeverOnTheTestThread"},
        {"HangingSetUp.*", "1", nullptr, "[ WATCHDOG ] HangingSetUp (its suite's set-up) has run",
         "past its bound of 1.0 s", "WaitForeverInWatchedWorker"},
        // The program's bound cuts a step's bound short.
        {"Hanging.OnAJoinedWorker", "100", "2", "[ WATCHDOG ] Hanging.OnAJoinedWorker has run",
         "past the program's bound of 2.0 s", "WaitForeverInWatchedWorker"},
    };
    for (const HangCase& c : cases) {
        SCOPED_TRACE(std::string(c.test) + " (program bound " + (c.programBound ? c.programBound : "none") + ")");
        const ChildRun run = RunChild(c.test, c.stepBound, c.programBound, nullptr);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // Within its bound and the time gdb may take (45 s), not stopped
        // from outside.
        EXPECT_LT(run.seconds, 100) << run.output;
        EXPECT_TRUE(Holds(run.output, c.named)) << run.output;
        EXPECT_TRUE(Holds(run.output, c.bound)) << run.output;
        // gdb's "thread apply all bt": each thread by name, with its frames.
        EXPECT_TRUE(Holds(run.output, "\"test-watchdog\"")) << run.output;
        EXPECT_TRUE(Holds(run.output, c.stackHolds)) << run.output;
        EXPECT_TRUE(Holds(run.output, "hung: the program ends with a failure")) << run.output;
    }
}

// True once the process has ended (gone, or a zombie nobody reaps).
bool Ended(int pid)
{
    const std::string stat = TestFiles::ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    return end == std::string::npos || stat.compare(end, 3, ") Z") == 0;
}

// Processes the program started would keep its output open after it ended,
// and the test runner waits for the end of that output.
TEST(TestWatchdog, TheProcessesTheProgramStartedEndWithIt)
{
    const ChildRun run = RunChild("Hanging.WithProcessesOfItsOwn", "3", nullptr, nullptr);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    int child = 0;
    int grandchild = 0;
    const size_t at = run.output.find("processes ");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "processes %d %d", &child, &grandchild), 2) << run.output;
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Ended(child) && Ended(grandchild); }, std::chrono::seconds(10)))
        << run.output;
    EXPECT_TRUE(Holds(run.output, "[ WATCHDOG ] ended the 2 processes the program started")) << run.output;
}

// A fork of the program that hangs (the start-up function in a child of its
// own): its stacks are printed too, where the hang is.
TEST(TestWatchdog, AHungForkOfTheProgramShowsItsStacksToo)
{
    const ChildRun run = RunChild("Hanging.OnAForkedChild", "1", nullptr, nullptr);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Holds(run.output, "a fork of the program: every thread's stack:")) << run.output;
    EXPECT_TRUE(Holds(run.output, "WaitForeverInAForkedChild")) << run.output;
    EXPECT_TRUE(Holds(run.output, "[ WATCHDOG ] ended the 1 processes the program started")) << run.output;
}

TEST(TestWatchdog, WithoutGdbEachThreadPrintsItsOwnStack)
{
    const ChildRun run = RunChild("Hanging.OnAJoinedWorker", "1", nullptr, "0");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Holds(run.output, "[ WATCHDOG ] Hanging.OnAJoinedWorker has run")) << run.output;
    // The test's thread and the worker answer (a sanitizer's own thread,
    // which blocks signals, may not); the watchdog's own thread does not
    // ask itself.
    const auto count = [&run](const std::string& part) {
        size_t found = 0;
        for (size_t at = run.output.find(part); at != std::string::npos; at = run.output.find(part, at + 1))
            ++found;
        return found;
    };
    EXPECT_GE(count("Thread (LWP ") - count("): no answer"), 2u) << run.output;
    EXPECT_FALSE(Holds(run.output, "gdb")) << run.output;
}

TEST(TestWatchdog, StepsWithinTheirBoundPassUntouched)
{
    const ChildRun run = RunChild("Hanging.NotAtAll", "1", "30", nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Holds(run.output, "WATCHDOG")) << run.output;
}

TEST(TestWatchdog, ABoundThatIsNoNumberIsNamedAndTheDefaultKept)
{
    const ChildRun run = RunChild("Hanging.NotAtAll", "soon", nullptr, nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Holds(run.output, "[ WATCHDOG ] QELTO_TEST_BOUND_SECONDS=\"soon\" is no number of seconds; using 240"))
        << run.output;
}

} // namespace
