// The user agent's signal events on the message bus: each of the three
// reaches a listener of its category, addressed to its signaling manager.
#include "adaptor/signal/zhsip/UASignalBus.h"

#include "testing/WaitUntil.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"

#include <gtest/gtest.h>

namespace {

class UASignalBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_listener.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_SIGNALING_EVENT}));
        GetMessageManager()->AddMessageListener(&m_listener);
    }
    void TearDown() override { GetMessageManager()->RemoveMessageListener(&m_listener); }

    // The one message the listener took, waited for; null when none came or
    // more than one.
    template <class Event>
    std::shared_ptr<Event> Taken()
    {
        if (!TestThreads::WaitUntil([this] { return m_listener.Count() != 0; }))
            return nullptr;
        const auto messages = m_listener.Messages();
        return messages.size() == 1 ? std::dynamic_pointer_cast<Event>(messages.front()) : nullptr;
    }

    bustest::CRecordingListener m_listener;
    CUASignalBus m_bus;
};

TEST_F(UASignalBusTest, FastResponseEventNamesItsSignalingManager)
{
    m_bus.PostSignalFastResponseEvent(3);
    const auto event = Taken<Msg::CSignalFastResponseEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(3, event->targetId);
}

TEST_F(UASignalBusTest, SuspiciousEventCarriesTheWaitForTheNextConnect)
{
    m_bus.PostSuspiciousEvent(2, 1);
    const auto event = Taken<Msg::CSuspiciousEventOccuredEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(2, event->targetId);
    EXPECT_TRUE(event->waitForNextConnect);
}

TEST_F(UASignalBusTest, ConnectionThatDidNotOpenIsReportedToItsOwner)
{
    m_bus.PostSocketConnectionFailed(1);
    const auto event = Taken<Msg::CSocketConnectionEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(1, event->targetId);
    EXPECT_EQ(2, event->eventType) << "the connection did not open";
    EXPECT_EQ(0, event->socketHandle);
}

} // namespace
