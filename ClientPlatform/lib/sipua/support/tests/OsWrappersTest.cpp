#include "sipua/support/OsWrappers.h"
#include "sipua/support/Buffer.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>

namespace {

struct SThreadProbe {
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    std::string name;
};

void ProbeEntry(void* argument)
{
    auto* probe = static_cast<SThreadProbe*>(argument);
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->name = name;
    probe->ran = true;
    probe->done.notify_all();
}

} // namespace

TEST(ZhsipOsWrappers, StartThreadRunsTheEntryUnderTheName)
{
    SThreadProbe probe;
    ASSERT_EQ(ZHSIP::StartThread(&ProbeEntry, &probe, "tEventQueueProcessor"), 0);
    std::unique_lock<std::mutex> lock(probe.mutex);
    ASSERT_TRUE(probe.done.wait_for(lock, std::chrono::seconds(10), [&] { return probe.ran; }));
    EXPECT_EQ(probe.name, "tEventQueueProc");
    EXPECT_EQ(ZHSIP::StartThread(nullptr, nullptr, nullptr), -1);
}

TEST(ZhsipOsWrappers, GetTimeIsUnixSeconds)
{
    const int64_t before = static_cast<int64_t>(time(nullptr));
    const int64_t now = ZHSIP::GetTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

TEST(ZhsipBuffer, SetReallocatesOnlyForANewSize)
{
    ZHSIP::CBuffer buffer;
    buffer.Set("abcd", 4);
    const uint8_t* before = buffer.GetData();
    buffer.Set("wxyz", 4);
    EXPECT_EQ(buffer.GetData(), before);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()), 4), "wxyz");
    const ZHSIP::CBuffer copy(buffer);
    EXPECT_EQ(copy.GetSize(), 4);
    buffer.Set("ab", 0);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
}
