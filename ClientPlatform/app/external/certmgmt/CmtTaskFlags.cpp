#include "external/certmgmt/CmtTaskFlags.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<uint32_t> g_flags {CMT_HOLD};
std::atomic<long long> g_unitMs {1000};
// Wakes the waits after each change of the word.
std::mutex g_waitLock;
std::condition_variable g_changed;

uint32_t Change(uint32_t (*next)(uint32_t, uint32_t, uint32_t), uint32_t a, uint32_t b)
{
    uint32_t old = g_flags.load();
    uint32_t value;
    do {
        value = next(old, a, b);
        if (value & CMT_SHUTDOWN)
            value = CMT_SHUTDOWN;
    } while (!g_flags.compare_exchange_weak(old, value));
    {
        std::lock_guard<std::mutex> lock(g_waitLock);
    }
    g_changed.notify_all();
    return value;
}

// Waits until the word is ready (or shutdown is requested, or the deadline
// passes when bounded).
template <class Ready>
void WaitUntil(Ready ready, std::chrono::steady_clock::time_point deadline, bool bounded)
{
    std::unique_lock<std::mutex> lock(g_waitLock);
    auto done = [&ready] {
        const uint32_t flags = g_flags.load();
        return (flags & CMT_SHUTDOWN) != 0 || ready(flags);
    };
    if (bounded)
        g_changed.wait_until(lock, deadline, done);
    else
        g_changed.wait(lock, done);
}

} // namespace

uint32_t cmt_set_task_flags(uint32_t bits)
{
    return Change([](uint32_t old, uint32_t b, uint32_t) { return old | b; }, bits, 0);
}

uint32_t cmt_toggle_task_flags(uint32_t bits)
{
    return Change([](uint32_t old, uint32_t b, uint32_t) { return old ^ b; }, bits, 0);
}

uint32_t cmt_assign_task_flags(uint32_t value)
{
    return Change([](uint32_t, uint32_t v, uint32_t) { return v; }, value, 0);
}

uint32_t cmt_change_task_flags(uint32_t clear, uint32_t set)
{
    return Change([](uint32_t old, uint32_t c, uint32_t s) { return (old & ~c) | s; }, clear, set);
}

bool cmt_test_task_flags(uint32_t bits)
{
    return (g_flags.load() & bits) != 0;
}

uint32_t cmt_get_task_flags()
{
    return g_flags.load();
}

bool cmt_wait_seconds(unsigned seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_unitMs.load() * seconds);
    WaitUntil([](uint32_t) { return false; }, deadline, true);
    return !cmt_test_task_flags(CMT_SHUTDOWN);
}

bool cmt_wait_for_flags(uint32_t bits, unsigned limitSeconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_unitMs.load() * limitSeconds);
    WaitUntil([bits](uint32_t flags) { return (flags & bits) != 0; }, deadline, limitSeconds != 0);
    const uint32_t flags = g_flags.load();
    return !(flags & CMT_SHUTDOWN) && (flags & bits) != 0;
}

bool cmt_wait_for_request(uint32_t bits, uint32_t when, uint32_t unless)
{
    const auto ready = [bits, when, unless](uint32_t flags) {
        return (flags & bits) != 0 || ((flags & when) != 0 && (flags & unless) == 0);
    };
    WaitUntil(ready, std::chrono::steady_clock::time_point(), false);
    return !cmt_test_task_flags(CMT_SHUTDOWN);
}

bool cmt_wait_while_flags(uint32_t bits)
{
    WaitUntil([bits](uint32_t flags) { return (flags & bits) == 0; }, std::chrono::steady_clock::time_point(), false);
    return !cmt_test_task_flags(CMT_SHUTDOWN);
}

void cmt_set_wait_unit(std::chrono::milliseconds unit)
{
    g_unitMs.store(unit.count() > 0 ? unit.count() : 1000);
}
