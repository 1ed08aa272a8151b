/*
 * Checks through captured log output that the base event handler writes an event's name, type,
 * text and length and returns 0, and that a payload with the agent's password leaves no line. The
 * cases run through both Dispatch and the PayloadLog functions it must agree with.
 */
#include "sipua/events/AppEventHandler.h"
#include "sipua/events/PayloadLog.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SPayloadCase {
    const char* payload;
    bool mayLog;
};

} // namespace

TEST(AppEventHandler, LogsTheEventAndHandlesNothing)
{
    LogCapture log;
    CAppEventHandler handler;
    const char payload[] = "lineSetName=ls1&lineNumber=3";
    // sizeof counts the terminating NUL: 28 characters make the 29 in the expected line, while the
    // shown text stops before the NUL.
    EXPECT_EQ(handler.Dispatch("REMOTE_CONNECT", 3002, payload, sizeof payload), 0);
    EXPECT_TRUE(log.Contains("eventName= REMOTE_CONNECT, eventType= 3002, data= lineSetName=ls1&lineNumber=3, "
                             "dataLen= 29."))
        << log.Text();
}

TEST(AppEventHandler, PayloadWithTheAgentPasswordIsNotLogged)
{
    // The second case differs in letter case only and is still held back; the third has a shorter
    // parameter name, so it is logged.
    const SPayloadCase cases[] = {
        {"lineSetName=ls1&uri[40]sip:a@b;qelto-zq-agent-password=s3cret", false},
        {"uri=sip:a@b;Qelto-ZQ-Agent-Password=s3cret", false},
        {"uri=sip:a@b;qelto-zq-agent=s3cret", true},
    };
    for (const SPayloadCase& c : cases) {
        LogCapture log;
        CAppEventHandler handler;
        const int32_t length = static_cast<int32_t>(std::string(c.payload).size() + 1);
        EXPECT_EQ(ZHSIP::MayLogPayload(c.payload, length), c.mayLog) << c.payload;
        EXPECT_EQ(handler.Dispatch("INCOMING_CALL", 3002, c.payload, length), 0);
        EXPECT_EQ(log.Contains("eventName= INCOMING_CALL"), c.mayLog) << c.payload;
        // The third payload's value does appear, which proves that the search text works.
        EXPECT_EQ(log.Contains("s3cret"), c.mayLog);
    }
}

// The shown text ends at the payload's first NUL or its length, whichever
// comes first, so an unterminated payload is never read past its end.
TEST(AppEventHandler, LoggedTextStaysWithinThePayload)
{
    LogCapture log;
    CAppEventHandler handler;
    const char bytes[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(handler.Dispatch("E", 1, bytes, 2), 0);
    EXPECT_TRUE(log.Contains("data= ab, dataLen= 2.")) << log.Text();
    EXPECT_EQ(ZHSIP::PayloadTextLength("ab\0cd", 5), 2);
    EXPECT_EQ(ZHSIP::PayloadTextLength(nullptr, 5), 0);
    EXPECT_TRUE(ZHSIP::MayLogPayload(nullptr, 10));
}
