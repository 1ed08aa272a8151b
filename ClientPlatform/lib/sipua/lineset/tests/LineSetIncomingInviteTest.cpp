// A new INVITE reaching the line set: the refusals and their responses, the
// line made for an accepted call, the INCOMING_CALL payload as the
// application's event reader sees it, and the limit on lines.
#include "LineRequestFixture.h"

#include "sip/sdp/SdpBody.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using testing::HasLine;

constexpr char kIncomingIpv4Offer[] = "v=0\n"
                                      "o=caller 7 42 IN IP4 198.51.100.30\n"
                                      "s=-\n"
                                      "c=IN IP4 198.51.100.30\n"
                                      "t=0 0\n"
                                      "m=audio 4000 RTP/AVP 0\n"
                                      "a=tcap:1 RTP/SAVP\n";
constexpr char kIncomingIpv6Offer[] = "v=0\n"
                                      "o=caller 7 42 IN IP6 2001:db8::1\n"
                                      "s=-\n"
                                      "c=IN IP6 2001:db8::1\n"
                                      "t=0 0\n"
                                      "m=audio 4000 RTP/AVP 0\n";

constexpr char kCallerContact[] = "Contact: <sip:caller@198.51.100.30>\n";

// An INVITE from the proxy with the headers added, the SDP body when given
// and the Contact line (none when empty).
std::string Invite(const std::string& headers, const std::string& sdp = "", const std::string& contact = kCallerContact)
{
    std::string text = "INVITE sip:agent@example.com SIP/2.0\n"
                       "Via: SIP/2.0/UDP 198.51.100.30;branch=z9hG4bK-in1\n"
                       "From: \"Caller\" <sip:caller@example.com>;tag=peer-1\n"
                       "To: <sip:agent@example.com>\n"
                       "Call-ID: in-1@example.com\n"
                       "CSeq: 17 INVITE\n"
                       "Max-Forwards: 70\n";
    text += contact + headers;
    if (!sdp.empty())
        text += "Content-Type: application/sdp\n";
    // Every line of the body is sent with CR LF.
    const size_t length = sdp.size() + static_cast<size_t>(std::count(sdp.begin(), sdp.end(), '\n'));
    text += "Content-Length: " + std::to_string(length) + "\n\n" + sdp;
    return text;
}

class LineSetIncomingInviteTest : public testing::LineRequestTest {
protected:
    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }

    // Hands the INVITE to the line set as the dispatcher does, which then
    // deletes it.
    void Receive(const std::string& text)
    {
        CSipMessage* request = Received(text.c_str());
        mLineSet.RequestNewInvite("in-1@example.com", request);
        CSipMessage::DeleteSipMessage(request);
    }

    // The status lines of the responses sent, in order.
    std::vector<std::string> SentStatus()
    {
        std::vector<std::string> codes;
        for (auto& sent : mServer->sent) {
            int32_t code = 0;
            sent.message->GetStatusCode(code);
            codes.push_back(std::to_string(code));
        }
        return codes;
    }

    std::string SentText(size_t index)
    {
        return com::qelto::sip::built(*mServer->sent.at(index).message->GetSipMessage());
    }

    // The payload of the one INCOMING_CALL raised, empty (with a failure)
    // when there is not exactly one event.
    std::string IncomingCallPayload()
    {
        const std::vector<std::string> events = TakeEvents();
        const std::string prefix = std::string(CIncomingCallEvent::kEventName) + " ";
        if (events.size() != 1 || events[0].compare(0, prefix.size(), prefix) != 0) {
            ADD_FAILURE() << "events: " << ::testing::PrintToString(events);
            return "";
        }
        return events[0].substr(prefix.size());
    }

    // A connected call of ours with the tags "ours" and "theirs".
    void AddCall(int32_t id, const char* callId)
    {
        SessionCtxt* call = AddLine(id, LINESTATE_CONNECTED);
        call->mCallID.Assign(callId);
        call->mLocalTag.Assign("ours");
        call->mRemoteTag.Assign("theirs");
    }

    // The only line of the line set, or null.
    SessionCtxt* OnlyLine()
    {
        if (mLineSet.mLines.GetCount() != 1)
            return nullptr;
        auto* line = static_cast<SessionCtxt*>(mLineSet.mLines.GetFirst());
        mLineSet.mLines.EndIteration();
        return line;
    }
};

