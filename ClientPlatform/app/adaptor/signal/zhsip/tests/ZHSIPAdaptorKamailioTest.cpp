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

#include <chrono>
#include <string>
#include <vector>

namespace {

class AdaptorKamailio : public ::testing::Test {
protected:
    // Starts kamailio as the test set it up; without it the test is
    // skipped (or fails where peers are required).
    void StartKamailio()
    {
        PrepareProcessConfiguration();
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
    }

    // Brings the adaptor up against kamailio and registers; the
    // registrar's answer, null when none came.
    std::shared_ptr<Msg::CSignalRegisterResponseEvent> Register()
    {
        helper.configuration = LoopbackConfiguration(kamailio.Port(), 0);
        EXPECT_EQ(adaptor.Initialize(12), 0);
        EXPECT_EQ(adaptor.Discover(), 0);
        EXPECT_EQ(adaptor.StartRegistration(), 29);
        EXPECT_TRUE(TestThreads::WaitUntil(
            [&] { return observer.First<Msg::CSignalRegisterResponseEvent>() != nullptr; }))
            << kamailio.Log();
        return observer.First<Msg::CSignalRegisterResponseEvent>();
    }

    TestPeers::CKamailioPeer kamailio;
    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CZHSIPAdaptor adaptor{&observer, &helper, 0};
};

TEST_F(AdaptorKamailio, RegistersAndUnregistersOverUdp)
{
    kamailio.AddSubscriber("alice", "secret");
    StartKamailio();
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto registered = Register();
    ASSERT_NE(registered, nullptr);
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
TEST_F(AdaptorKamailio, UnregisteringLeavesNoBindingOnTheRegistrar)
{
    kamailio.KeepContactsApart();
    StartKamailio();
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto registered = Register();
    ASSERT_NE(registered, nullptr);
    ASSERT_EQ(adaptor.ProcessRegistrationUpdate(*registered), 0);
    std::vector<std::string> bindings;
    std::string error;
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
