// A program that installs the crash handler and then crashes, for the crash
// handler's tests:
//   endpoint_crash_child <how> <folder> [<second folder>]
// how: "null" (writes through a null pointer), "thread" (the same on a
// second thread), "overflow" (unbounded recursion), "worker-overflow" (the
// same on a worker started through Utils::CThread), "abort".
// With a second folder, the handler is installed a second time with it.
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"
#include "core/base/Thread.h"
#include "endpoint/CrashHandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {

// Not known to the compiler as null, so the write is made as written.
int* volatile g_nowhere = nullptr;
volatile bool g_deeper = true;

__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    *g_nowhere = 1;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_deeper ? Recurse(depth + 1) + frame[0] : frame[0];
}

int RecurseOnWorker(void*)
{
    return Recurse(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // The test looks at the report and the exit signal; no core file.
    const rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    if (!InstallCrashHandler(Utils::NarrowToWide(argv[2])))
        return 3;
    if (argc > 3 && !InstallCrashHandler(Utils::NarrowToWide(argv[3])))
        return 4;

    const char* how = argv[1];
    if (strcmp(how, "null") == 0)
        WriteThroughNull();
    else if (strcmp(how, "thread") == 0)
        std::thread(WriteThroughNull).join();
    else if (strcmp(how, "overflow") == 0)
        return Recurse(0);
    else if (strcmp(how, "worker-overflow") == 0) {
        Utils::CThread worker;
        if (worker.Start(L"overflowing worker", RecurseOnWorker, nullptr, 0, 0) != 0)
            return 6;
        worker.End(30000);
    } else if (strcmp(how, "abort") == 0)
        abort();
    return 5;
}
