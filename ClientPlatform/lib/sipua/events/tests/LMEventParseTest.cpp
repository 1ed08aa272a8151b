#include "sipua/events/LMEvents.h"

#include "sipua/support/PayloadItems.h"
#include "sipua/support/Str.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The address block of a REFER target as the line set writes it.
std::string TargetBlock(const char* displayText, const char* parameters, const char* headers)
{
    ZHSIP::CStr block;
    ZHSIP::AppendCountedPair(block, "displayText", displayText);
    ZHSIP::AppendPair(block, "url", "sip:bob@example.test:5060");
    ZHSIP::AppendCountedPair(block, "headerParams", "");
    ZHSIP::AppendCountedPair(block, "parameters", parameters);
    ZHSIP::AppendCountedPair(block, "headers", headers);
    return block.GetText();
}

std::string ReferPayload(const std::string& target, const char* usedParams, const char* usedHeaders)
{
    ZHSIP::CStr payload("lineSetName=ls1&lineNumber=2");
    ZHSIP::AppendCountedPair(payload, "referto", target.c_str());
    ZHSIP::AppendCountedPair(payload, "usedParams", usedParams);
    ZHSIP::AppendCountedPair(payload, "usedHeaders", usedHeaders);
    ZHSIP::AppendPair(payload, "controlledLineID", "9");
    return payload.GetText();
}

} // namespace

TEST(LMEventParse, LineIdentity)
{
    struct SCase {
        const char* payload;
        const char* lineSetName;
        int32_t lineNumber;
    };
    const SCase cases[] = {
        {"lineSetName=ls1&lineNumber=7", "ls1", 7},
        {"lineSetName=ls1", "ls1", -1},
        {"lineNumber=-3&from=x", "", -3},
        {"lineNumber= \t12abc", "", 12},
        {"lineNumber=", "", 0},
    };
    for (const SCase& c : cases) {
        CRemoteDisconnectEvent event;
        EXPECT_EQ(event.Parse(c.payload), 1) << c.payload;
        EXPECT_STREQ(event.lineSetName.GetText(), c.lineSetName) << c.payload;
        EXPECT_EQ(event.lineNumber, c.lineNumber) << c.payload;
    }
}

// A blank payload cannot be split: nothing is read and the constructed values
// stay.
TEST(LMEventParse, BlankPayloadReadsNothing)
{
    for (const char* payload : {static_cast<const char*>(nullptr), "", "   "}) {
        CIncomingCallEvent event;
        EXPECT_EQ(event.Parse(payload), 0);
        EXPECT_EQ(event.eventCode, 2026);
        EXPECT_EQ(event.lineNumber, 0);
        EXPECT_EQ(event.replacesLineID, -1);
        EXPECT_EQ(event.mediaRetrieval, -1);
        EXPECT_FALSE(event.keepMpro);
        EXPECT_FALSE(event.isSAVPInSDP);
    }
}

TEST(LMEventParse, IncomingCallFlags)
{
    struct SCase {
        const char* items;
        bool keepMpro, isSAVPInSDP, autoAnswer, autoAnswerSo, privacy, privAutoAnswer;
    };
    const SCase cases[] = {
        {"", true, true, false, false, false, false},
        {"&keepMpro=no", false, true, false, false, false, false},
        {"&keepMpro=No", true, true, false, false, false, false},
        {"&keepMpro=yes", true, true, false, false, false, false},
        {"&isSAVPInSDP=0", true, false, false, false, false, false},
        {"&isSAVPInSDP=1", true, true, false, false, false, false},
        {"&autoAnswer=auto-so;delay=0", true, true, true, true, false, false},
        {"&autoAnswer=auto", true, true, true, false, false, false},
        {"&autoAnswer=call-auto-so", true, true, true, false, false, false},
        {"&autoAnswer=Auto-so", true, true, false, false, false, false},
        {"&autoAnswer=manual", true, true, false, false, false, false},
        {"&privacy=id", true, true, false, false, true, false},
        {"&privacy=ID", true, true, false, false, false, false},
        {"&privacy=id;header", true, true, false, false, false, false},
        {"&privAutoAnswer=auto-require", true, true, false, false, false, true},
        {"&privAutoAnswer=auto", true, true, false, false, false, false},
    };
    for (const SCase& c : cases) {
        const std::string payload = std::string("lineSetName=ls1&lineNumber=1") + c.items;
        CIncomingCallEvent event;
        ASSERT_EQ(event.Parse(payload.c_str()), 1) << payload;
        EXPECT_EQ(event.keepMpro, c.keepMpro) << payload;
        EXPECT_EQ(event.isSAVPInSDP, c.isSAVPInSDP) << payload;
        EXPECT_EQ(event.autoAnswer, c.autoAnswer) << payload;
        EXPECT_EQ(event.autoAnswerSo, c.autoAnswerSo) << payload;
        EXPECT_EQ(event.privacy, c.privacy) << payload;
        EXPECT_EQ(event.privAutoAnswer, c.privAutoAnswer) << payload;
    }
}

