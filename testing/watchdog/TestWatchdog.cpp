// A hung test names itself. Linked into every test program (as an object
// file, so that the linker keeps it): a GoogleTest event listener, added to
// the program's listeners before main runs, that keeps a bound on whatever
// the program is doing at the moment (a test, a suite's set-up or tear-down,
// the program's start or end). A thread of its own waits for the bound to
// pass; when it does, it prints what ran past it and every thread's stack
// (gdb attached to the program, else each thread's own backtrace), ends
// the processes the program started and ends the program with a failure,
// well before the test runner's time-out kills it without a word.
//
//   QELTO_TEST_BOUND_SECONDS     the bound of each step (default 240)
//   QELTO_PROGRAM_BOUND_SECONDS  the bound of the whole program from its
//                                start (none when unset); a step's bound
//                                never reaches past it
//   QELTO_WATCHDOG_GDB_SECONDS   how long gdb may take to print the stacks
//                                (default 45); 0 leaves gdb out
#include <gtest/gtest.h>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const int kStackSignal = SIGRTMIN + 7;

void Say(const std::string& text)
{
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += written;
        left -= static_cast<size_t>(written);
    }
}

// Seconds from the environment; `fallback` when unset; a value that is no
// number of seconds is named and replaced by the fallback.
double SecondsFromEnvironment(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(seconds >= 0) || seconds > 1e6) {
        Say(std::string("[ WATCHDOG ] ") + name + "=\"" + text + "\" is no number of seconds; using " +
            std::to_string(static_cast<long>(fallback)) + "\n");
        return fallback;
    }
    return seconds;
}

Clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string FormatSeconds(Clock::duration span)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(span).count());
    return text;
}

// --- every thread's stack ---------------------------------------------------

// gdb attached to the process prints every thread's stack; false when it
// cannot be started, attach or finish within `limit`.
bool PrintStacksWithGdb(pid_t process, Clock::duration limit)
{
    const std::string pid = std::to_string(process);
    const char* argv[] = {"gdb",    "-nx",
                          "-iex",   "set debuginfod enabled off",
                          "-p",     pid.c_str(),
                          "-batch", "-q",
                          "-ex",    "set pagination off",
                          "-ex",    "set print thread-events off",
                          "-ex",    "thread apply all bt",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t gdb = 0;
    const int started = posix_spawnp(&gdb, "gdb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        Say(std::string("[ WATCHDOG ] gdb could not be started: ") + std::strerror(started) + "\n");
        return false;
    }
    // Waits for gdb within the limit: its process descriptor turns readable
    // when it ends.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, gdb, 0));
    if (handle >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
        pollfd ended{handle, POLLIN, 0};
        int ready;
        do
            ready = ::poll(&ended, 1, static_cast<int>(left));
        while (ready < 0 && errno == EINTR);
        ::close(handle);
        if (ready == 0) {
            Say("[ WATCHDOG ] gdb did not finish within " + FormatSeconds(limit) + "; stopped\n");
            ::kill(gdb, SIGKILL);
        }
    }
    int status = 0;
    while (::waitpid(gdb, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Say("[ WATCHDOG ] gdb gave no stacks\n");
        return false;
    }
    return true;
}

// Without gdb each thread prints its own backtrace, asked by a signal, one
// after the other.
sem_t g_stackPrinted;

void PrintOwnStack(int)
{
    const int saved = errno;
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char head[64];
    const int length =
        std::snprintf(head, sizeof head, "Thread (LWP %ld):\n", static_cast<long>(::syscall(SYS_gettid)));
    if (length > 0)
        (void)!::write(STDERR_FILENO, head, static_cast<size_t>(length));
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    sem_post(&g_stackPrinted);
    errno = saved;
}

void PrintStacksBySignal()
{
    // backtrace() loads its unwinder on first use: not inside a handler.
    void* warm[1];
    ::backtrace(warm, 1);
    sem_init(&g_stackPrinted, 0, 0);
    struct sigaction action {};
    action.sa_handler = PrintOwnStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(kStackSignal, &action, nullptr);
    const long self = ::syscall(SYS_gettid);
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return;
    while (dirent* entry = ::readdir(tasks)) {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid <= 0 || tid == self)
            continue;
        if (::syscall(SYS_tgkill, ::getpid(), tid, kStackSignal) != 0)
            continue;
        // A thread that does not answer within a second (blocked the signal,
        // or inside code that defers it) is passed over.
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 1;
        int answered;
        do
            answered = sem_timedwait(&g_stackPrinted, &until);
        while (answered != 0 && errno == EINTR);
        if (answered != 0)
            Say("Thread (LWP " + std::to_string(tid) + "): no answer\n");
    }
    ::closedir(tasks);
}

// --- the program's own processes ---------------------------------------------

// The processes below this one (peers, helpers, a web engine's own
// processes), children and theirs: found before any is ended, as an ended
// one's children move to another parent.
std::vector<pid_t> Descendants()
{
    std::map<pid_t, std::vector<pid_t>> children;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return {};
    while (dirent* entry = ::readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        FILE* stat = std::fopen(path, "r");
        if (!stat)
            continue;
        char line[512];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const char* end = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        int parent = 0;
        if (end && std::sscanf(end + 1, " %c %d", &state, &parent) == 2)
            children[parent].push_back(pid);
    }
    ::closedir(processes);
    std::vector<pid_t> below;
    std::vector<pid_t> next = {::getpid()};
    while (!next.empty()) {
        const pid_t pid = next.back();
        next.pop_back();
        for (pid_t child : children[pid]) {
            below.push_back(child);
            next.push_back(child);
        }
    }
    return below;
}

// Whether the process runs this program: a fork of it that went on without
// exec (the start-up function run in a child of its own), where a hang
// shows.
bool RunsThisProgram(pid_t pid)
{
    char self[4096];
    char other[4096];
    const ssize_t own = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const ssize_t its = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), other, sizeof other - 1);
    return own > 0 && own == its && std::memcmp(self, other, static_cast<size_t>(own)) == 0;
}

