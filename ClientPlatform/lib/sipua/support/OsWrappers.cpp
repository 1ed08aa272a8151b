#include "sipua/support/OsWrappers.h"

#include "core/base/AlternateSignalStack.h"
#include "core/base/Clock.h"

#include <pthread.h>

#include <string>
#include <system_error>
#include <thread>

namespace ZHSIP {

int32_t StartThread(ThreadEntry entry, void* argument, const char* name)
{
    if (entry == nullptr)
        return -1;
    // The operating system keeps 15 bytes of a thread's name.
    const std::string osName = name != nullptr ? std::string(name).substr(0, 15) : std::string();
    try {
        std::thread([entry, argument, osName] {
            if (!osName.empty())
                pthread_setname_np(pthread_self(), osName.c_str());
            // A fatal signal on this thread still reaches the crash handler.
            const Utils::CAlternateSignalStack signalStack;
            entry(argument);
        }).detach();
    } catch (const std::system_error&) {
        return -1;
    }
    return 0;
}

void do_Sleep(uint32_t milliseconds)
{
    Utils::SleepMs(milliseconds);
}

int64_t GetTime()
{
    return Utils::GetCurrentTimeSeconds();
}

} // namespace ZHSIP
