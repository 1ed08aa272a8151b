/*
 * Covers the free-text, network and platform headers. The table checks what is accepted and how it
 * is rewritten; the second test checks members, several headers made from one value, and the lines
 * written for headers that are empty or only partly set.
 */
#include "HeaderTestKit.h"
#include "sip/msg/NetworkHeaders.h"
#include "sip/msg/PlatformHeaders.h"
#include "sip/msg/TextHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// The rows fix small differences between the headers. Subject trims its ends and folds inner runs
// of spaces, and may be empty, while Organization and Priority may not. P-Charging-Vector fails
// without icid-value and writes that value in quotes even when it came without. User-to-User
// lowers "HEX" to "hex" but drops the encoding "text". Privacy has a fixed order, so "id;header"
// is written "header;id".
TEST(OtherHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        int result;
        // Null means there is nothing to compare. An empty string is a real expectation: the value
        // parses, but Build writes nothing for it.
        const char* out;
    } cases[] = {
        {Header::SUBJECT, "   Lunch  plans ", 1, "Subject: Lunch plans\r\n"},
        {Header::SUBJECT, "", 1, "Subject: \r\n"},
        {Header::ORGANIZATION, "", 0, nullptr},
        {Header::SERVER, "Srv/1.0", 1, "Server: Srv/1.0\r\n"},
        {Header::USER_AGENT, "Agent/2 (x)", 1, "User-Agent: Agent/2 (x)\r\n"},
        {Header::IN_REPLY_TO, "a@h, b@h", 1, "In-Reply-To: a@h\r\nIn-Reply-To: b@h\r\n"},
        {Header::PRIORITY, "EMERGENCY", 1, "Priority: emergency\r\n"},
        {Header::PRIORITY, "", 0, nullptr},
        {Header::PRIVACY, "id;header", 1, "Privacy: header;id\r\n"},
        {Header::PRIVACY, "none", 1, "Privacy: none\r\n"},
        {Header::P_CHARGING_VECTOR, "icid-value=abc;orig-ioi=x;y=1", 1,
         "P-Charging-Vector: icid-value=\"abc\";orig-ioi=x;y=1\r\n"},
        {Header::P_CHARGING_VECTOR, "orig-ioi=x", 0, nullptr},
        {Header::P_ACCESS_NETWORK_INFO, "3GPP-UTRAN-TDD; utran-cell-id-3gpp=1", 1,
         "p-access-network-info: 3GPP-UTRAN-TDD; utran-cell-id-3gpp=1\r\n"},
        {Header::P_ASSOCIATED_URI, "<sip:a@h>", 1, "p-associated-uri: <sip:a@h>\r\n"},
        {Header::RESOURCE_PRIORITY, "wps.3, ets.2", 1, "Resource-Priority: wps.3\r\nResource-Priority: ets.2\r\n"},
        {Header::USER_TO_USER, "0123;encoding=HEX;x", 1, "User-to-User: 0123;encoding=hex;x\r\n"},
        {Header::USER_TO_USER, "0123;encoding=text", 1, "User-to-User: 0123\r\n"},
        {Header::P_LOCATION, "Desk;origlocname=\"Site A\";termlocname=B", 1,
         "P-Location: Desk;origlocname=\"Site A\";termlocname=\"B\"\r\n"},
        {Header::AP_LOC, " Prod 1", 1, "AP-Loc: Prod 1\r\n"},
        // The platform's feature and request-id headers are read only.
        {Header::QELTO_TRAMEL_REQUEST_ID, "snap", 1, ""},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, c.result) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(one.out(), c.out) << c.in;
        }
    }
}

TEST(OtherHeadersTest, Members) {
    LogCapture log;
    OneHeader feature(Header::QELTO_TRAMEL_FEATURE,
                      "namespace=ns;featureid=7;caption=Call Me;invokeuri=http://h/x?a=b;bogus=1;screenpop=True, "
                      "featureid=8;autoinvoke=false");
    // The unknown parameter bogus is logged and skipped; it does not fail the parse, and screenpop
    // after it is still read.
    EXPECT_EQ(feature.result, 1);
    const auto& first = feature.as<QeltoTramelFeatureHeader>();
    EXPECT_STREQ(string8(first.mNamespace), "ns");
    EXPECT_STREQ(string8(first.mCaption), "Call Me");
    EXPECT_STREQ(string8(first.mInvokeURI), "http://h/x?a=b");
    // The word is matched without regard to case: "True" gives 1, and "false" in the second item
    // gives 0.
    EXPECT_EQ(first.mScreenPop, 1);
    EXPECT_TRUE(log.has("QeltoTramelFeatureHeader::Parse", "parameter cannot be identified", LOG_LEVEL_ERROR));
    // Stops the test here if the second item was not made, since index 1 is dereferenced below.
    ASSERT_EQ(feature.request->getHeaderCount(Header::QELTO_TRAMEL_FEATURE), 2);
    const auto* second =
        static_cast<const QeltoTramelFeatureHeader*>(feature.request->getHeader(Header::QELTO_TRAMEL_FEATURE, 1));
    EXPECT_STREQ(string8(second->mFeatureId), "8");
    EXPECT_EQ(second->mAutoInvoke, 0);

    OneHeader location(Header::P_LOCATION, "Desk;origlocname=\"Site A\"");
    // The member holds the text without its quotes; they are put back on writing.
    EXPECT_STREQ(location.as<PLocationHeader>().getOrigLocName(), "Site A");

    OneHeader priority(Header::RESOURCE_PRIORITY, "wps.3");
    EXPECT_STREQ(priority.as<ResourcePriorityHeader>().getNamespace_Priority(), "wps.3");
    // This is a second header in the same request. The dot between namespace and priority is
    // written even while both are empty, hence the lone "." below.
    ResourcePriorityHeader* resource = priority.request->createResourcePriorityHeader();
    EXPECT_EQ(lineOf(*resource), "Resource-Priority: .\r\n");
    resource->setNamespace("ets");
    resource->setPriority("1");
    EXPECT_EQ(lineOf(*resource), "Resource-Priority: ets.1\r\n");

    Request request(Method::INVITE, "sip:h");
    QeltoTramelResponseIdHeader* response = request->createQeltoTramelResponseIdHeader();
    // Empty fields keep their separators, so a reader can still tell them apart by position: with
    // only the station id set, the value is ";st;".
    response->setStationId("st");
    EXPECT_EQ(lineOf(*response), "QeltoTramel-ResponseID: ;st;\r\n");
    OneHeader privacy(Header::PRIVACY, "id;header");
    EXPECT_EQ(privacy.as<PrivacyHeader>().getPrivacy().getBits(), Privacy::ID | Privacy::HEADER);
}

}  // namespace
}}}  // namespace com::qelto::sip
