// Master keys for an offer: random when the source works, none when it fails.
#include "media/srtp/SRTPKeyGeneration.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace WEQMedia;

namespace {

// Writes at most 4 bytes and then reports failure by returning 0, which leaves a partial key for
// the caller to clear.
int FailAfterFour(unsigned char* bytes, int length)
{
    std::memset(bytes, 0x5A, static_cast<size_t>(length < 4 ? length : 4));
    return 0;
}

} // namespace

TEST(SRTPKeyGenerationTest, KeysAreRandomAndAFailingSourceLeavesNoKey)
{
    Utils::CKeyParam first, second;
    ASSERT_TRUE(GenerateMasterKey(first));
    ASSERT_TRUE(GenerateMasterKey(second));
    EXPECT_NE(0, std::memcmp(first.masterKey, second.masterKey, sizeof first.masterKey));
    EXPECT_NE(0, std::memcmp(first.masterSalt, second.masterSalt, sizeof first.masterSalt));

    LogCapture log;
    // Starts from a valid key, so the failure has to clear the old bytes as well as the four just
    // written.
    Utils::CKeyParam failed = first;
    EXPECT_FALSE(GenerateMasterKey(failed, FailAfterFour));
    // A default-constructed parameter serves as the pattern of a cleared key.
    const Utils::CKeyParam zero;
    EXPECT_EQ(0, std::memcmp(failed.masterKey, zero.masterKey, sizeof zero.masterKey)) << "no stale or partial key";
    EXPECT_EQ(0, std::memcmp(failed.masterSalt, zero.masterSalt, sizeof zero.masterSalt));
    EXPECT_NE(log.Text().find("the random source failed"), std::string::npos);
}