// The stacks of the program's forks below it, each after its process id.
void PrintForksStacks(Clock::duration limit)
{
    for (pid_t pid : Descendants()) {
        if (!RunsThisProgram(pid))
            continue;
        Say("[ WATCHDOG ] process " + std::to_string(pid) + ", a fork of the program: every thread's stack:\n");
        if (limit > Clock::duration::zero())
            PrintStacksWithGdb(pid, limit);
    }
}

// Ends every process below this one: left running, they would keep the
// program's output open after it ended, and the test runner reads that
// output to its end.
void EndDescendants()
{
    const std::vector<pid_t> below = Descendants();
    for (pid_t pid : below)
        ::kill(pid, SIGKILL);
    if (!below.empty())
        Say("[ WATCHDOG ] ended the " + std::to_string(below.size()) + " processes the program started\n");
}

// --- the watchdog -----------------------------------------------------------

class Watchdog : public testing::EmptyTestEventListener {
public:
    Watchdog()
        : m_programStart(Clock::now()), m_stepBound(Seconds(SecondsFromEnvironment("QELTO_TEST_BOUND_SECONDS", 240))),
          m_programBound(Seconds(SecondsFromEnvironment("QELTO_PROGRAM_BOUND_SECONDS", 0))),
          m_gdbBound(Seconds(SecondsFromEnvironment("QELTO_WATCHDOG_GDB_SECONDS", 45)))
    {
    }

