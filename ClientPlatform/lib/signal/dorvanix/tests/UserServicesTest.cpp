// The host's services: a null table refused, null entries given their
// defaults, the given entries used (the coding contexts allocate through
// them), and the defaults' behaviour.
#include "asn1per/testing/SamplePdus.h"
#include "signal/dorvanix/QxASN1.h"
#include "signal/dorvanix/QxUserServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Global, since the service entries are plain functions with no argument for state.
int g_allocations = 0;
int g_frees = 0;

void* CountedAllocate(size_t size)
{
    ++g_allocations;
    return std::malloc(size);
}

void CountedFree(void* memory)
{
    ++g_frees;
    std::free(memory);
}

int FixedRandom()
{
    return 4;
}

// The installed table outlives a test, so TearDown puts an all-null one in its place; each null
// entry then falls back to its default and no test sees another's functions.
class UserServices : public testing::Test {
protected:
    void TearDown() override
    {
        const QxUserServices none{};
        QxSetUserServices(&none);
    }
};

// The fixed 4 shows that the earlier table is still in force after the refusal.
TEST_F(UserServices, ANullTableIsRefusedAndLeavesTheInstalledOne)
{
    QxUserServices mine{};
    mine.random = FixedRandom;
    ASSERT_EQ(QxSetUserServices(&mine), 0u);
    EXPECT_EQ(QxSetUserServices(nullptr), 0xC9000002u);
    EXPECT_EQ(QxServices().random(), 4);
}

TEST_F(UserServices, GivenEntriesAreUsedAndNullOnesGetTheDefaults)
{
    QxUserServices mine{};
    mine.allocate = CountedAllocate;
    mine.free = CountedFree;
    ASSERT_EQ(QxSetUserServices(&mine), 0u);
    const QxUserServices& services = QxServices();
    // The casts to one pointer type let functions of different signatures share a list; they are
    // compared with null and not called.
    for (const void* entry :
         {reinterpret_cast<const void*>(services.assertion), reinterpret_cast<const void*>(services.reserved),
          reinterpret_cast<const void*>(services.criticalError), reinterpret_cast<const void*>(services.random),
          reinterpret_cast<const void*>(services.timeOfDay), reinterpret_cast<const void*>(services.reallocate),
          reinterpret_cast<const void*>(services.copy), reinterpret_cast<const void*>(services.fill)})
        EXPECT_NE(entry, nullptr);

    ASSERT_EQ(QxASN1InitLibrary(), 0u);
    QxASN1Context context;
    ASSERT_EQ(QxASN1InitContext(&context, QX_ASN1_PDUTYPE_H225_RAS), 0u);
    const asn1per::Value grq = asn1per::samples::Grq();
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    // Reset only now, so that allocations made while the library and context were set up do not
    // count. What remains is the one encoded buffer and its release.
    g_allocations = g_frees = 0;
    ASSERT_EQ(QxASN1EncodePDU(&context, &grq, &buffer, &length), 0u);
    EXPECT_EQ(QxASN1FreeBuf(&context, buffer), 0u);
    EXPECT_EQ(g_allocations, 1);
    EXPECT_EQ(g_frees, 1);
}

TEST_F(UserServices, TheDefaultsTellTheTimeAndGiveUnpredictableNumbers)
{
    const QxUserServices& services = QxServices();
    uint32_t seconds = 0;
    // Starts at 1 so that an untouched value fails the check below, as 1 % 1000 is 1. The default
    // clock reports whole milliseconds.
    uint32_t micros = 1;
    services.timeOfDay(&seconds, &micros);
    EXPECT_GT(seconds, 1700000000u);
    EXPECT_EQ(micros % 1000, 0u);
    EXPECT_LT(micros, 1000000u);

    std::set<int> numbers;
    for (int i = 0; i < 64; ++i) {
        const int n = services.random();
        EXPECT_GE(n, 0);
        numbers.insert(n);
    }
    // More than 60 distinct values out of 64 leaves room for up to three chance repeats.
    EXPECT_GT(numbers.size(), 60u);
}

TEST(UserServicesDeathTest, TheDefaultAssertionAbortsWithTheFileAndLine)
{
    // This style runs the death test in a freshly started process, which is sound even if other
    // threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A condition that holds must return quietly; were it to abort, the test itself would die
    // here.
    QxServices().assertion(1, "kept.cpp", 1);
    EXPECT_DEATH(QxServices().assertion(0, "stack.cpp", 42), "ASSERTION FAILED: stack.cpp:42");
}

} // namespace
