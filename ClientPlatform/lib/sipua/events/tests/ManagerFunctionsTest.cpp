#include "sipua/events/ManagerFunctions.h"

#include "sipua/support/Str.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSuccess = 0x01000000u;
constexpr uint32_t kNotStarted = 0x41000000u;

// Every event and data function with a result, called with arguments that a
// started manager accepts.
struct SCall {
    const char* name;
    std::function<uint32_t()> call;
};

std::vector<SCall> FunctionsWithResults()
{
    static const int32_t types[] = {3002};
    static const char bytes[] = "x";
    return {
        {"EventMgr_CreateEventQueue",
         [] {
             SEventQueue* queue = nullptr;
             return EventMgr_CreateEventQueue(1, types, 1, 0, &queue);
         }},
        {"EventMgr_PutTimedEvent",
         [] {
             int32_t id = 0;
             return EventMgr_PutTimedEvent(1, "E", 3002, bytes, 2, 5, &id);
         }},
        {"EventMgr_CancelEvent", [] { return EventMgr_CancelEvent(1); }},
        {"EventMgr_GetEvent",
         [] {
             SEventRecord event{};
             return EventMgr_GetEvent(nullptr, &event);
         }},
        {"DataMgr_CreateDataTuple",
         [] {
             int32_t id = 0;
             return DataMgr_CreateDataTuple(bytes, 2, &id);
         }},
        {"DataMgr_ConsumeDataTuple",
         [] {
             char buffer[4];
             int32_t length = sizeof buffer;
             return DataMgr_ConsumeDataTuple(1, buffer, &length);
         }},
        {"DataMgr_GetDataTupleLength",
         [] {
             int32_t length = 0;
             return DataMgr_GetDataTupleLength(1, &length);
         }},
    };
}

void ExpectAllNotStarted(const char* when)
{
    for (const SCall& c : FunctionsWithResults())
        EXPECT_EQ(c.call(), kNotStarted) << c.name << " " << when;
    // Functions without a result do nothing.
    EventMgr_PutEvent(1, "E", 3002, "x", 2);
    EventMgr_DestroyEventQueue(nullptr);
}

} // namespace

TEST(ManagerFunctions, NeedAStartedManager)
{
    ExpectAllNotStarted("before the start");
    EXPECT_EQ(EventMgr_Shutdown(0), kNotStarted);
    EXPECT_EQ(DataMgr_Shutdown(0), kNotStarted);

    ASSERT_EQ(DataMgr_Init(0), kSuccess);
    ASSERT_EQ(EventMgr_Init(0), kSuccess);
    for (const SCall& c : FunctionsWithResults())
        EXPECT_NE(c.call(), kNotStarted) << c.name;
    EXPECT_EQ(EventMgr_Shutdown(0), kSuccess);
    EXPECT_EQ(DataMgr_Shutdown(0), kSuccess);

    ExpectAllNotStarted("after the stop");
}

// A manager is shared by its users: the stop of one of them reports the
// general failure and leaves the manager working; the last user's stop
// succeeds and deletes it.
TEST(ManagerFunctions, OnlyTheLastUsersStopEndsTheManager)
{
    struct {
        const char* name;
        std::function<uint32_t(int32_t)> init;
        std::function<uint32_t(int32_t)> shutdown;
        std::function<uint32_t()> use;
    } const managers[] = {
        {"event manager", EventMgr_Init, EventMgr_Shutdown,
         [] {
             int32_t id = 0;
             return EventMgr_PutTimedEvent(1, "E", 3002, nullptr, 0, 5, &id);
         }},
        {"data manager", DataMgr_Init, DataMgr_Shutdown,
         [] {
             int32_t id = 0;
             return DataMgr_CreateDataTuple("x", 1, &id);
         }},
    };
    for (const auto& m : managers) {
        ASSERT_EQ(m.init(3), kSuccess) << m.name;
        ASSERT_EQ(m.init(7), kSuccess) << m.name;
        EXPECT_EQ(m.shutdown(3), kNotStarted) << m.name;
        EXPECT_EQ(m.use(), kSuccess) << m.name;
        EXPECT_EQ(m.shutdown(7), kSuccess) << m.name;
        EXPECT_EQ(m.use(), kNotStarted) << m.name;
        EXPECT_EQ(m.shutdown(7), kNotStarted) << m.name;
    }
}

// A user number is a bit of a 32-bit mask: others are refused, and a manager
// whose start failed is not started.
TEST(ManagerFunctions, UserOutsideTheMaskIsRefused)
{
    for (int32_t user : {-1, 32}) {
        EXPECT_EQ(DataMgr_Init(user), kNotStarted) << user;
        int32_t id = 0;
        EXPECT_EQ(DataMgr_CreateDataTuple("x", 1, &id), kNotStarted) << user;
    }
    ASSERT_EQ(DataMgr_Init(31), kSuccess);
    EXPECT_EQ(DataMgr_Shutdown(32), kNotStarted);
    EXPECT_EQ(DataMgr_Shutdown(31), kSuccess);
}

TEST(ManagerFunctions, VersionIsAppended)
{
    ZHSIP::CStr version("UA ");
    LineMgr_GetVersion(version);
    EXPECT_STREQ(version.GetText(), "UA 1.05.001");
}
