#include "manager/session/tests/SessionManagerFixture.h"

namespace {

TEST_F(SessionManagerFixture, StartsOnTheFakes)
{
    EXPECT_TRUE(manager->IsStarted());
    EXPECT_EQ(media.localAddress, L"127.0.0.1");
}

} // namespace
