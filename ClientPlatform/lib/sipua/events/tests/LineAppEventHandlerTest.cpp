#include "sipua/events/LineAppEventHandler.h"

#include "testing/LogCapture.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SDenial {
    std::string lineSetName;
    int32_t lineId;
    int32_t status;
    std::string reasonPhrase;
    int32_t index;
};

// What the stand-in of the line manager below was asked to deny.
std::vector<SDenial> gDenials;

int32_t LengthWithNul(const char* payload)
{
    return static_cast<int32_t>(std::strlen(payload) + 1);
}

// Records the operations that Dispatch reaches.
class CRecordingLineHandler : public CLineAppEventHandler {
public:
    int32_t OnRemoteConnect(const char* name, int32_t eventType, const char* payload, int32_t length) override
    {
        calls.push_back(std::string(name) + "/" + std::to_string(eventType) + "/" + payload + "/" +
                        std::to_string(length));
        return 7;
    }
    std::vector<std::string> calls;
};

class LineAppEventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { gDenials.clear(); }
};

} // namespace

// The line manager is not part of this library: its denial is a recording
// stand-in here.
extern "C" uint32_t LineMgr_LineDeny(const char* lineSetName, int32_t lineId, int32_t status, const char* reasonPhrase,
                                     int32_t index)
{
    gDenials.push_back({lineSetName, lineId, status, reasonPhrase, index});
    return 0x41000000;
}

TEST_F(LineAppEventHandlerTest, DeniesEveryRequestThatNeedsTheApplication)
{
    const char* const names[] = {
        "REMOTE_REGISTER",
        "INCOMING_CALL",
        "REMOTE_MEDIAOFFER",
        "REMOTE_MEDIACHANGE",
        "REMOTE_MEDIAQUERY",
        "REMOTE_CANCEL",
        "INCOMING_IMSESSION",
        "SESSION_MESSAGE",
        "PAGE_MESSAGE",
        "REMOTE_SUBSCRIBE",
        "ATTENDED_XFER_REQUEST",
        "UNATTENDED_XFER_REQUEST",
        "ATTENDED_XFER_JOIN_REQUEST",
        "REFER_RESPONSE",
        "REMOTE_UPDATE",
        "UPDATE_RESPONSE",
        "REMOTE_OPTIONS",
    };
    const char payload[] = "lineSetName=ls1&lineNumber=4&from=sip:a@h";
    for (const char* name : names) {
        gDenials.clear();
        CLineAppEventHandler handler;
        // The answer of the denial (here a failure) is not passed on.
        EXPECT_EQ(handler.Dispatch(name, 3002, payload, sizeof payload), 1) << name;
        ASSERT_EQ(gDenials.size(), 1u) << name;
        EXPECT_EQ(gDenials[0].lineSetName, "ls1");
        EXPECT_EQ(gDenials[0].lineId, 4);
        EXPECT_EQ(gDenials[0].status, 488);
        EXPECT_EQ(gDenials[0].reasonPhrase, "Not Acceptable Here");
        EXPECT_EQ(gDenials[0].index, -2);
    }
}

// A payload that cannot be split denies nothing; the text ends at the first
// NUL or at the length, whichever comes first.
TEST_F(LineAppEventHandlerTest, UnreadablePayloadDeniesNothing)
{
    CLineAppEventHandler handler;
    EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, "", 1), 0);
    EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, nullptr, 0), 0);
    EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, "lineNumber=3", 0), 0);
    EXPECT_EQ(handler.Dispatch("CONTROL_MAKE_CALL", 3002, "  ", 3), 0);
    EXPECT_TRUE(gDenials.empty());

    const char bytes[] = {'l', 'i', 'n', 'e', 'N', 'u', 'm', 'b', 'e', 'r', '=', '3', '4'};
    EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, bytes, 12), 1);
    ASSERT_EQ(gDenials.size(), 1u);
    EXPECT_EQ(gDenials[0].lineId, 3);
    EXPECT_EQ(gDenials[0].lineSetName, "");
}

TEST_F(LineAppEventHandlerTest, OtherEventsAreNotRefused)
{
    const char payload[] = "lineSetName=ls1&lineNumber=4&to=sip:b@h";
    CLineAppEventHandler handler;
    // Only parsed.
    EXPECT_EQ(handler.Dispatch("CONTROL_MAKE_CALL", 3002, payload, sizeof payload), 1);
    for (const char* name : {"REMOTE_CONNECT", "REGISTRATION_TERMINATED", "TRANSFER_STATUS", "CONTROL_END_CALL",
                             "PRESENCE_REDIRECT", "incoming_call", "NO_SUCH_EVENT"})
        EXPECT_EQ(handler.Dispatch(name, 3002, payload, sizeof payload), 0) << name;
    EXPECT_TRUE(gDenials.empty());
}

// Dispatch goes by the name alone to the derived handler's operation and
// passes the event on unchanged.
TEST_F(LineAppEventHandlerTest, DispatchReachesTheOverride)
{
    CRecordingLineHandler handler;
    const char payload[] = "lineNumber=1";
    EXPECT_EQ(handler.Dispatch("REMOTE_CONNECT", 10203, payload, sizeof payload), 7);
    EXPECT_EQ(handler.Dispatch("REMOTE_CONNECT", -1, payload, sizeof payload), 7);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"REMOTE_CONNECT/10203/lineNumber=1/13", "REMOTE_CONNECT/-1/lineNumber=1/13"}));
}

TEST_F(LineAppEventHandlerTest, LogLines)
{
    CLineAppEventHandler handler;
    {
        LogCapture log;
        const char payload[] = "lineSetName=ls1&lineNumber=4";
        EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, payload, sizeof payload), 1);
        EXPECT_TRUE(log.Contains("eventName= INCOMING_CALL, eventType= 3002, data= lineSetName=ls1&lineNumber=4, "
                                 "dataLen= 29."))
            << log.Text();
    }
    {
        // An unknown name is logged by both dispatchers.
        LogCapture log;
        EXPECT_EQ(handler.Dispatch("NO_SUCH_EVENT", 5, "a=1", LengthWithNul("a=1")), 0);
        EXPECT_EQ(TestText::CountOf(log.Text(), "eventName= NO_SUCH_EVENT, eventType= 5, data= a=1, dataLen= 4."), 2u)
            << log.Text();
    }
    {
        // The request is still refused, and no line shows the password.
        LogCapture log;
        const std::string text = "lineSetName=ls1&lineNumber=6&to=sip:agent@h;qelto-zq-agent-password=s3cret";
        EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, text.c_str(), LengthWithNul(text.c_str())), 1);
        EXPECT_EQ(gDenials.back().lineId, 6);
        EXPECT_FALSE(log.Contains("s3cret")) << log.Text();
        EXPECT_FALSE(log.Contains("eventName= INCOMING_CALL"));
    }
}
