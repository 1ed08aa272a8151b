// Documents from outside the process become messages of the class their
// root element names, or are refused with a log line.
#include "testing/LogCapture.h"
#include "message/CallSessionMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MessageDocument.h"

#include <gtest/gtest.h>

// The root name alone picks the class. Child names are then matched in any case, so CLIENTID,
// RequestId and connectionid all reach their fields, and the element that fits no field does not
// fail the read.
TEST(MessageDocument, RootNameGivesTheClassAndChildrenMatchInAnyCase)
{
    const auto request = Msg::CreateMessageFromDocument(Utils::CStringW(
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- from the phone -->\r\n"
        L"<HoldSessionRequest xmlns=\"http://www.qelto.com/endpointAPI\"><CLIENTID>3</CLIENTID>"
        L"<RequestId>4</RequestId><connectionid>5</connectionid><unknown>1</unknown></HoldSessionRequest>"));
    // The cast gives null for a refused document as well as for a message of another class, so one
    // assertion covers both.
    const auto* hold = dynamic_cast<const Msg::CHoldSessionRequest*>(request.get());
    ASSERT_TRUE(hold);
    EXPECT_EQ(3u, hold->clientId);
    EXPECT_EQ(4u, hold->requestId);
    EXPECT_EQ(5, hold->connectionId);

    const auto event = Msg::CreateMessageFromDocument(
        Utils::CStringW(L"<MuteAlertIndicationEvent><MUTE-ALERT>true</MUTE-ALERT></MuteAlertIndicationEvent>"));
    const auto* mute = dynamic_cast<const Msg::CMuteAlertIndicationEvent*>(event.get());
    ASSERT_TRUE(mute);
    EXPECT_TRUE(mute->muteAlert);
}

// A refusal is a null result plus a log line. The root name, unlike the names of children, must
// match in case: "holdsessionrequest" is refused.
TEST(MessageDocument, UnknownNamesAndMalformedDocumentsAreRefused)
{
    struct SCase {
        const wchar_t* document;
        const char* logged;
    };
    // Rows whose text stops after "refused: " are documents that do not parse; the reason that
    // follows is left open.
    const SCase cases[] = {
        {L"<NoSuchRequest><connectionId>5</connectionId></NoSuchRequest>",
         "document refused: \"NoSuchRequest\" names no message"},
        {L"<holdsessionrequest/>", "document refused: \"holdsessionrequest\" names no message"},
        {L"<Undefined/>", "document refused: \"Undefined\" names no message"},
        {L"<HoldSessionRequest><connectionId>5</HoldSessionRequest>", "document refused: "},
        {L"<?xml version=\"1.0\"?><HoldSessionRequest><connectionId>5</connectionId>", "document refused: "},
        {L"", "document refused: no element"},
        {L"just text", "document refused: "},
    };
    for (const SCase& c : cases) {
        // Made anew in each pass, so a line logged for an earlier row cannot satisfy this one.
        LogCapture log;
        SCOPED_TRACE(c.document);
        EXPECT_FALSE(Msg::CreateMessageFromDocument(Utils::CStringW(c.document)));
        EXPECT_TRUE(log.Contains(std::string("CreateMessageFromDocument: ") + c.logged)) << log.Text();
    }
}
