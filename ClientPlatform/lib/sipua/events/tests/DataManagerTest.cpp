/*
 * Checks the store of payload tuples through the flat DataMgr functions: a tuple is created from
 * bytes, found by its ID and removed by the consume that copies it out. The fixture starts the
 * manager as user 0 and stops it again after each test. IDs run on between tests, so expectations
 * are written relative to an ID just obtained. Only the choice of the next ID is tested directly,
 * on a hand-made map, since its wrap at the largest int32_t is out of practical reach otherwise.
 */
#include "sipua/events/DataManager.h"
#include "sipua/events/ManagerFunctions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DataMgr_Init(0), 0x01000000u); }
    void TearDown() override { EXPECT_EQ(DataMgr_Shutdown(0), 0x01000000u); }

    // Stores exactly the given bytes, without a terminating NUL. A failed create is reported and
    // gives 0, which is no valid ID; EXPECT is used because ASSERT cannot return from a function
    // with a result.
    static int32_t Create(const std::string& bytes)
    {
        int32_t id = 0;
        EXPECT_EQ(DataMgr_CreateDataTuple(bytes.data(), static_cast<int32_t>(bytes.size()), &id), 0x01000000u);
        return id;
    }
};

} // namespace

TEST_F(DataManagerTest, TupleLengthLimits)
{
    // One byte above the limit, so the 8193 case still names memory that exists.
    const std::vector<char> bytes(CDataManager::kMaxTupleLength + 1, 'x');
    struct {
        const void* bytes;
        int32_t length;
        uint32_t result;
    } const cases[] = {
        {bytes.data(), 8192, 0x01000000u}, {bytes.data(), 1, 0x01000000u},  {bytes.data(), 8193, 0x47000001u},
        {bytes.data(), 0, 0x47000001u},    {bytes.data(), -1, 0x47000001u}, {nullptr, 5, 0x47000001u},
    };
    for (const auto& c : cases) {
        // A marker value: a refused create must leave the caller's ID untouched.
        int32_t id = -5;
        EXPECT_EQ(DataMgr_CreateDataTuple(c.bytes, c.length, &id), c.result) << c.length;
        if (c.result != 0x01000000u) {
            EXPECT_EQ(id, -5);
            continue;
        }
        int32_t length = 0;
        EXPECT_EQ(DataMgr_GetDataTupleLength(id, &length), 0x01000000u);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(DataManagerTest, ShortBufferGetsTheExactLengthAndKeepsTheTuple)
{
    const int32_t id = Create("payload");
    char buffer[16] = {};
    // The length goes in as the buffer's capacity and comes out as the tuple's size. With 6 for
    // the 7 bytes of "payload" the call fails but sets 7, and the second call succeeds by passing
    // that 7 back.
    int32_t length = 6;
    EXPECT_EQ(DataMgr_ConsumeDataTuple(id, buffer, &length), 0x47000006u);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(DataMgr_ConsumeDataTuple(id, buffer, &length), 0x01000000u);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "payload");
    EXPECT_EQ(buffer[7], '\0') << "nothing written past the tuple";
    // Consumed: gone, and the token was given back on every path.
    EXPECT_EQ(DataMgr_ConsumeDataTuple(id, buffer, &length), 0x47000005u);
    EXPECT_EQ(DataMgr_GetDataTupleLength(id, &length), 0x47000005u);
    // The refused and failed consumes used up no ID.
    EXPECT_EQ(Create("next"), id + 1);
}

TEST_F(DataManagerTest, IdsBelowOneAreNeverFound)
{
    Create("a");
    int32_t length = 0;
    for (int32_t id : {0, -1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(DataMgr_GetDataTupleLength(id, &length), 0x47000005u) << id;
}

TEST(DataManagerIds, NextFreeIdWrapsAndSkipsStoredIds)
{
    const int32_t max = std::numeric_limits<int32_t>::max();
    const std::vector<uint8_t> bytes{1};
    // The search starts after lastId, goes from the maximum to 1 and passes over stored IDs. In
    // the last case max is taken, then 1 is taken, so the answer is 2.
    struct {
        int32_t lastId;
        std::vector<int32_t> stored;
        int32_t next;
    } const cases[] = {
        {0, {}, 1},   {41, {}, 42},     {41, {42, 43}, 44},     {max - 1, {}, max},
        {max, {}, 1}, {max, {1, 2}, 3}, {max - 1, {max, 1}, 2},
    };
    for (const auto& c : cases) {
        CDataManager::TupleMap tuples;
        for (int32_t id : c.stored)
            tuples.emplace(id, bytes);
        EXPECT_EQ(CDataManager::NextFreeId(c.lastId, tuples), c.next) << c.lastId;
    }
}

// IDs never start again within the process: neither a second user's start
// nor a new manager after the last user's stop gives an ID a second time,
// so a queue that still remembers an ID cannot free another user's tuple.
TEST_F(DataManagerTest, IdsStayUniqueAcrossUsersAndRestarts)
{
    const int32_t first = Create("one");
    EXPECT_EQ(Create("two"), first + 1);
    char buffer[8];
    int32_t length = sizeof buffer;
    ASSERT_EQ(DataMgr_ConsumeDataTuple(first, buffer, &length), 0x01000000u);
    ASSERT_EQ(DataMgr_Init(1), 0x01000000u);
    // The ID freed by the consume is not handed out again, and the start of user 1 does not reset
    // the count.
    EXPECT_EQ(Create("three"), first + 2);
    // 0x41000000 is the answer while another user remains; the last user's stop below gets plain
    // success.
    EXPECT_EQ(DataMgr_Shutdown(1), 0x41000000u);

    ASSERT_EQ(DataMgr_Shutdown(0), 0x01000000u);
    // Started again also for TearDown, whose shutdown expects user 0 to have a manager.
    ASSERT_EQ(DataMgr_Init(0), 0x01000000u);
    EXPECT_EQ(Create("four"), first + 3);
}