// Numbers: decimal up to the first other character, -1 for a missing key;
// the "retry-after" key fills retryAfter; the flag wants exactly "true".
TEST(LMEventParse, NumbersAndKeysThatAreNotMemberNames)
{
    CRemoteErrorEvent event;
    ASSERT_EQ(event.Parse("lineSetName=ls1&responseCode=486 Busy&retry-after=30&HasInviteXferInvolvement=true"), 1);
    EXPECT_EQ(event.responseCode, 486);
    EXPECT_EQ(event.retryAfter, 30);
    EXPECT_EQ(event.LineReferredFrom, -1);
    EXPECT_TRUE(event.HasInviteXferInvolvement);
    EXPECT_STREQ(event.from.GetText(), "");

    CRemoteErrorEvent other;
    ASSERT_EQ(other.Parse("responseCode=x&HasInviteXferInvolvement=True&retryAfter=5"), 1);
    EXPECT_EQ(other.responseCode, 0);
    EXPECT_EQ(other.retryAfter, -1);
    EXPECT_FALSE(other.HasInviteXferInvolvement);
}

// A counted value holds "&" and "=" and does not end the pairs around it.
TEST(LMEventParse, CountedValuesHoldSeparators)
{
    const char from[] = "displayText[3]A&B&url=sip:a@h;x=1&parameters[7]x=1;y=2";
    ZHSIP::CStr payload("lineSetName=ls1&lineNumber=5");
    ZHSIP::AppendCountedPair(payload, "from", from);
    ZHSIP::AppendPair(payload, "to", "sip:b@h");
    ZHSIP::AppendCountedPair(payload, "attachments", "{4}a=b&");
    CSessionMessageEvent event;
    ASSERT_EQ(event.Parse(payload.GetText()), 1);
    EXPECT_STREQ(event.from.GetText(), from);
    EXPECT_STREQ(event.to.GetText(), "sip:b@h");
    EXPECT_STREQ(event.attachments.GetText(), "{4}a=b&");
    EXPECT_EQ(event.lineNumber, 5);
}

TEST(LMEventParse, DecodedTexts)
{
    struct SCase {
        const char* value;
        const char* historyInfo;
    };
    // Every "~" but a leading one becomes "&", then escapes are decoded (an
    // escaped "~" stays one).
    const SCase cases[] = {
        {"~a~b%41", "~a&bA"},
        {"x~~y", "x&&y"},
        {"%7E~", "~&"},
        {"", ""},
    };
    for (const SCase& c : cases) {
        ZHSIP::CStr payload("lineSetName=ls1");
        ZHSIP::AppendCountedPair(payload, "historyInfo", c.value);
        CIncomingCallEvent event;
        ASSERT_EQ(event.Parse(payload.GetText()), 1);
        EXPECT_STREQ(event.historyInfo.GetText(), c.historyInfo) << c.value;
    }

    CRemoteConnectEvent connect;
    ASSERT_EQ(connect.Parse("toDisplayText=Ann%20Lee%2C%20Sales&from=a%20b"), 1);
    EXPECT_STREQ(connect.toDisplayText.GetText(), "Ann Lee, Sales");
    EXPECT_STREQ(connect.from.GetText(), "a%20b");
    CRemoteMediaOfferEvent offer;
    ASSERT_EQ(offer.Parse("toDisplayText=%41"), 1);
    EXPECT_STREQ(offer.toDisplayText.GetText(), "A");
}

