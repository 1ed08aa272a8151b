// Line manager: the call operations reach the named line set with the
// language tag in use, a 305 refusal names the default line set's proxy,
// and every line set is its own timers' call control.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "core/params/ParameterNumbers.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/tests/SipMessageTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::StartLine;
using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kCallsAlice = testing::CAliceAndBobTest::kAlice;
constexpr const char* kCallsBob = testing::CAliceAndBobTest::kBob;

class LineManagerCallsTest : public testing::CAliceAndBobTest {
protected:
    // A line of Bob's that an INVITE from Carol rings.
    int32_t RingingLine()
    {
        int32_t lineId = -1;
        EXPECT_EQ(manager.LineReserve(kCallsBob, &lineId, nullptr, nullptr, 0), kSuccessCode);
        SessionCtxt* line = bob->FindLine(lineId);
        CSipMessage* invite = CSipMessage::NewSipMessage();
        invite->CloneCSipMessage(*SipMessageTesting::Parsed("INVITE sip:bob@192.0.2.10 SIP/2.0\n"
                                                            "Via: SIP/2.0/UDP 192.0.2.60;branch=z9hG4bK-c1\n"
                                                            "From: <sip:carol@example.com>;tag=c1\n"
                                                            "To: <sip:bob@example.com>\n"
                                                            "Call-ID: carol-1\n"
                                                            "CSeq: 1 INVITE\n"
                                                            "Content-Length: 0\n\n"));
        line->SetDialogRequest(invite);
        line->mLineState = LINESTATE_INBOUNDNEGOTIATION;
        line->mDialogType = DIALOGTYPE_INVITE_INBOUND;
        return lineId;
    }
    CSipMessage& LastSent() { return *running.sipServer->sent.back().message; }
};

TEST_F(LineManagerCallsTest, CallsReachTheNamedLineSetWithTheLanguageInUse)
{
    running.settings->texts[Config::Param::LanguageInUse] = "German";
    int32_t lineId = -1;
    ASSERT_EQ(manager.LineReserve(kCallsAlice, &lineId, nullptr, nullptr, 0), kSuccessCode);
    ASSERT_EQ(manager.LineMakeCall(kCallsAlice, lineId, "sip:bob@example.com", nullptr, 0, nullptr, 0, nullptr, nullptr,
                                   nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
              kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "INVITE sip:bob@example.com SIP/2.0");
    EXPECT_EQ(Lines(LastSent(), "Accept-Language"), std::vector<std::string>{"de"});
    EXPECT_EQ(alice->FindLine(lineId)->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);

    // Local only: nothing more is sent.
    const size_t sent = running.sipServer->sent.size();
    ASSERT_EQ(manager.LineHangup(kCallsAlice, lineId, 1, 0), kSuccessCode);
    EXPECT_EQ(running.sipServer->sent.size(), sent);

    const int32_t ringing = RingingLine();
    ASSERT_EQ(manager.LineAlerting(kCallsBob, ringing, "Bob", 0), kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "SIP/2.0 180 Ringing");
    // The line belongs to Bob's line set.
    EXPECT_EQ(manager.LineRedirect(kCallsAlice, ringing, "sip:dave@example.com", 0),
              LineManagerFailure(kInvalidLineNumber));
    EXPECT_EQ(manager.LineConnectDirect("sip:carol@example.com", ringing, "proxy.example.com", 0, 0),
              LineManagerFailure(kInvalidLineSetParameters));
}

TEST_F(LineManagerCallsTest, AcceptedRedirectAndScreeningCallOnTheNewLine)
{
    int32_t ended = -1;
    int32_t redirected = -1;
    int32_t screened = -1;
    ASSERT_EQ(manager.LineReserve(kCallsAlice, &ended, nullptr, nullptr, 0), kSuccessCode);
    ASSERT_EQ(manager.LineReserve(kCallsAlice, &redirected, nullptr, nullptr, 0), kSuccessCode);
    ASSERT_EQ(manager.LineReserve(kCallsAlice, &screened, nullptr, nullptr, 0), kSuccessCode);
    ASSERT_EQ(manager.LineMakeCall(kCallsAlice, ended, "sip:bob@example.com", nullptr, 0, nullptr, 0, nullptr, nullptr,
                                   nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
              kSuccessCode);
    // The redirected call must have ended first.
    EXPECT_EQ(manager.LineAcceptRedirectTransfer(kCallsAlice, ended, redirected, "sip:dave@example.com", nullptr, 0,
                                                 nullptr, 0),
              LineSetFailure(kLineStateMismatch));
    alice->FindLine(ended)->mLineState = LINESTATE_TERMINATED;
    ASSERT_EQ(manager.LineAcceptRedirectTransfer(kCallsAlice, ended, redirected, "sip:dave@example.com", nullptr, 0,
                                                 nullptr, 0),
              kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "INVITE sip:dave@example.com SIP/2.0");
    EXPECT_EQ(alice->FindLine(redirected)->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);

    ASSERT_EQ(manager.LineAcceptCallManagementScreening(kCallsAlice, ended, screened, "sip:erin@example.com", nullptr,
                                                        0, nullptr, 0),
              kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "INVITE sip:erin@example.com SIP/2.0");
    EXPECT_EQ(alice->FindLine(screened)->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
}

TEST_F(LineManagerCallsTest, UseProxyRefusalNamesTheDefaultLineSetsProxy)
{
    const int32_t first = RingingLine();
    ASSERT_EQ(manager.LineDeny(kCallsBob, first, 305, "Use Proxy", 0), kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "SIP/2.0 305 Use Proxy");
    // Without a default line set there is no proxy to name.
    EXPECT_TRUE(Lines(LastSent(), "Contact").empty());

    ASSERT_EQ(manager.SetDefaultLineSet(kCallsAlice, 0), kSuccessCode);
    alice->mProxyHost.Assign("edge.example.com");
    const int32_t second = RingingLine();
    ASSERT_EQ(manager.LineDeny(kCallsBob, second, 305, "Use Proxy", 0), kSuccessCode);
    EXPECT_EQ(Lines(LastSent(), "Contact"), std::vector<std::string>{"<sip:edge.example.com>"});

    const int32_t third = RingingLine();
    ASSERT_EQ(manager.LineDeny(kCallsBob, third, 486, "Busy Here", 0), kSuccessCode);
    EXPECT_EQ(StartLine(LastSent()), "SIP/2.0 486 Busy Here");
    EXPECT_TRUE(Lines(LastSent(), "Contact").empty());
}

TEST_F(LineManagerCallsTest, EachLineSetIsItsOwnTimersCallControl)
{
    EXPECT_EQ(alice->mCallControl.get(), static_cast<ILineCallControl*>(alice));
    EXPECT_EQ(bob->mCallControl.get(), static_cast<ILineCallControl*>(bob));
    // The timers' hang-up is the user's.
    const int32_t ringing = RingingLine();
    ASSERT_EQ(bob->mCallControl->Hangup(ringing), LineSetFailure(kLineStateMismatch));
}

} // namespace
} // namespace ZHSIP
