/*
 * Runs header values that carry URIs, contact preferences and dispositions through parsing and
 * writing. OneHeader makes the header in a fresh INVITE and parses the value; its out() then
 * writes every header of that type in the request, so a value with two items shows up as two
 * lines. The second test looks at the parsed members and at a header filled by setter.
 */
#include "HeaderTestKit.h"
#include "sip/msg/CallerPrefsHeaders.h"
#include "sip/msg/InfoHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// The written form is normalised, not copied. In Accept-Contact "requirement" becomes
// "require=true", and in Reject-Contact "explicit=1" becomes "explicit". Request-Disposition has a
// fixed order and drops what it does not know, so "no-fork,bogus,proxy," is written
// "proxy,no-fork". One bad item fails the whole value, as with the Call-Info whose second URI
// lacks angle brackets.
TEST(InfoHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        int result;
        const char* out;
    } cases[] = {
        {Header::CALL_INFO, "<http://h/i.png>;purpose=icon, <http://h/c>;purpose=other-thing",
         1, "Call-Info: <http://h/i.png>;purpose=icon\r\nCall-Info: <http://h/c>;purpose=other-thing\r\n"},
        {Header::CALL_INFO, "<http://h/a>, http://h/b", 0, nullptr},
        {Header::ALERT_INFO, "<http://h/ring>;qelto-zq-alert-type=priority;x=1",
         1, "Alert-Info: <http://h/ring>;qelto-zq-alert-type=priority;x=1\r\n"},
        {Header::ERROR_INFO, "sip:e@h;x=1", 1, "Error-Info: sip:e@h;x=1\r\n"},
        // Servers write the URI in angle brackets: it is read, and written bare.
        {Header::ERROR_INFO, "<sip:e@h>;x=1, <sip:f@h>", 1, "Error-Info: sip:e@h;x=1\r\nError-Info: sip:f@h\r\n"},
        {Header::ACCEPT_CONTACT, "*;+qelto-zq-line=3;qelto-zq-term-reaction=redirect;requirement;x",
         1, "Accept-Contact: *;+qelto-zq-line=3;qelto-zq-term-reaction=redirect;require=true;x\r\n"},
        {Header::REJECT_CONTACT, "*;require;explicit=1", 1, "Reject-Contact: *;require;explicit\r\n"},
        {Header::ACCEPT_CONTACT, "<sip:a@h>", 0, nullptr},
        {Header::REQUEST_DISPOSITION, "PROXY, no-fork", 1, "Request-Disposition: proxy,no-fork\r\n"},
        {Header::REQUEST_DISPOSITION, "no-fork,bogus,proxy,", 1, "Request-Disposition: proxy,no-fork\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, c.result) << c.in;
        // Rows that expect a failed parse have no text to compare.
        if (c.out != nullptr) {
            EXPECT_EQ(one.out(), c.out) << c.in;
        }
    }
}

TEST(InfoHeadersTest, Members) {
    LogCapture log;
    OneHeader info(Header::CALL_INFO, "<http://h/c>;purpose=other-thing");
    // An unlisted purpose maps to OTHER, yet its own text survives and is written back, as the
    // table above shows for other-thing.
    EXPECT_EQ(info.as<CallInfoHeader>().getPurpose(), Purpose::OTHER);
    OneHeader disposition(Header::REQUEST_DISPOSITION, "PROXY,no-fork");
    EXPECT_EQ(disposition.as<RequestDispositionHeader>().getDirective(),
              RequestDispositionHeader::PROXY | RequestDispositionHeader::NO_FORK);

    Request request(Method::INVITE, "sip:h");
    AlertInfoHeader* alert = request->createAlertInfoHeader();
    // The URI is given with its angle brackets, and they must not be doubled when the line is
    // written.
    alert->setURI("<file://ring.wav>");
    EXPECT_EQ(lineOf(*alert), "Alert-Info: <file://ring.wav>\r\n");
}

}  // namespace
}}}  // namespace com::qelto::sip
