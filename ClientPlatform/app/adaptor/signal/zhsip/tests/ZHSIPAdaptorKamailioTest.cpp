// The SIP adaptor against a real registrar on loopback: brought up, it
// registers over UDP through a digest challenge and unregisters again, and
// the registrar's answers reach the signal observer as signal events.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "AdaptorTestConfiguration.h"
#include "SipSignalFakes.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "message/SignalRegistrationEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AdaptorKamailio, RegistersAndUnregistersOverUdp)
{
    PrepareProcessConfiguration();
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", "secret");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    helper.configuration = LoopbackConfiguration(kamailio.Port(), 0);
    CZHSIPAdaptor adaptor(&observer, &helper, 0);
    ASSERT_EQ(adaptor.Initialize(12), 0);
    ASSERT_EQ(adaptor.Discover(), 0);

    ASSERT_EQ(adaptor.StartRegistration(), 29);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return observer.First<Msg::CSignalRegisterResponseEvent>() != nullptr; }))
        << kamailio.Log();
    const auto registered = observer.First<Msg::CSignalRegisterResponseEvent>();
    EXPECT_EQ(registered->responseCode, 200);
    EXPECT_EQ(registered->targetId, 0);
    EXPECT_EQ(adaptor.ProcessRegistrationUpdate(*registered), 0);
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kRegistered);

    ASSERT_EQ(adaptor.StartUnregistration(), 40);
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return observer.First<Msg::CSignalUnregisterResponseEvent>() != nullptr;
    })) << kamailio.Log();
    EXPECT_EQ(observer.First<Msg::CSignalUnregisterResponseEvent>()->responseCode, 200);
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kNotRegistered);
    EXPECT_EQ(adaptor.PostUnregistration(), 0);
    EXPECT_EQ(adaptor.Terminate(), 0);
}

// Unregistering names the contact registered, shared-control parameter and
// all, so that a registrar matching bindings by their contact URI alone (no
// instance identifier) removes that binding: a query afterwards lists none,
// and the answer to the unregistration says so at once.
TEST(AdaptorKamailio, UnregisteringLeavesNoBindingOnTheRegistrar)
{
    PrepareProcessConfiguration();
    TestPeers::CKamailioPeer kamailio;
    kamailio.KeepContactsApart();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    helper.configuration = LoopbackConfiguration(kamailio.Port(), 0);
    CZHSIPAdaptor adaptor(&observer, &helper, 0);
    ASSERT_EQ(adaptor.Initialize(12), 0);
    ASSERT_EQ(adaptor.Discover(), 0);
    ASSERT_EQ(adaptor.StartRegistration(), 29);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return observer.First<Msg::CSignalRegisterResponseEvent>() != nullptr; }))
        << kamailio.Log();
    ASSERT_EQ(adaptor.ProcessRegistrationUpdate(*observer.First<Msg::CSignalRegisterResponseEvent>()), 0);
    std::vector<std::string> bindings;
    ASSERT_TRUE(kamailio.QueryBindings("alice", bindings, error)) << error;
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_NE(bindings[0].find(";qelto-sc-enabled"), std::string::npos) << bindings[0];

    ASSERT_EQ(adaptor.StartUnregistration(), 40);
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return observer.First<Msg::CSignalUnregisterResponseEvent>() != nullptr; }, std::chrono::seconds(5)))
        << kamailio.Log();
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kNotRegistered);
    ASSERT_TRUE(kamailio.QueryBindings("alice", bindings, error)) << error;
    EXPECT_TRUE(bindings.empty()) << bindings[0];
    EXPECT_EQ(adaptor.PostUnregistration(), 0);
    EXPECT_EQ(adaptor.Terminate(), 0);
}

} // namespace
