// The hook through which the core's asynchronous connects reach the bus.
#include "message/SocketConnectionPoster.h"

#include "core/net/CoreHooks.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"

#include <gtest/gtest.h>

namespace {

// Follows one completed connect from the core's hook to the message bus. Two listeners are
// registered, the poster is installed, and the event is posted with the identifier of only one of
// them, so the other must stay empty.
TEST(SocketConnectionPoster, CompletionBecomesAConnectionEventForTheNamedListener)
{
    bustest::CRecordingListener named;
    bustest::CRecordingListener other;
    GetMessageManager()->AddMessageListener(&named);
    GetMessageManager()->AddMessageListener(&other);

    Msg::InstallSocketConnectionPoster();
    // The 3 has to come back as targetId and the 41 as socketHandle; distinct numbers would reveal
    // swapped arguments.
    EXPECT_TRUE(Utils::CCoreHooks::PostConnectionEvent(named.GetListenerId(), 3, 41,
                                                       Utils::CCoreHooks::SOCKET_EVENT_CONNECTED));
    // The hook is global to the process, so it is cleared before the first ASSERT, which could
    // leave the test early.
    Utils::CCoreHooks::SetConnectionEventPoster(nullptr);

    ASSERT_EQ(named.Count(), 1u);
    const auto& event = static_cast<const Msg::CSocketConnectionEvent&>(*named.Messages()[0]);
    EXPECT_EQ(event.typeId, Msg::eMSG_SOCKET_CONNECTION_EVENT);
    EXPECT_EQ(event.socketHandle, 41);
    EXPECT_EQ(event.eventType, Utils::CCoreHooks::SOCKET_EVENT_CONNECTED);
    EXPECT_EQ(event.targetId, 3);
    EXPECT_EQ(other.Count(), 0u);

    GetMessageManager()->RemoveMessageListener(&named);
    GetMessageManager()->RemoveMessageListener(&other);
}

} // namespace
