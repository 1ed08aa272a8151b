// Header accessors of the line set: caller preferences and content types,
// Refer-To forms, subscription state, and the History-Info reduction.
#include "SipMessageTesting.h"

#include "sipua/support/LinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;
using HeaderLines = std::vector<std::string>;

// A request with the given extra header lines.
std::unique_ptr<CSipMessage> RequestWith(const std::string& headers)
{
    return Parsed("NOTIFY sip:bob@example.com SIP/2.0\n"
                  "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                  "From: <sip:alice@example.com>;tag=1\n"
                  "To: <sip:bob@example.com>;tag=2\n"
                  "Call-ID: h-1\nCSeq: 1 NOTIFY\n" +
                  headers + "Content-Length: 0\n\n");
}

TEST(SipMessageHeadersTest, AcceptContactAndAcceptTexts)
{
    const struct {
        const char* header;
        const char* expected;
    } cases[] = {
        {"Accept-Contact: *;+qelto-zq-line=3;explicit;require\n", "+qelto-zq-line=3;explicit=1;require=1"},
        {"Accept-Contact: *;qelto-zq-term-reaction=redirect\n", "qelto-zq-term-reaction=redirect"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CStr text;
        RequestWith(c.header)->GetAcceptContactData(text);
        EXPECT_STREQ(text.GetText(), c.expected) << c.header;
    }

    // Accept headers are listed from the last to the first.
    auto message = RequestWith("Accept: application/pidf+xml\nAccept: multipart/related\n");
    CStr text("lineSetName=a");
    EXPECT_EQ(message->GetAcceptData(text), 1);
    EXPECT_STREQ(text.GetText(), "lineSetName=a&accept=multipart/related,application/pidf+xml");

    // Only content-type entries of the list make the Accept header.
    sAcceptEntry entries[] = {{2, 11}, {1, 6}, {2, 99}, {2, 20}};
    CLinkedList list;
    for (sAcceptEntry& entry : entries)
        list.Insert(&entry, -1);
    EXPECT_EQ(message->AddAcceptHeader(&list), 1);
    EXPECT_EQ(Lines(*message, "Accept").back(), "application/pidf+xml, multipart/related");
}

TEST(SipMessageHeadersTest, SubscriptionStateByStateText)
{
    const struct {
        const char* state;
        int32_t expires;
        const char* reason;
        const char* line;
        int32_t code;
        const char* expiresValue;
    } cases[] = {
        {"terminated", 3600, "timeout", "terminated;reason=timeout", 3, "0"},
        {"active", 3600, "timeout", "active;expires=3600", 1, "3600"},
        {"pending", -5, nullptr, "pending", 2, "0"},
        // Any other text is sent as terminated, keeping the expiry.
        {"paused", 30, "x", "terminated;expires=30", 3, "30"},
    };
    for (const auto& c : cases) {
        auto message = RequestWith("");
        ASSERT_EQ(message->SetSubscriptionStateHdr(c.state, c.expires, c.reason), 1);
        EXPECT_EQ(Lines(*message, "Subscription-State"), HeaderLines{c.line}) << c.state;
        EXPECT_EQ(message->GetSubscriptionState(), c.code) << c.state;
        CStr value;
        EXPECT_EQ(message->GetSubscriptionStateParamValue("expires", value), 1);
        EXPECT_STREQ(value.GetText(), c.expiresValue) << c.state;
    }
    CStr value;
    EXPECT_EQ(RequestWith("")->SetSubscriptionStateHdr(" ", 1, nullptr), 0);
    EXPECT_EQ(RequestWith("Subscription-State: active\n")->GetSubscriptionStateParamValue("Expires", value), 0);
}

TEST(SipMessageHeadersTest, AllowEventsNamesTheConferencePackage)
{
    CStr text;
    EXPECT_TRUE(RequestWith("Allow-Events: dialog, conference\n")->GetAllowEventsData(text));
    EXPECT_STREQ(text.GetText(), "conference");
    CStr other;
    EXPECT_FALSE(RequestWith("Allow-Events: dialog\n")->GetAllowEventsData(other));
    EXPECT_FALSE(RequestWith("")->GetAllowEventsData(other));
    EXPECT_STREQ(other.GetText(), "");
}

TEST(SipMessageHeadersTest, ReferToUrnReadings)
{
    auto action = RequestWith("Refer-To: <urn:qelto-action:presence:initiate-sub;actionid=7;psaddress=ps1>\n");
    CStr category, request, actionId, psAddress, spare;
    EXPECT_EQ(action->GetReferToActionInfo(URL_REFER_TO, category, request, actionId, psAddress), 1);
    EXPECT_EQ(std::string(category.GetText()) + "|" + request.GetText() + "|" + actionId.GetText() + "|" +
                  psAddress.GetText(),
              "presence|initiate-sub|7|ps1");
    int32_t type = -1;
    EXPECT_EQ(action->GetReferToUrnType(URL_REFER_TO, spare, type), 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(action->GetReferToUrnType(URL_TO, spare, type), 0);

    auto feature = RequestWith(
        "Refer-To: <urn:feature:initiatetransfer;target=sip:carol@example.com;qz-correlation-id=c9?dialog=d1>\n");
    CStr name, target, value, correlation;
    EXPECT_EQ(feature->GetReferToFeatureInfo(URL_REFER_TO, spare, name, target, value, correlation), 1);
    EXPECT_EQ(std::string(name.GetText()) + "|" + target.GetText() + "|" + value.GetText() + "|" +
                  correlation.GetText(),
              "initiatetransfer|carol@example.com|d1|c9");
    EXPECT_EQ(feature->GetReferToUrnType(URL_REFER_TO, spare, type), 1);
    EXPECT_EQ(type, 1);

    // A Refer-To with a Replaces header string, escaped by the caller.
    auto refer = RequestWith("");
    EXPECT_EQ(refer->SetReferToReplacesInfo("sip:carol@example.com", "c1%3Bto-tag%3Dt%3Bfrom-tag%3Df"), 1);
    EXPECT_EQ(Lines(*refer, "Refer-To"),
              HeaderLines{"<sip:carol@example.com?Replaces=c1%3Bto-tag%3Dt%3Bfrom-tag%3Df>"});
}

TEST(SipMessageHeadersTest, ApplicationPlatformIds)
{
    auto message = RequestWith("QeltoTramel-RequestID: crm\nQeltoTramel-RequestID: notes\n");
    CStr names;
    EXPECT_TRUE(message->GetQeltoTramelRequestId(names));
    EXPECT_STREQ(names.GetText(), "notes,crm");
    EXPECT_TRUE(message->SetQeltoTramelResponseIdInfo("crm,,notes", "st1", "ag7"));
    EXPECT_EQ(Lines(*message, "QeltoTramel-ResponseID"), (HeaderLines{"crm;st1;ag7", "notes;st1;ag7"}));
    CStr none;
    EXPECT_FALSE(RequestWith("")->GetQeltoTramelRequestId(none));
}

TEST(SipMessageHeadersTest, DateFieldsAsFarAsTheTextGoes)
{
    const struct {
        const char* date;
        int values[6];
    } cases[] = {
        {"Sat, 13 Nov 2010 23:29:07 GMT", {13, 11, 2010, 23, 29, 7}},
        {"Sat, 13 Smarch 2010", {13, 255, 2010, 255, 255, 255}},
        {"Sat", {255, 255, -1, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        uint8_t day = 0, month = 0, hour = 0, minute = 0, second = 0;
        int16_t year = 0;
        EXPECT_EQ(RequestWith(std::string("Date: ") + c.date + "\n")
                      ->GetInfoFromDateHeader(day, month, year, hour, minute, second),
                  1);
        EXPECT_EQ((std::vector<int>{day, month, year, hour, minute, second}), std::vector<int>(c.values, c.values + 6))
            << c.date;
    }
}

TEST(SipMessageHeadersTest, HistoryInfoReduction)
{
    const struct {
        const char* headers;
        bool result;
        const char* text;
    } cases[] = {
        {"", false, ""},
        // Forwarded twice: the first forwarding visited (the last header) is
        // printed, the earliest in header order is the first party.
        {"History-Info: <sip:bob@example.com?Reason=Redirection%3Bcause%3DCFB>;index=1\n"
         "History-Info: \"Carol\" <sip:carol@example.com?Reason=Redirection%3Bcause%3DCFNR>;index=1.1\n"
         "History-Info: <sip:dave@example.com>;index=1.1.1\n",
         true, "\"Carol\" <sip:carol@example.com?Reason=Redirection%3Bcause%3DCFNR><first_cfwd_party=bob@example.com>"},
        // The directory number the call came through, marked as redirected.
        {"History-Info: <sip:vdn@cs.example.com?Reason=qelto-cc-reason%3Bqelto-zq-reason%3Dkxz-directory-number>"
         ";index=1\n"
         "History-Info: <sip:agent@cs.example.com?Reason=qelto-cc-reason%3Bqelto-zq-reason%3Dredirection-on-no-answer>"
         ";index=1.1\n",
         true, "<sip:vdn@cs.example.com?Reason=qelto-cc-reason%3Bqelto-zq-reason%3Dkxz-directory-number>;cc-redirect"},
        {"History-Info: <sip:bob@example.com?Reason=SIP%3Bcause%3D302>;index=1\n", false, ""},
    };
    for (const auto& c : cases) {
        CStr text;
        EXPECT_EQ(RequestWith(c.headers)->GetHistoryInfo(text), c.result) << c.headers;
        EXPECT_STREQ(text.GetText(), c.text) << c.headers;
    }
}

} // namespace
} // namespace ZHSIP
