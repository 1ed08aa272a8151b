#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

TEST(SipMessageTest, NewWrapperHoldsNothing)
{
    CSipMessage message;
    EXPECT_EQ(message.GetSipMessage(), nullptr);
}

} // namespace
} // namespace ZHSIP