// Every refusal answers the INVITE, raises nothing and leaves no line; a
// final response carries a To tag of ours.
TEST_F(LineSetIncomingInviteTest, RefusalsAnswerAndReleaseTheLine)
{
    struct Case {
        const char* name;
        std::string invite;
        std::vector<std::string> codes;
        const char* reasonLine;
        const char* proxy = ""; // the line set's proxy while the INVITE arrives
    };
    const Case cases[] = {
        {"100rel required while disabled", Invite("Require: 100rel\n"), {"420"}, "SIP/2.0 420 Bad Extension"},
        {"IPv6 offer",
         Invite("", kIncomingIpv6Offer),
         {"100", "488"},
         "SIP/2.0 488 Not Acceptable Here (IPv6 is not supported)"},
        {"Replaces naming no line",
         Invite("Replaces: gone@example.com;to-tag=a;from-tag=b\n"),
         {"100", "481"},
         "SIP/2.0 481 Call/Transaction Does Not Exist"},
        {"Join naming no line",
         Invite("Join: gone@example.com;to-tag=a;from-tag=b\n"),
         {"100", "481"},
         "SIP/2.0 481 Call/Transaction Does Not Exist"},
        {"no Contact", Invite("", "", ""), {"400"}, "SIP/2.0 400 Bad Request (No contact or route info)"},
        {"proxy name unresolvable", Invite(""), {"486"}, "SIP/2.0 486 Busy", "nowhere.example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mServer->sent.clear();
        mLineSet.SetDefaultProxy(nullptr, c.proxy);
        Receive(c.invite);
        mLineSet.SetDefaultProxy(nullptr, "");
        EXPECT_EQ(SentStatus(), c.codes);
        ASSERT_FALSE(mServer->sent.empty());
        const std::string final = SentText(mServer->sent.size() - 1);
        EXPECT_EQ(final.rfind(c.reasonLine, 0), 0u) << final;
        EXPECT_NE(final.find("To: <sip:agent@example.com>;tag="), std::string::npos) << final;
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
        EXPECT_EQ(mLineSet.mLines.GetCount(), 0);
    }
}

// An accepted call: 100 without a tag, a line waiting in inbound
// negotiation with the dialog's data, and the offer's version kept.
TEST_F(LineSetIncomingInviteTest, AcceptedCallGetsALineAndTrying)
{
    mLineSet.SetPrackEnabled(1);
    Receive(Invite("Require: 100rel\n", kIncomingIpv4Offer));
    EXPECT_EQ(SentStatus(), std::vector<std::string>{"100"});
    EXPECT_TRUE(HasLine(SentText(0), "To: <sip:agent@example.com>")) << SentText(0);

    SessionCtxt* line = OnlyLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_INBOUNDNEGOTIATION);
    EXPECT_EQ(line->mDialogType, DIALOGTYPE_INVITE_INBOUND);
    EXPECT_STREQ(line->mCallID.GetText(), "in-1@example.com");
    EXPECT_STREQ(line->mRemoteTag.GetText(), "peer-1");
    EXPECT_EQ(line->mRemoteCSeq, 17);
    EXPECT_EQ(line->mLocalCSeq, mLineSet.mCSeqCounter);
    EXPECT_EQ(line->mMediaVersion, 42);
    ASSERT_NE(line->mDialogRequest, nullptr);
    EXPECT_STREQ(line->mDialogRequest->GetMethodName(), "INVITE");

    CIncomingCallEvent event;
    event.Parse(IncomingCallPayload().c_str());
    EXPECT_EQ(event.mediaRetrieval, 1);
    EXPECT_STREQ(event.media.GetText(), "audio:1");
    EXPECT_TRUE(event.isSAVPInSDP);
}

// The keys every INCOMING_CALL holds, and those a plain INVITE without SDP
// leaves out.
TEST_F(LineSetIncomingInviteTest, PayloadOfAnInviteWithoutSdp)
{
    Receive(Invite(""));
    const std::string payload = IncomingCallPayload();
    EXPECT_EQ(payload.rfind("lineSetName=sip:agent@example.com&lineNumber=", 0), 0u) << payload;
    for (const char* item : {"&mediaRetrieval=0&", "&acceptContactExtendedParameter[0]&", "&keepMpro=no"})
        EXPECT_NE(payload.find(item), std::string::npos) << item << " in " << payload;
    for (const char* key : {"&media[", "&isSAVPInSDP", "&autoAnswer", "&replacesLineID", "&historyInfo"})
        EXPECT_EQ(payload.find(key), std::string::npos) << key << " in " << payload;

    CIncomingCallEvent event;
    event.Parse(payload.c_str());
    EXPECT_STREQ(event.to.GetText(), "sip:agent@example.com");
    EXPECT_NE(std::string(event.from.GetText()).find("url[22]sip:caller@example.com"), std::string::npos)
        << event.from.GetText();
    EXPECT_NE(std::string(event.contacts.GetText()).find("sip:caller@198.51.100.30"), std::string::npos);
    EXPECT_FALSE(event.keepMpro);
}

