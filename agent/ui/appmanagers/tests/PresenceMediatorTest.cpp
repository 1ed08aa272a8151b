// The program's presence mediator: its answers from the settings, and the
// core's presence events through the core adaptor's listener "tCWEQAgent".
#include "PresenceTesting.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/PresenceMediator.h"
#include "core/params/ParameterNumbers.h"
#include "testing/CoreDouble.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace PresenceTesting;

namespace {

namespace Param = Config::Param;

TEST(PresenceMediatorSettings, AnswersFromTheSettings)
{
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(Param::SipUserAccount, Utils::CStringW(L"sip:2001@qelto.test")));
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(Param::InstantMsgDomain, Utils::CStringW(L"im.qelto.test")));
    PresenceMediator mediator;
    EXPECT_EQ("2001", mediator.getCurrentUserName());
    EXPECT_EQ("sip:2001@qelto.test", mediator.getCurrentUserExtension());
    EXPECT_EQ("im.qelto.test", mediator.getPresenceDomain());
    EXPECT_EQ(0, mediator.getPresenceState());
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(Param::SipUserAccount, Utils::CStringW(L"2002@qelto.test")));
    EXPECT_EQ("2002", mediator.getCurrentUserName());
    // Without a core adaptor nothing is sent.
    Msg::CSetPresenceNoteRequest request;
    EXPECT_EQ(0, mediator.sendRequest(&request));
}

TEST(PresenceMediatorSettings, EventsBeforeAManagerIsSetAreIgnored)
{
    PresenceMediator mediator;
    Msg::CLocalUserPresenceEvent local;
    mediator.OnLocalUserPresenceEvent(&local);
    Msg::CPresenceEvent presences;
    presences.presData.Add(CoreRecord("2002@qelto.test", 2));
    mediator.OnPresenceEvent(&presences);
    Msg::CPresenceConnectionStatusEvent status;
    status.status = true;
    mediator.OnPresenceConnectionStatusEvent(&status);
    // A manager set afterwards starts from its own state.
    auto state = std::make_shared<MediatorState>();
    PresenceManager manager(new RecordingMediator(state));
    mediator.setPresenceManager(&manager);
    mediator.OnPresenceConnectionStatusEvent(&status);
    mediator.OnPresenceEvent(&presences);
    EXPECT_EQ(2, manager.getContactPresence("2002").availability);
    mediator.setPresenceManager(nullptr);
}

// The core adaptor over a core of the test's own, started.
class PresenceOverAdaptorTest : public testing::Test {
protected:
    PresenceOverAdaptorTest()
    {
        auto core = std::make_shared<CoreDouble::CoreState>();
        core->onStart = [] { CoreDouble::PostStartupStatus(L"started"); };
        CClientPlatformAdaptor::Options options;
        options.core = std::make_unique<CoreDouble::TestCore>(core);
        adaptor = CClientPlatformAdaptor::CreateInstance(std::move(options));
        bool started = false;
        adaptor->Start(started);
        EXPECT_TRUE(started);
    }
    ~PresenceOverAdaptorTest() override { CClientPlatformAdaptor::Shutdown(); }

    // A manager over the program's mediator that counts the contact
    // presences it stores.
    std::unique_ptr<PresenceManager> Manager(std::atomic<int>& contacts)
    {
        auto manager = std::make_unique<PresenceManager>(new PresenceMediator);
        QObject::connect(manager.get(), &PresenceManager::contactPresenceUpdated,
                         [&contacts](const PresenceInfo&) { ++contacts; });
        return manager;
    }
    static void PostContacts(int count)
    {
        Msg::CPresenceEvent event;
        for (int i = 0; i < count; ++i)
            event.presData.Add(CoreRecord(QStringLiteral("30%1@qelto.test").arg(i), 2));
        CoreDouble::Post(event);
    }

    CClientPlatformAdaptor* adaptor = nullptr;
};

TEST_F(PresenceOverAdaptorTest, CoreEventsReachTheManager)
{
    std::atomic<int> contacts{0};
    const auto manager = Manager(contacts);
    std::atomic<bool> connected{false};
    QObject::connect(manager.get(), &PresenceManager::connectionStatusChanged, [&connected](bool up) { connected = up; });
    Msg::CPresenceConnectionStatusEvent status;
    status.status = true;
    CoreDouble::Post(status);
    PostContacts(2);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return connected && contacts == 2; }));
    EXPECT_EQ(2, manager->getContactPresence("300").availability);
}

// The manager goes while the listener hands it events; a second manager
// shows when the listener has dispatched everything posted.
TEST_F(PresenceOverAdaptorTest, DeletedWhileTheListenerDispatches)
{
    std::atomic<int> seen{0};
    auto manager = Manager(seen);
    std::atomic<int> witnessed{0};
    const auto witness = Manager(witnessed);
    constexpr int kEvents = 200;
    for (int i = 0; i < kEvents; ++i)
        PostContacts(5);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return seen > 0; }));
    manager.reset();
    const int atDeletion = seen;
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return witnessed == kEvents * 5; }));
    EXPECT_EQ(atDeletion, seen.load());
}

} // namespace
