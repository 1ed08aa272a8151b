#include "manager/presence/events/KFWProfileEvent.h"

#include <gtest/gtest.h>

using SipEvents::CKFWProfileEvent;
using Utils::CStringW;

namespace {

TEST(KFWProfileEventTest, ReadsTheEventNameTimeAndCode)
{
    const struct {
        const wchar_t* body;
        int32_t eventName;
        int32_t profileCode;
    } cases[] = {
        {L"<event><eventName>Reload</eventName><eventTime>t1</eventTime><profileCode>3</profileCode></event>",
         CKFWProfileEvent::EVENT_RELOAD, 3},
        {L"<event><eventName>Reload</eventName><eventTime>t1</eventTime><eventCode>5</eventCode></event>",
         CKFWProfileEvent::EVENT_RELOAD, 5},
        {L"<event><eventName>Reload</eventName><eventTime>t1</eventTime><eventCode>1</eventCode>"
         L"<profileCode>0</profileCode></event>",
         CKFWProfileEvent::EVENT_RELOAD, 0},
        {L"<event><eventName>Reboot</eventName><eventTime>t1</eventTime></event>", CKFWProfileEvent::EVENT_REBOOT, -1},
        {L"<event><eventName>ReportStatus</eventName><eventTime>t1</eventTime><profileCode>9</profileCode></event>",
         CKFWProfileEvent::EVENT_REPORT_STATUS, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringW(c.body).GetString());
        CKFWProfileEvent body;
        ASSERT_TRUE(body.parseXML(c.body));
        EXPECT_EQ(c.eventName, body.GetEventName());
        EXPECT_EQ(CStringW(L"t1"), body.GetEventTime());
        EXPECT_EQ(c.profileCode, body.GetProfileCode());
    }
}

TEST(KFWProfileEventTest, EachMissingOrBadStepFailsWithItsOwnText)
{
    const struct {
        const wchar_t* body;
        const wchar_t* error;
    } cases[] = {
        {L"<Event><eventName>Reboot</eventName></Event>", L"EVENT Element not found in XML\n %ls"},
        {L"<event><name>Reboot</name></event>", L"EVENTNAME Element not found in XML\n %ls"},
        {L"<event><eventName>reload</eventName><eventTime>t</eventTime></event>",
         L"EVENTNAME Element data empty in XML\n %ls"},
        {L"<event><eventName/><eventTime>t</eventTime></event>", L"EVENTNAME Element data empty in XML\n %ls"},
        {L"<event><eventTime>t</eventTime><eventName>Reboot</eventName></event>",
         L"EVENTTIME Element not found in XML\n %ls"},
        {L"<event><eventName>Reboot</eventName><eventTime></eventTime></event>",
         L"EVENTTIME Element data empty in XML\n %ls"},
        {L"<event><eventName>Reload</eventName><eventTime>t</eventTime></event>",
         L"EVENTCODE Element not found in XML\n %ls"},
        {L"<event><eventName>Reload</eventName><profileCode>1</profileCode><eventTime>t</eventTime></event>",
         L"EVENTCODE Element not found in XML\n %ls"},
        {L"<event><eventName>Reload</eventName><eventTime>t</eventTime><profileCode>6</profileCode></event>",
         L"EVENTCODE Element data empty in XML\n %ls"},
        {L"<event><eventName>Reload</eventName><eventTime>t</eventTime><profileCode>01</profileCode></event>",
         L"EVENTCODE Element data empty in XML\n %ls"},
        {L"<event><eventName>Reload</eventName><eventTime>t</eventTime><eventCode/></event>",
         L"EVENTCODE Element data empty in XML\n %ls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringW(c.body).GetString());
        CKFWProfileEvent body;
        EXPECT_FALSE(body.parseXML(c.body));
        CStringW expected = c.error;
        expected.Replace(L"%ls", c.body);
        EXPECT_EQ(expected, body.GetError());
    }
}

TEST(KFWProfileEventTest, ATextThatIsNotXmlFailsWithTheReadersError)
{
    CKFWProfileEvent body;
    EXPECT_FALSE(body.parseXML(L"<event><eventName>"));
    EXPECT_FALSE(body.GetError().IsEmpty());
    EXPECT_EQ(-1, body.GetEventName());
}

} // namespace