    void OnTestProgramStart(const testing::UnitTest&) override
    {
        Arm("the program's start (before its first test)");
        std::call_once(m_started, [this] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_running = true;
            }
            std::thread watch([this] {
                t_watching = true;
                Watch();
            });
            pthread_setname_np(watch.native_handle(), "test-watchdog");
            watch.detach();
        });
    }
    void OnTestSuiteStart(const testing::TestSuite& suite) override
    {
        Arm(std::string(suite.name()) + " (its suite's set-up)");
    }
    void OnTestStart(const testing::TestInfo& test) override { Arm(FullName(test)); }
    void OnTestEnd(const testing::TestInfo& test) override
    {
        Arm(std::string(test.test_suite_name()) + " (after " + FullName(test) + ": its suite's tear-down)");
    }
    void OnTestSuiteEnd(const testing::TestSuite& suite) override
    {
        Arm(std::string("the program, after the suite ") + suite.name());
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { Arm("the program's end (after its last test)"); }

private:
    static std::string FullName(const testing::TestInfo& test)
    {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        if (test.value_param())
            name += std::string(" (GetParam() = ") + test.value_param() + ")";
        return name;
    }

    void Arm(std::string step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = std::move(step);
        m_stepStart = Clock::now();
        m_deadline = m_stepStart + m_stepBound;
        m_bound = m_stepBound;
        if (m_programBound > Clock::duration::zero() && m_programStart + m_programBound < m_deadline) {
            m_deadline = m_programStart + m_programBound;
            m_bound = m_programBound;
        }
        m_changed.notify_one();
    }

public:
    // A test that forks a child which goes on without exec (the start-up
    // function in a process of its own) must not fork while this thread is
    // still starting: the sanitizers' allocator takes no lock around a fork,
    // so a lock it held in this thread at that moment stays held in the
    // child, whose first allocation then waits forever. A fork waits (at
    // most a few seconds) until the thread waits for its bound, and keeps it
    // there, holding its mutex, until the fork is done.
    void BeforeFork()
    {
        if (t_watching)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_parkedChanged.wait_for(lock, std::chrono::seconds(5), [this] { return !m_running || m_parked; });
        lock.release();
    }
    void AfterFork()
    {
        if (!t_watching)
            m_mutex.unlock();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_parked = true;
        m_parkedChanged.notify_all();
        while (Clock::now() < m_deadline)
            m_changed.wait_until(lock, m_deadline);
        m_parked = false;
        const std::string step = m_step;
        const auto ran = Clock::now() - m_stepStart;
        const bool programBound = m_bound == m_programBound && m_programBound != m_stepBound;
        lock.unlock();
        Report(step, ran, programBound);
    }

    [[noreturn]] void Report(const std::string& step, Clock::duration ran, bool programBound)
    {
        const std::string bound = programBound ? "the program's bound of " + FormatSeconds(m_programBound)
                                               : "its bound of " + FormatSeconds(m_stepBound);
        Say("\n[ WATCHDOG ] " + step + " has run " + FormatSeconds(ran) + ", past " + bound + " (" +
            FormatSeconds(Clock::now() - m_programStart) + " since the program started). Every thread's stack:\n");
        if (m_gdbBound <= Clock::duration::zero() || !PrintStacksWithGdb(::getpid(), m_gdbBound))
            PrintStacksBySignal();
        PrintForksStacks(m_gdbBound);
        EndDescendants();
        Say("[ WATCHDOG ] " + step + " hung: the program ends with a failure\n");
        ::_exit(EXIT_FAILURE);
    }

    const Clock::time_point m_programStart;
    const Clock::duration m_stepBound;
    const Clock::duration m_programBound;
    const Clock::duration m_gdbBound;
    std::once_flag m_started;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The thread has been started, and waits for its bound (it holds no
    // lock but the mutex, which its wait gives up).
    bool m_running = false;
    bool m_parked = false;
    std::condition_variable m_parkedChanged;
    // Set in the watchdog's own thread.
    static thread_local bool t_watching;
    std::string m_step;
    Clock::time_point m_stepStart;
    Clock::time_point m_deadline = Clock::time_point::max();
    Clock::duration m_bound{};
};

// GoogleTest owns its listeners and deletes them when the program ends,
// while the watchdog's thread still watches the program's end: it is given
// a forwarder, and the watchdog itself lives until the process ends.
class Forwarder : public testing::EmptyTestEventListener {
public:
    explicit Forwarder(Watchdog* watchdog) : m_watchdog(watchdog) {}
    void OnTestProgramStart(const testing::UnitTest& unit) override { m_watchdog->OnTestProgramStart(unit); }
    void OnTestSuiteStart(const testing::TestSuite& suite) override { m_watchdog->OnTestSuiteStart(suite); }
    void OnTestStart(const testing::TestInfo& test) override { m_watchdog->OnTestStart(test); }
    void OnTestEnd(const testing::TestInfo& test) override { m_watchdog->OnTestEnd(test); }
    void OnTestSuiteEnd(const testing::TestSuite& suite) override { m_watchdog->OnTestSuiteEnd(suite); }
    void OnTestProgramEnd(const testing::UnitTest& unit) override { m_watchdog->OnTestProgramEnd(unit); }

private:
    Watchdog* m_watchdog;
};

thread_local bool Watchdog::t_watching = false;

Watchdog* g_watchdog = nullptr;

bool AddWatchdog()
{
    g_watchdog = new Watchdog;
    testing::UnitTest::GetInstance()->listeners().Append(new Forwarder(g_watchdog));
    pthread_atfork([] { g_watchdog->BeforeFork(); }, [] { g_watchdog->AfterFork(); },
                   [] { g_watchdog->AfterFork(); });
    return true;
}

const bool g_added = AddWatchdog();

} // namespace
