// Line manager: instant messages, INFO and OPTIONS forwarded to a named
// line set, and the OPTIONS probe refused without waiting when the index
// names no registration line set.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "testing/LogCapture.h"
#include "sip/testing/MessageText.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/SessionCtxt.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

using testing::SRunningLineManager;

constexpr const char* kMessagingAlice = "sip:alice@example.com";
constexpr char kMessagingHello[] = "hello";
const sLMContent kMessagingHelloBody{"text/plain", kMessagingHello, static_cast<int32_t>(sizeof kMessagingHello - 1)};

class LineManagerMessagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(running.AddLineSet(kMessagingAlice, 0), nullptr);
        ASSERT_EQ(manager.SetDefaultProxy(kMessagingAlice, "example.com", "127.0.0.3", 0), kSuccessCode);
        running.sipServer->names["127.0.0.3"] = {"127.0.0.3", 0};
    }
    int32_t Reserve()
    {
        int32_t lineId = -1;
        EXPECT_EQ(manager.LineReserve(kMessagingAlice, &lineId, nullptr, nullptr, 0), kSuccessCode);
        return lineId;
    }
    std::string LastSent()
    {
        return running.sipServer->sent.empty()
                   ? std::string()
                   : com::qelto::sip::built(*running.sipServer->sent.back().message->GetSipMessage());
    }
    uint32_t Probe(int32_t lineId, int32_t index)
    {
        return manager.LineSendOptions(lineId, kMessagingAlice, "alice", "127.0.0.3", kTransportUdp, index, &binding,
                                       nullptr, 0);
    }

    SRunningLineManager running;
    CLineManager& manager = running.manager;
    const sLMRegAttributes binding{"sip:alice@127.0.0.1", 5060, nullptr, 60};
};

TEST_F(LineManagerMessagingTest, MessagingOperationsReachTheNamedLineSet)
{
    LogCapture log;
    const int32_t pageLine = Reserve();
    ASSERT_EQ(manager.LinePageMessage(kMessagingAlice, pageLine, "sip:bob@example.com", &kMessagingHelloBody, 1, 0),
              kSuccessCode);
    EXPECT_EQ(LastSent().rfind("MESSAGE sip:bob@example.com SIP/2.0\r\n", 0), 0u) << LastSent();
    EXPECT_TRUE(
        log.Contains("CLineManager::LinePageMessage for lineID <" + std::to_string(pageLine) + "> on thread ID <"));

    const int32_t sessionLine = Reserve();
    ASSERT_EQ(
        manager.LineSessionMessage(kMessagingAlice, sessionLine, "sip:bob@example.com", &kMessagingHelloBody, 1, 0),
        kSuccessCode);
    EXPECT_NE(LastSent().find("Contact: "), std::string::npos) << LastSent();
    const std::string id = "lineID <" + std::to_string(sessionLine) + ">";
    EXPECT_TRUE(log.Contains("CLineManager::LineSessionMessage for " + id + " on thread ID <"));

    // The line set's refusals come back unchanged.
    int32_t cseq = 0;
    EXPECT_EQ(manager.LineInfo(kMessagingAlice, sessionLine, &kMessagingHelloBody, 1, &cseq, 0),
              LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("CLineManager::LineInfo for " + id + " on thread <"));
    EXPECT_EQ(manager.LineIMSessionAccept(kMessagingAlice, sessionLine, 0), LineSetFailure(kLineStateMismatch));
    EXPECT_TRUE(log.Contains("CLineManager::LineIMSessionAccept for " + id + " on thread ID <"));
    EXPECT_TRUE(log.Contains("CLineManager::LineIMSessionAccept complete for " + id + " on thread <"));

    const uint32_t noLineSet = LineManagerFailure(kInvalidLineSetParameters);
    EXPECT_EQ(manager.LineInfo(kMessagingAlice, sessionLine, &kMessagingHelloBody, 1, &cseq, 1), noLineSet);
    EXPECT_EQ(
        manager.LinePageMessage("sip:carol@example.com", pageLine, "sip:bob@example.com", &kMessagingHelloBody, 1, 0),
        noLineSet);
}

TEST_F(LineManagerMessagingTest, OptionsNeedARegistrationLineSetAtTheIndex)
{
    const int32_t lineId = Reserve();
    for (int32_t index : {-1, 0, 1})
        EXPECT_EQ(Probe(lineId, index), LineManagerFailure(kLineManagerError)) << index;
    EXPECT_TRUE(running.sipServer->sent.empty());

    ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", 10203, 0, 0, 0, 5060), kSuccessCode);
    ASSERT_EQ(Probe(lineId, 0), kSuccessCode);
    EXPECT_EQ(LastSent().rfind("OPTIONS sip:alice@example.com SIP/2.0\r\n", 0), 0u) << LastSent();
    EXPECT_EQ(manager.LineSendOptions(lineId, "sip:carol@example.com", nullptr, nullptr, 0, 0, &binding, nullptr, 0),
              LineManagerFailure(kInvalidLineSetParameters));

    // A stopped manager refuses at the token; an index without a
    // registration line set is refused before it.
    manager.StopProcessing();
    EXPECT_EQ(Probe(lineId, 0), CGenericManager::kNotRunning);
    EXPECT_EQ(Probe(lineId, 1), LineManagerFailure(kLineManagerError));
}

} // namespace
} // namespace ZHSIP
