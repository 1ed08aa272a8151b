#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace ZHSIP;

namespace {

class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { CreateModuleRegistry(); }
    void TearDown() override { DestroyModuleRegistry(); }
};

} // namespace

TEST_F(ModuleRegistryTest, TextsOfTheManagers)
{
    for (const SModuleTextTable* table :
         {&kLineManagerTexts, &kDataManagerTexts, &kEventManagerTexts, &kGenericManagerTexts})
        ASSERT_EQ(RegisterModule(*table), 0) << table->name;

    struct Row {
        uint32_t code;
        const char* text;
    };
    const Row rows[] = {
        {0x4800000B, "Line Manager Error: Invalid line number."},
        // Bit 30 plays no part in finding the text.
        {MakeSuccessCode(8, 0, 11), "Line Manager Error: Invalid line number."},
        {MakeFailureCode(8, 0, 31), "Line Manager Error: Server link error"},
        {MakeFailureCode(7, 0, 6), "Data Manager Error: Insufficient space for data"},
        {MakeFailureCode(6, 0, 3), "Event Manager Error: Invalid event queue ID"},
        {0x42000002, "Generic Manager Error: Abnormal Release."},
        // A reason number equal to the text count.
        {MakeFailureCode(8, 0, 32), "N/A"},
        {MakeFailureCode(2, 0, 3), "N/A"},
        // The name/value lists register no table.
        {MakeFailureCode(9, 0, 1), "N/A"},
        {MakeFailureCode(8, 1, 0), "N/A"},
        {kGeneralFailureCode, "N/A"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(GetResultText(row.code), row.text) << std::hex << row.code;
}

TEST_F(ModuleRegistryTest, RegistrationOncePerModuleAndSubModule)
{
    const char* const texts[] = {"first", nullptr};
    EXPECT_EQ(RegisterModule(kLineManagerTexts), 0);
    EXPECT_EQ(RegisterModule(kLineManagerTexts), -1);
    EXPECT_EQ(RegisterModule("Other", 8, 1, texts, 2), 0);
    EXPECT_STREQ(GetResultText(MakeFailureCode(8, 1, 0)), "first");
    // A table slot without a text.
    EXPECT_STREQ(GetResultText(MakeFailureCode(8, 1, 1)), "N/A");
    // Creating again keeps what is registered.
    CreateModuleRegistry();
    EXPECT_STREQ(GetResultText(0x4800000B), "Line Manager Error: Invalid line number.");
}

TEST_F(ModuleRegistryTest, NothingWithoutARegistry)
{
    DestroyModuleRegistry();
    EXPECT_EQ(GetResultText(0x4800000B), nullptr);
    EXPECT_EQ(RegisterModule(kLineManagerTexts), -1);
    DestroyModuleRegistry();
}

// Managers start on different threads: one registration of a pair wins.
TEST_F(ModuleRegistryTest, ConcurrentRegistrationTakesOnce)
{
    std::atomic<int> registered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (RegisterModule(kEventManagerTexts) == 0)
                ++registered;
            EXPECT_STREQ(GetResultText(MakeFailureCode(6, 0, 0)), "Event Manager Error.");
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(registered.load(), 1);
}
