// The adaptor's reports come on the XMPP client's thread while the bus
// brings requests: the manager runs both on its listener thread, one after
// the other (the program runs under ThreadSanitizer too).
#include "adaptor/xmpp/manager/tests/IMManagerDoubles.h"

#include "manager/message/CoreMsgManager.h"
#include "message/InstantMessageMessages.h"
#include "testing/BusCapture.h"
#include "testing/WaitUntil.h"

#include <chrono>
#include <thread>

namespace {

using IMTest::ManagerFixture;

constexpr int kImThreadRounds = 40;
constexpr std::chrono::seconds kImThreadBound{30};

using IMThreadsTest = ManagerFixture;

TEST_F(IMThreadsTest, ReportsAndRequestsRunOnTheListenerOneAfterTheOther)
{
    TestBus::BusCapture bus;
    MakeManager(true);
    ASSERT_TRUE(manager->Initialize());
    std::thread xmppLoop([this] {
        for (int i = 0; i < kImThreadRounds; ++i) {
            CInstantMessage message;
            message.incoming = true;
            message.from = L"bob@corp/desk";
            message.sessionId = L"thread7";
            message.body = L"in";
            manager->OnInstantMessage(true, message);
        }
    });
    for (int i = 0; i < kImThreadRounds; ++i) {
        Msg::CSendInstantMessageRequest send;
        send.message.to = L"bob@corp";
        send.message.sessionId = L"thread7";
        send.message.body = L"out";
        GetMessageManager()->SendMessage(&send, 0);
    }
    xmppLoop.join();
    // Every message, either way, asks for the name texts of its history
    // entry.
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return bus.Of<Msg::CInstantMessageGetStringsEvent>().size() == 2u * kImThreadRounds; }, kImThreadBound));
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return bus.Of<Msg::CInstantMessageReceivedEvent>().size() == size_t(kImThreadRounds); }, kImThreadBound));
    // The listener ends with the manager: what it did is complete then.
    manager.reset();
    EXPECT_EQ(adaptor.Calls("SendMessage").size(), size_t(kImThreadRounds));
    EXPECT_EQ(history.size(), 2u * kImThreadRounds);
}

} // namespace