// The call features the INVITE's headers announce, each read back by the
// application's reader; peer texts stay single counted values.
TEST_F(LineSetIncomingInviteTest, PayloadCallFeatures)
{
    Receive(Invite("Answer-Mode: Auto-SO\n"
                   "Require: answermode\n"
                   "Priv-Answer-Mode: Auto\n"
                   "Privacy: id\n"
                   "Contact: <sip:second@198.51.100.30>\n"
                   "History-Info: <sip:bob@example.com?Reason=Redirection%3Bcause%3DCFB>;index=1\n"
                   "History-Info: <sip:carol@example.com?Reason=Redirection%3Bcause%3DCFNR&Privacy=history>"
                   ";index=1.1\n"
                   "History-Info: <sip:dave@example.com>;index=1.1.1\n"
                   "Reason: SIP;cause=200;text=\"x&autoAnswer=auto&x=y\"\n"));
    const std::string payload = IncomingCallPayload();
    EXPECT_NE(payload.find("&autoAnswer=auto-so&privAutoAnswer=auto-require&privacy=id"), std::string::npos) << payload;
    EXPECT_NE(payload.find("&reasonText[21]x&autoAnswer=auto&x=y"), std::string::npos) << payload;
    const size_t history = payload.find("&historyInfo[");
    ASSERT_NE(history, std::string::npos) << payload;
    EXPECT_NE(payload.find("~Privacy=history", history), std::string::npos) << payload;

    CIncomingCallEvent event;
    event.Parse(payload.c_str());
    EXPECT_TRUE(event.autoAnswer);
    EXPECT_TRUE(event.autoAnswerSo);
    EXPECT_TRUE(event.privAutoAnswer);
    EXPECT_TRUE(event.privacy);
    EXPECT_STREQ(event.reasonText.GetText(), "x&autoAnswer=auto&x=y");
    EXPECT_NE(std::string(event.historyInfo.GetText()).find("&Privacy=history"), std::string::npos)
        << event.historyInfo.GetText();
    // The last Contact comes first in the list.
    const std::string contacts = event.contacts.GetText();
    EXPECT_LT(contacts.find("second@"), contacts.find("caller@")) << contacts;
}

TEST_F(LineSetIncomingInviteTest, AnswerModeValues)
{
    const struct {
        const char* header;
        const char* item; // null: no autoAnswer key
    } cases[] = {
        {"Answer-Mode: Auto-SO;require\n", "&autoAnswer=auto-so"},
        {"Answer-Mode: Auto\n", "&autoAnswer=auto&"},
        {"Answer-Mode: auto-so\n", "&autoAnswer=auto&"},
        {"Priv-Answer-Mode: Auto\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Receive(Invite(c.header));
        const std::string payload = IncomingCallPayload();
        if (c.item != nullptr)
            EXPECT_NE(payload.find(c.item), std::string::npos) << payload;
        else
            EXPECT_EQ(payload.find("utoAnswer"), std::string::npos) << payload;
        mLineSet.ResetLine(OnlyLine());
    }
}

// A Replaces naming a line of ours (our tag as its To tag) gives that line's
// number.
TEST_F(LineSetIncomingInviteTest, ReplacesNamesTheLine)
{
    AddCall(55, "old@example.com");
    Receive(Invite("Replaces: old@example.com;to-tag=ours;from-tag=theirs\n"));
    CIncomingCallEvent event;
    event.Parse(IncomingCallPayload().c_str());
    EXPECT_EQ(event.replacesLineID, 55);
}

// A Join naming a line of ours is offered as a new call that replaces
// nothing.
TEST_F(LineSetIncomingInviteTest, JoinOfALineOfOursIsOfferedAsANewCall)
{
    AddCall(56, "conf@example.com");
    Receive(Invite("Join: conf@example.com;to-tag=ours;from-tag=theirs\n"));
    EXPECT_EQ(SentStatus(), std::vector<std::string>{"100"});
    CIncomingCallEvent event;
    event.Parse(IncomingCallPayload().c_str());
    EXPECT_EQ(event.replacesLineID, -1);
    EXPECT_EQ(mLineSet.mLines.GetCount(), 2);
}

// Without a Contact the INVITE is refused before any payload; the writer
// itself says "yes" then, as for a Contact with the keep flag.
TEST_F(LineSetIncomingInviteTest, KeepMproWithoutContactIsYes)
{
    SessionCtxt* line = AddLine(8, LINESTATE_INBOUNDNEGOTIATION);
    for (const char* contact : {"", "Contact: <sip:caller@198.51.100.30>;+qelto-zq-keep-mpro=yes\n"}) {
        auto invite = Parsed(Invite("", "", contact).c_str());
        CStr payload;
        mLineSet.AppendIncomingCall(*invite, *line, false, -1, payload);
        EXPECT_TRUE(EndsWith(payload.GetText(), "&keepMpro=yes")) << payload.GetText();
    }
}

// A line set holds at most kMaxLines lines: the INVITE that would make one
// more is answered 486 and makes none.
TEST_F(LineSetIncomingInviteTest, LineLimitRefusesWithBusy)
{
    for (int32_t id = 1; id < CLineSet::kMaxLines; ++id)
        AddLine(1000 + id, LINESTATE_CONNECTED);
    Receive(Invite(""));
    EXPECT_EQ(SentStatus(), std::vector<std::string>{"100"});
    EXPECT_EQ(mLineSet.mLines.GetCount(), CLineSet::kMaxLines);
    TakeEvents();

    mServer->sent.clear();
    Receive(Invite(""));
    EXPECT_EQ(SentStatus(), std::vector<std::string>{"486"});
    EXPECT_NE(SentText(0).find("To: <sip:agent@example.com>;tag="), std::string::npos) << SentText(0);
    EXPECT_EQ(mLineSet.mLines.GetCount(), CLineSet::kMaxLines);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
}

} // namespace
} // namespace ZHSIP
