// The audio receive and playout path allocates nothing in steady state. A
// call in both directions between two engines through a relay that loses,
// delays by a varying amount (so reorders) and duplicates packets, each side
// sending a tone from a WAV device and playing out to the "null" device, for
// 10 s: past the first second, no allocation is made on a receive thread
// ("VoE receive") or a playout device thread ("voe-wav-play"), counted
// through the sanitizers' allocator hooks (malloc included) or, without a
// sanitizer, by replacing operator new. RTCP is off: its reports are not
// audio.
#include "testing/TempDir.h"
#include "testing/UdpRelay.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/tests/EngineFixture.h"

#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QELTO_SANITIZER_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QELTO_SANITIZER_HOOKS 1
#endif
#if QELTO_SANITIZER_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
std::atomic<size_t> g_firstSize{0};
char g_firstThread[16] = {};

bool OnWatchedAudioThread()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return false;
    return std::strcmp(name, "VoE receive") == 0 || std::strcmp(name, "voe-wav-play") == 0;
}

void CountAllocation(size_t size)
{
    if (g_counting.load(std::memory_order_relaxed) && OnWatchedAudioThread()) {
        if (g_allocations.fetch_add(1) == 0) {
            g_firstSize.store(size);
            pthread_getname_np(pthread_self(), g_firstThread, sizeof g_firstThread);
        }
    }
}

} // namespace

#if QELTO_SANITIZER_HOOKS
// The sanitizers' allocator tells of every allocation, malloc's (the C
// libraries') included.
namespace {

void OnSanitizerAllocation(const volatile void*, size_t size)
{
    CountAllocation(size);
}

// The allocator takes a pair of hooks or none.
void OnSanitizerFree(const volatile void*) {}

void InstallAllocationCounter()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(OnSanitizerAllocation, OnSanitizerFree) != 0;
    ASSERT_TRUE(installed);
}

} // namespace
#else
// Without a sanitizer every form of allocation the engine's C++ code uses
// ends here.
namespace {

void* Allocate(size_t size)
{
    CountAllocation(size);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void InstallAllocationCounter() {}

} // namespace

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}
#endif

namespace {

using enginetest::Engine;
using TestThreads::WaitUntil;

int PacketsReceived(Engine& e, int channel)
{
    qvoe::CallStatistics stats;
    e.rtcp->GetRTCPStatistics(channel, stats);
    return stats.packetsReceived;
}

TEST(EngineAllocation, ReceiveAndPlayoutAllocateNothingAfterTheFirstSecond)
{
    InstallAllocationCounter();
    TempDir dir;
    const std::string tone = dir.Path() + "/tone.wav";
    std::vector<int16_t> samples(static_cast<size_t>(qvoe::kEngineRate) * 2);
    qvoe::ToneGenerator(qvoe::kEngineRate, 1000.0f, 0.0f, 4).Generate(samples.data(), samples.size(), false);
    std::string error;
    ASSERT_TRUE(qvoe::WriteWavFile(tone, samples, error)) << error;
    qvoe::RegisterWavDevice("wav:alloc-tone", tone, "");
    {
        Engine a, b;
        a.UseDevices("wav:alloc-tone", "null");
        b.UseDevices("wav:alloc-tone", "null");
        const int in = b.Channel("PCMU");
        TestPeers::SUdpImpairments network;
        network.loss = 0.05;
        // About ten duplicates each way in the run: that none at all comes,
        // which the check below would take for a relay that did nothing, is
        // then a chance of about 1 in 20,000 (1 in 140 at 1%).
        network.duplicate = 0.02;
        network.jitterMs = 30;
        TestPeers::CUdpRelay relay(b.LocalPort(in), network, network);
        ASSERT_NE(relay.Port(), 0);
        const int out = a.Channel("PCMU", relay.Port());
        ASSERT_EQ(b.base->SetSendDestination(in, relay.Port(), "127.0.0.1"), 0);
        for (auto [e, channel] : {std::pair<Engine*, int>{&a, out}, {&b, in}}) {
            ASSERT_EQ(e->rtcp->SetRTCPStatus(channel, false), 0);
            ASSERT_EQ(e->base->StartReceive(channel), 0);
            ASSERT_EQ(e->base->StartPlayout(channel), 0);
        }
        // A first, so the relay learns it before B's packets come.
        ASSERT_EQ(a.base->StartSend(out), 0);
        ASSERT_TRUE(WaitUntil([&] { return PacketsReceived(b, in) >= 1; }));
        ASSERT_EQ(b.base->StartSend(in), 0);
        // The first second: buffers grow to the stream, the jitter buffer
        // and the decoders are made.
        ASSERT_TRUE(WaitUntil([&] { return PacketsReceived(a, out) >= 50 && PacketsReceived(b, in) >= 50; }));
        g_counting = true;
        // Nine more seconds of 20 ms packets, less those the relay drops.
        const int aFrom = PacketsReceived(a, out);
        const int bFrom = PacketsReceived(b, in);
        const bool ran =
            WaitUntil([&] { return PacketsReceived(a, out) >= aFrom + 420 && PacketsReceived(b, in) >= bFrom + 420; },
                      std::chrono::seconds(60));
        g_counting = false;
        EXPECT_TRUE(ran);
        EXPECT_EQ(g_allocations.load(), 0) << "first: " << g_firstSize.load() << " bytes on thread " << g_firstThread;
        // The impairments happened and the tone was played on both sides.
        EXPECT_GT(relay.TowardB().dropped, 0);
        EXPECT_GT(relay.TowardA().dropped, 0);
        EXPECT_GT(relay.TowardB().duplicated, 0);
        for (auto [e, channel] : {std::pair<Engine*, int>{&a, out}, {&b, in}}) {
            unsigned level = 0;
            EXPECT_EQ(e->volume->GetSpeechOutputLevel(channel, level), 0);
            EXPECT_GT(level, 0u);
            EXPECT_EQ(e->base->StopSend(channel), 0);
        }
    }
    qvoe::UnregisterWavDevice("wav:alloc-tone");
}

} // namespace
