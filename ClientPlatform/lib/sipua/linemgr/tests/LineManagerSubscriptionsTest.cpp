// Line manager: registering through the registration line set of an index
// (refused without waiting when there is none), and the subscription,
// notification and publication operations forwarded to a named line set.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "sip/testing/MessageText.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/SessionCtxt.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

using testing::SRunningLineManager;

constexpr const char* kSubscriptionsAlice = "sip:alice@example.com";

class LineManagerSubscriptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        running.sipServer->names["registrar.example.com"] = {"127.0.0.2", 0};
        running.sipServer->names["127.0.0.3"] = {"127.0.0.3", 0};
    }
    std::string LastSent()
    {
        return running.sipServer->sent.empty()
                   ? std::string()
                   : com::qelto::sip::built(*running.sipServer->sent.back().message->GetSipMessage());
    }
    uint32_t Register(int32_t index)
    {
        return manager.RegisterUser("sip:alice@registrar.example.com", "alice", "secret", nullptr, kTransportUdp,
                                    &binding, nullptr, 0, 0, index, nullptr);
    }

    SRunningLineManager running;
    CLineManager& manager = running.manager;
    const sLMRegAttributes binding{"sip:alice@127.0.0.1", 5060, nullptr, 60};
};

TEST_F(LineManagerSubscriptionsTest, RegisterUserGoesThroughTheRegistrationLineSetOfItsIndex)
{
    running.settings->texts[Config::Param::LanguageInUse] = "English";
    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 2, 5060), kSuccessCode);
    for (int32_t index : {-1, 0, 1, 3, 10})
        EXPECT_EQ(Register(index), LineManagerFailure(kLineManagerError)) << index;
    EXPECT_TRUE(running.sipServer->sent.empty());

    ASSERT_EQ(Register(2), kSuccessCode);
    const std::string text = LastSent();
    EXPECT_EQ(text.rfind("REGISTER sip:registrar.example.com SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Accept-Language: en\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("reg-id=3"), std::string::npos) << text;

    // A stopped manager refuses at the token; an index without a
    // registration line set is refused before it.
    manager.StopProcessing();
    EXPECT_EQ(Register(2), CGenericManager::kNotRunning);
    EXPECT_EQ(Register(1), LineManagerFailure(kLineManagerError));
}

TEST_F(LineManagerSubscriptionsTest, LineOperationsReachTheNamedLineSetAndLogAroundTheCall)
{
    ASSERT_NE(running.AddLineSet(kSubscriptionsAlice, 0), nullptr);
    ASSERT_EQ(manager.SetDefaultProxy(kSubscriptionsAlice, "example.com", "127.0.0.3", 0), kSuccessCode);
    int32_t lineId = -1;
    ASSERT_EQ(manager.LineReserve(kSubscriptionsAlice, &lineId, nullptr, nullptr, 0), kSuccessCode);

    LogCapture log;
    sLMSubscribeRequest request;
    request.lineId = lineId;
    request.target = "sip:bob@example.com";
    request.package = "dialog";
    request.expires = 60;
    ASSERT_EQ(manager.LineSubscribe(kSubscriptionsAlice, &request, 0), kSuccessCode);
    EXPECT_EQ(LastSent().rfind("SUBSCRIBE sip:bob@example.com SIP/2.0\r\n", 0), 0u) << LastSent();
    const std::string id = "lineID <" + std::to_string(lineId) + "> on thread <";
    EXPECT_TRUE(log.Contains("Entering CLineManager::LineSubscribe for " + id));
    EXPECT_TRUE(log.Contains("Ready to perform Subscribe for " + id));
    EXPECT_TRUE(log.Contains("Completed CLineManager::LineSubscribe for " + id));

    // The line set's refusals come back unchanged.
    EXPECT_EQ(manager.LineSubscribeAccept(kSubscriptionsAlice, lineId, 200, 60, 0), LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("Ready to perform SubscribeAccept for " + id));
    EXPECT_TRUE(log.Contains("CLineManager::LineSubscribeAccept - Processing complete for " + id));
    EXPECT_EQ(manager.LineNotify(kSubscriptionsAlice, lineId, "active", nullptr, nullptr, 0, 0),
              LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("CLineManager::LineNotify for " + id));
    EXPECT_TRUE(log.Contains("Ready to perform LineSet::Notify for " + id));
    EXPECT_TRUE(log.Contains("CLineManager::LineNotify - Processing complete for " + id));

    int32_t publishLine = -1;
    ASSERT_EQ(manager.LineReserve(kSubscriptionsAlice, &publishLine, nullptr, nullptr, 0), kSuccessCode);
    ASSERT_EQ(manager.LinePublish(kSubscriptionsAlice, publishLine, "sip:alice@example.com", 60, "presence", nullptr, 0,
                                  1, 0),
              kSuccessCode);
    EXPECT_EQ(LastSent().rfind("PUBLISH sip:alice@example.com SIP/2.0\r\n", 0), 0u) << LastSent();

    const uint32_t noLineSet = LineManagerFailure(kInvalidLineSetParameters);
    EXPECT_EQ(manager.LineSubscribe("sip:carol@example.com", &request, 0), noLineSet);
    EXPECT_EQ(manager.LinePublish(kSubscriptionsAlice, publishLine, "sip:alice@example.com", 60, "presence", nullptr, 0,
                                  1, 1),
              noLineSet);
}

} // namespace
} // namespace ZHSIP
