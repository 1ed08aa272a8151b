#include "endpoint/CrashHandler.h"

#include "core/base/AlternateSignalStack.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "endpoint/SignalSafeClock.h"
#include "endpoint/SignalSafeText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kMaxPath = 4096;
constexpr size_t kNameLength = sizeof "crash-2024-03-03-14-05-09.mdmp" - 1;
constexpr int kMaxFrames = 128;
// How long a second crashing thread waits for the first to end the process.
constexpr int kWaitSteps = 100;
constexpr long kWaitStepNanoseconds = 100 * 1000 * 1000;

// What the handler uses, all set at installation: the folder with its
// separator, followed by the report's name at crash time.
char s_path[kMaxPath];
size_t s_folderLength = 0;
Utils::CSignalSafeClock s_clock;
char s_copyBuffer[4096];
std::atomic<bool> s_reporting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler's flag must not take a lock");

std::once_flag s_installOnce;
bool s_installed = false;

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

// Puts the report's name for the current time after the folder in s_path.
void NameReport(Utils::CCalendarTime now)
{
    Utils::CSignalSafeText name;
    name.Add("crash-").AddDecimal(now.year, 4).Add("-").AddDecimal(now.month, 2).Add("-");
    name.AddDecimal(now.day, 2).Add("-").AddDecimal(now.hour, 2).Add("-").AddDecimal(now.minute, 2);
    name.Add("-").AddDecimal(now.second, 2).Add(".mdmp");
    memcpy(s_path + s_folderLength, name.Data(), name.Size() + 1);
}

void CopyInto(int to, const char* source)
{
    const int from = open(source, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    for (;;) {
        const ssize_t got = read(from, s_copyBuffer, sizeof s_copyBuffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !Utils::WriteAll(to, s_copyBuffer, static_cast<size_t>(got)))
            break;
    }
    close(from);
}

void WriteReport(int fd, int signal, const siginfo_t* info, Utils::CCalendarTime now)
{
    Utils::CSignalSafeText text;
    text.Add("Fatal signal ").AddDecimal(signal).Add(" (").Add(SignalName(signal)).Add("), code ");
    text.AddDecimal(info ? info->si_code : 0).Add("\n");
    if (info && signal != SIGABRT)
        text.Add("Fault address: ").AddHex(reinterpret_cast<uintptr_t>(info->si_addr)).Add("\n");
    text.Add("Process: ").AddDecimal(getpid()).Add("\n");
    text.Add("Thread: ").AddDecimal(gettid()).Add("\n");
    text.Add("Time: ").AddDecimal(now.year, 4).Add("-").AddDecimal(now.month, 2).Add("-");
    text.AddDecimal(now.day, 2).Add(" ").AddDecimal(now.hour, 2).Add(":").AddDecimal(now.minute, 2);
    text.Add(":").AddDecimal(now.second, 2).Add(" (local)\n\nBacktrace:\n");
    text.WriteTo(fd);

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);

    text.Clear();
    text.Add("\nMemory maps:\n");
    text.WriteTo(fd);
    CopyInto(fd, "/proc/self/maps");
}

// Restores the default action; the signal raised again is delivered when the
// handler returns, and ends the process as it would have without the handler.
void EndBySignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void HandleFatalSignal(int signal, siginfo_t* info, void* /*context*/)
{
    const int savedErrno = errno;
    if (s_reporting.exchange(true)) {
        // Another thread writes the report and then ends the process.
        const timespec step {0, kWaitStepNanoseconds};
        for (int i = 0; i < kWaitSteps; ++i)
            nanosleep(&step, nullptr);
        EndBySignal(signal);
        errno = savedErrno;
        return;
    }

    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const Utils::CCalendarTime local = s_clock.Local(now.tv_sec);
    NameReport(local);

    Utils::CSignalSafeText line;
    line.Add("Fatal signal ").AddDecimal(signal).Add(" (").Add(SignalName(signal)).Add(")");
    const int fd = open(s_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        line.Add(": cannot create the crash report ").Add(s_path).Add(" (errno ").AddDecimal(errno).Add(")\n");
    } else {
        fchmod(fd, 0600);  // a replaced report keeps no other mode
        WriteReport(fd, signal, info, local);
        close(fd);
        line.Add(": crash report written to ").Add(s_path).Add("\n");
    }
    line.WriteTo(STDERR_FILENO);
    EndBySignal(signal);
    errno = savedErrno;
}

bool Install(const Utils::CStringW& directory)
{
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    Utils::CStringA folder = Utils::ToNativePath(directory);
    const char* text = folder.GetString();
    size_t length = strlen(text);
    if (length == 0 || length + 1 + kNameLength + 1 > kMaxPath) {
        logger->LogError(Utils::LOG_CAT_CORE, L"InstallCrashHandler: unusable folder for crash reports '%ls'",
                         directory.GetString());
        return false;
    }
    memcpy(s_path, text, length);
    if (s_path[length - 1] != '/')
        s_path[length++] = '/';
    s_path[length] = '\0';
    s_folderLength = length;

    // The local-time table, and the unwinder loaded now: its first use
    // loads a library, which allocates.
    s_clock.Prepare(time(nullptr));
    void* frame[1];
    backtrace(frame, 1);

    if (!Utils::EnsureAlternateSignalStack())
        logger->LogError(Utils::LOG_CAT_CORE,
                         L"InstallCrashHandler: no alternate signal stack (%d); a stack overflow gets no report",
                         errno);

    struct sigaction action {};
    action.sa_sigaction = HandleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFatalSignals) {
        if (sigaction(signal, &action, nullptr) != 0) {
            logger->LogError(Utils::LOG_CAT_CORE, L"InstallCrashHandler: cannot handle signal %d (%d)", signal,
                             errno);
            return false;
        }
    }
    logger->LogNotice(Utils::LOG_CAT_CORE, L"InstallCrashHandler: crash reports go to %hs", s_path);
    return true;
}

} // namespace

bool InstallCrashHandler(const Utils::CStringW& directory)
{
    std::call_once(s_installOnce, [&] { s_installed = Install(directory); });
    return s_installed;
}