// A key given twice stops the reading there: what came before is kept, and
// the log line shows the payload unless it holds the agent's password.
TEST(LMEventParse, PayloadReadablePartWay)
{
    LogCapture log;
    CRemoteDisconnectEvent event;
    EXPECT_EQ(event.Parse("lineSetName=ls1&from=a&from=b&to=c"), 1);
    EXPECT_STREQ(event.from.GetText(), "a");
    EXPECT_STREQ(event.to.GetText(), "");
    EXPECT_TRUE(log.Contains("CLMEvent::Parse: payload read only up to an unreadable pair (0x49000005): "
                             "lineSetName=ls1&from=a&from=b&to=c"))
        << log.Text();

    CRemoteDisconnectEvent secret;
    EXPECT_EQ(secret.Parse("from=sip:a@h;qelto-zq-agent-password=s3cret&from=b"), 1);
    EXPECT_FALSE(log.Contains("s3cret"));
}

TEST(LMEventParse, ReferTargetPassesOnWhatWasNotUsed)
{
    struct SCase {
        const char* displayText;
        const char* parameters;
        const char* headers;
        const char* usedParams;
        const char* usedHeaders;
        const char* uriParameters;
        const char* uriHeaders;
    };
    const SCase cases[] = {
        {"", "method=invite;body=a%3dsendonly", "", "method;", "", "body=a%3dsendonly;", ""},
        {"", "method=invite;body=x", "", "method;body;", "", "", ""},
        {"", "a=1;lr;b=2", "", "", "", "a=1;lr;b=2;", ""},
        // Names are lower-cased and looked for as parts of the used names.
        {"", "Method=BYE;res=1;x=2", "", "METHOD;response;", "", "x=2;", ""},
        // Empty pieces are passed over.
        {"", ";a=1;;", "", "", "", "a=1;", ""},
        {"", "", "Replaces=abc%40h&X-Info=1&Y", "", "replaces;", "", "X-Info=1&Y&"},
        {"", "", "Replaces=abc", "", "", "", "Replaces=abc&"},
        // Only the address's own sections count, whatever the display text holds.
        {"parameters[3]z=9 headers[3]h=9", "p=1", "", "", "", "p=1;", ""},
    };
    for (const SCase& c : cases) {
        const std::string payload =
            ReferPayload(TargetBlock(c.displayText, c.parameters, c.headers), c.usedParams, c.usedHeaders);
        CControlHoldCallEvent event;
        ASSERT_EQ(event.Parse(payload.c_str()), 1) << payload;
        EXPECT_STREQ(event.uriParameters.GetText(), c.uriParameters) << payload;
        EXPECT_STREQ(event.uriHeaders.GetText(), c.uriHeaders) << payload;
        // The class's own key is read as well.
        EXPECT_EQ(event.controlledLineID, 9);
        EXPECT_EQ(event.lineNumber, 2);
    }
}

TEST(LMEventParse, ReferTargetMissingOrUnreadable)
{
    for (const char* referto : {"", "sip:bob@example.test;method=bye", "parameters[99]a=1;b"}) {
        ZHSIP::CStr payload("lineSetName=ls1");
        ZHSIP::AppendCountedPair(payload, "referto", referto);
        ZHSIP::AppendPair(payload, "to", "sip:c@h");
        CControlMakeCallEvent event;
        ASSERT_EQ(event.Parse(payload.GetText()), 1) << referto;
        EXPECT_STREQ(event.to.GetText(), "sip:c@h");
        EXPECT_STREQ(event.uriHeaders.GetText(), "") << referto;
        // A section that ends early holds what there is.
        EXPECT_STREQ(event.uriParameters.GetText(), referto[0] == 'p' ? "a=1;b;" : "") << referto;
    }
}
