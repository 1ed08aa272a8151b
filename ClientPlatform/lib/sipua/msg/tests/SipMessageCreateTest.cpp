// Request and response creation, Via, CSeq and tag operations.
#include "SipMessageTesting.h"

#include "sip/txn/TransactionContext.h"
#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;
using SipMessageTesting::StartLine;
using Strings = std::vector<std::string>;

// A request of an established dialog as the line set stores it.
const char kStoredInvite[] = "INVITE sip:bob@192.0.2.2:5062;transport=tcp SIP/2.0\n"
                             "Via: SIP/2.0/TCP 192.0.2.1:5070;branch=z9hG4bK1\n"
                             "Max-Forwards: 70\n"
                             "From: Alice <sip:alice@example.com>;tag=from1\n"
                             "To: Bob <sip:bob@example.com>;tag=to2\n"
                             "Call-ID: call-1@192.0.2.1\n"
                             "CSeq: 1 INVITE\n"
                             "Route: <sip:p1.example.com;lr>\n"
                             "Route: <sip:p2.example.com;lr>\n"
                             "Content-Length: 0\n\n";

// Every created request: Max-Forwards 70 and exactly one Via, first.
void ExpectCreatedRequest(CSipMessage& request, const std::string& via)
{
    EXPECT_EQ(Lines(request, "Max-Forwards"), Strings{"70"});
    EXPECT_EQ(Lines(request, "Via"), Strings{via});
    EXPECT_TRUE(request.IsRequest());
}

TEST(SipMessageCreateTest, NewDialogRequest)
{
    const struct {
        const char* method;
        const char* from;
        int32_t expected;
    } cases[] = {
        {"MESSAGE", "sip:alice@example.com", 1},
        {"message", "sip:alice@example.com", 0},
        {"FETCH", "sip:alice@example.com", 0},
        {"MESSAGE", "   ", 0},
    };
    for (const auto& c : cases) {
        CSipMessage request;
        ASSERT_EQ(request.AllocateSipMessage(), 1);
        EXPECT_EQ(request.CreateRequest(c.method, "sip:bob@example.com", "call-9", c.from, "sip:bob@example.com",
                                        "192.0.2.1", 5070, kTransportTcp, 7, "x=1;y"),
                  c.expected)
            << c.method << " from '" << c.from << "'";
        if (c.expected == 0)
            continue;
        EXPECT_EQ(StartLine(request), "MESSAGE sip:bob@example.com;x=1;y SIP/2.0");
        ExpectCreatedRequest(request, "SIP/2.0/TCP 192.0.2.1:5070");
        EXPECT_EQ(Lines(request, "CSeq"), Strings{"7 MESSAGE"});
        EXPECT_EQ(Lines(request, "Call-ID"), Strings{"call-9"});
        EXPECT_EQ(Lines(request, "From"), Strings{"<sip:alice@example.com>"});
        EXPECT_EQ(Lines(request, "To"), Strings{"<sip:bob@example.com>"});
    }
    // A blank text fails before any message is made.
    CSipMessage blank;
    ASSERT_EQ(blank.AllocateSipMessage(), 1);
    EXPECT_EQ(blank.CreateRequest("BYE", "sip:b@example.com", "c", "   ", "sip:b@example.com", "h", 5060, kTransportUdp,
                                  1, nullptr),
              0);
    EXPECT_EQ(blank.GetSipMessage(), nullptr);
}

TEST(SipMessageCreateTest, InDialogRequestKeepsTheStoredTemplateUnchanged)
{
    auto stored = Parsed(kStoredInvite);
    const std::string storedBefore = SipMessageTesting::Wire(*stored);
    for (int round = 0; round < 2; ++round) {
        CSipMessage bye;
        ASSERT_EQ(bye.CreateRequest(stored.get(), "BYE", "192.0.2.1", 5070, kTransportUdp, 2 + round, "x=1;y"), 1);
        EXPECT_EQ(StartLine(bye), "BYE sip:bob@192.0.2.2:5062;transport=tcp;x=1;y SIP/2.0");
        ExpectCreatedRequest(bye, "SIP/2.0/UDP 192.0.2.1:5070");
        EXPECT_EQ(Lines(bye, "From"), Strings{"\"Alice\" <sip:alice@example.com>;tag=from1"});
        EXPECT_EQ(Lines(bye, "To"), Strings{"\"Bob\" <sip:bob@example.com>;tag=to2"});
        EXPECT_EQ(Lines(bye, "Call-ID"), Strings{"call-1@192.0.2.1"});
        EXPECT_EQ(Lines(bye, "Route"), (Strings{"<sip:p1.example.com;lr>", "<sip:p2.example.com;lr>"}));
    }
    // The extra URI parameters never reach the dialog's stored request.
    EXPECT_EQ(SipMessageTesting::Wire(*stored), storedBefore);

    CSipMessage noTemplate;
    CSipMessage empty;
    EXPECT_EQ(noTemplate.CreateRequest(&empty, "BYE", "h", 5060, kTransportUdp, 1, nullptr), 0);
    EXPECT_EQ(noTemplate.CreateRequest(nullptr, "BYE", "h", 5060, kTransportUdp, 1, nullptr), 0);
}

TEST(SipMessageCreateTest, ReplyDirectionRequestSwapsFromAndToWhenReversed)
{
    auto received = Parsed(kStoredInvite);
    const struct {
        bool reverse;
        const char* from;
        const char* to;
    } cases[] = {
        {true, "\"Bob\" <sip:bob@example.com>;tag=to2", "\"Alice\" <sip:alice@example.com>;tag=from1"},
        {false, "\"Alice\" <sip:alice@example.com>;tag=from1", "\"Bob\" <sip:bob@example.com>;tag=to2"},
    };
    for (const auto& c : cases) {
        CSipMessage notify;
        ASSERT_EQ(notify.CreateRequest(received.get(), "sip:alice@192.0.2.1:5070", "NOTIFY", "192.0.2.2", 5062,
                                       kTransportTls, 5, c.reverse),
                  1);
        EXPECT_EQ(StartLine(notify), "NOTIFY sip:alice@192.0.2.1:5070 SIP/2.0");
        ExpectCreatedRequest(notify, "SIP/2.0/TLS 192.0.2.2:5062");
        EXPECT_EQ(Lines(notify, "From"), Strings{c.from}) << c.reverse;
        EXPECT_EQ(Lines(notify, "To"), Strings{c.to}) << c.reverse;
        EXPECT_EQ(Lines(notify, "CSeq"), Strings{"5 NOTIFY"});
        EXPECT_EQ(Lines(notify, "Call-ID"), Strings{"call-1@192.0.2.1"});
    }
}

TEST(SipMessageCreateTest, ResponseCopiesViasInOrderAndRecordRoutes)
{
    auto request = Parsed("INVITE sip:bob@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP proxy.example.com;branch=z9hG4bK2\n"
                          "Via: SIP/2.0/UDP pc33.example.com;branch=z9hG4bK1\n"
                          "Record-Route: <sip:proxy.example.com;lr>\n"
                          "From: <sip:alice@example.com>;tag=1\n"
                          "To: <sip:bob@example.com>\n"
                          "Call-ID: c1\n"
                          "CSeq: 4 INVITE\n"
                          "Content-Length: 0\n\n");
    auto transaction = std::make_shared<com::qelto::sip::TransactionContext>();
    request->SetTransaction(transaction);
    CSipMessage response;
    ASSERT_EQ(response.CreateResponse(180, "Ringing", request.get()), 1);
    response.SetToTag("to9");
    EXPECT_EQ(StartLine(response), "SIP/2.0 180 Ringing");
    EXPECT_FALSE(response.IsRequest());
    EXPECT_EQ(Lines(response, "Via"), (Strings{"SIP/2.0/UDP proxy.example.com;branch=z9hG4bK2",
                                               "SIP/2.0/UDP pc33.example.com;branch=z9hG4bK1"}));
    EXPECT_EQ(Lines(response, "Record-Route"), Strings{"<sip:proxy.example.com;lr>"});
    EXPECT_EQ(Lines(response, "To"), Strings{"<sip:bob@example.com>;tag=to9"});
    EXPECT_EQ(Lines(response, "CSeq"), Strings{"4 INVITE"});
    EXPECT_EQ(response.GetTransaction(), transaction);

    request->RemoveViaHeader(0);
    request->RemoveViaHeader(0);
    EXPECT_EQ(response.CreateResponse(200, "OK", request.get()), 0);
    EXPECT_EQ(response.CreateResponse(200, "OK", nullptr), 0);
}

TEST(SipMessageCreateTest, ViaCSeqAndTagOperations)
{
    auto message = Parsed("SIP/2.0 200 OK\n"
                          "Via: SIP/2.0/UDP 192.0.2.1:5070;branch=z9hG4bK1\n"
                          "Via: SIP/2.0/TLS proxy.example.com;branch=z9hG4bK2\n"
                          "From: A <sip:alice@example.com>;tag=f1\n"
                          "To: B <sip:bob@example.com>;tag=t1\n"
                          "CSeq: 9 INVITE\n"
                          "Content-Length: 0\n\n");
    // Every Via operation works on the first Via, whatever the index.
    EXPECT_EQ(message->SetViaParam(3, "branch", "z9hG4bKnew"), 1);
    EXPECT_EQ(message->SetViaParam(0, "received", "198.51.100.7"), 1);
    EXPECT_EQ(message->SetViaParam(0, "x-tag", "v"), 1);
    EXPECT_EQ(message->SetViaParam(-1, "branch", "z"), 0);
    EXPECT_EQ(Lines(*message, "Via")[0], "SIP/2.0/UDP 192.0.2.1:5070;branch=z9hG4bKnew;received=198.51.100.7;x-tag=v");
    CStr value;
    message->GetViaParam(0, "x-tag", value);
    EXPECT_STREQ(value.GetText(), "v");
    message->GetViaParam(1, "branch", value);
    EXPECT_STREQ(value.GetText(), "z9hG4bK2");

    CStr host;
    int32_t port = 0;
    int32_t transport = 0;
    message->GetViaSentBy(1, host, port, transport);
    EXPECT_STREQ(host.GetText(), "proxy.example.com");
    EXPECT_EQ(port, 5061);
    EXPECT_EQ(transport, kTransportTls);

    EXPECT_EQ(message->GetCSeqNum(), 9);
    EXPECT_EQ(message->SetCSeqNum(10), 1);
    EXPECT_EQ(Lines(*message, "CSeq"), Strings{"10 INVITE"});
    CSipMessage noHolder;
    EXPECT_EQ(noHolder.GetCSeqNum(), -1);
    EXPECT_EQ(noHolder.SetCSeqNum(1), -1);

    message->ExchangeFromAndTo();
    EXPECT_EQ(Lines(*message, "From"), Strings{"\"B\" <sip:bob@example.com>;tag=t1"});
    EXPECT_EQ(Lines(*message, "To"), Strings{"\"A\" <sip:alice@example.com>;tag=f1"});
    message->ClearToTag();
    CStr tag;
    EXPECT_EQ(message->GetToTag(tag), 0);
    message->SetToTag("   ");
    EXPECT_EQ(message->GetToTag(tag), 0);

    // A response brings the remote tag into the stored request's To.
    auto response = Parsed("SIP/2.0 200 OK\nTo: <sip:x@example.com>;tag=remote\nContent-Length: 0\n\n");
    message->UpdateToHeaderFromMessage(response.get());
    EXPECT_EQ(message->GetToTag(tag), 1);
    EXPECT_STREQ(tag.GetText(), "remote");
}

TEST(SipMessageRouteTest, StrictAndLooseRouteSets)
{
    const struct {
        const char* recordRoutes;
        bool inOrder;
        const char* requestUri;
        Strings routes;
    } cases[] = {
        // Strict: the first Record-Route has no lr.
        {"Record-Route: <sip:p1.example.com>\n", true, "sip:bob@192.0.2.2:5062", {"<sip:p1.example.com>"}},
        {"", true, "sip:bob@192.0.2.2:5062", {}},
        {"Record-Route: <sip:p1.example.com;lr>\nRecord-Route: <sip:p2.example.com;lr>\n",
         true,
         "sip:bob@192.0.2.2:5062",
         {"<sip:p1.example.com;lr>", "<sip:p2.example.com;lr>"}},
        {"Record-Route: <sip:p1.example.com;lr>\nRecord-Route: <sip:p2.example.com;lr>\n",
         false,
         "sip:bob@192.0.2.2:5062",
         {"<sip:p2.example.com;lr>", "<sip:p1.example.com;lr>"}},
    };
    for (const auto& c : cases) {
        auto dialog = Parsed(std::string("SIP/2.0 200 OK\n") + c.recordRoutes +
                             "Contact: <sip:bob@192.0.2.2:5062>\nContent-Length: 0\n\n");
        CSipMessage request;
        ASSERT_EQ(request.CreateRequest("ACK", "sip:placeholder@example.com", "c", "sip:a@example.com",
                                        "sip:b@example.com", "192.0.2.1", 5060, kTransportUdp, 1, nullptr),
                  1);
        request.SetRoutingFromMessage(dialog.get(), c.inOrder);
        EXPECT_EQ(StartLine(request), std::string("ACK ") + c.requestUri + " SIP/2.0") << c.recordRoutes;
        EXPECT_EQ(Lines(request, "Route"), c.routes) << c.recordRoutes << c.inOrder;
    }
}

TEST(SipMessageRouteTest, RouteInfoRecordRouteInfoAndCopiedHeaders)
{
    CSipMessage message;
    ASSERT_EQ(message.AllocateSipMessage(), 1);
    message.SetRouteInfo("sip:proxy.example.com:5080", 5060, kTransportTcp, true, true, 0);
    EXPECT_EQ(Lines(message, "Route"), Strings{"<sip:proxy.example.com;transport=tcp;lr;phase=endpoint>"});
    message.SetRouteInfo("sip:other.example.com", 5070, kTransportUdp, false, false, 0);
    EXPECT_EQ(Lines(message, "Route"), Strings{"<sip:other.example.com:5070;transport=udp>"});
    message.SetRecordRouteInfo(0, "sip:ua.example.com", 0, kTransportNone, true, "192.0.2.9");
    message.SetRecordRouteInfo(-1, "sip:ignored.example.com", 0, kTransportNone, true, nullptr);
    EXPECT_EQ(Lines(message, "Record-Route"), Strings{"<sip:ua.example.com;lr;maddr=192.0.2.9>"});

    auto request = Parsed(kStoredInvite);
    EXPECT_EQ(message.InsertHeaderFromRequest(request.get(), com::qelto::sip::Header::ROUTE), 1);
    EXPECT_EQ(Lines(message, "Route").size(), 3u);
    EXPECT_EQ(message.InsertHeaderFromRequest(request.get(), 0), 0);

    message.SetRequestUri("sip:carol@example.com");
    message.SetRequestUri("   ");
    EXPECT_EQ(message.GetSipMessage()->getRequestURI().getUser(), "carol");
}

TEST(SipMessageBuildTest, HeadersFromAnEncodedString)
{
    CSipMessage message;
    ASSERT_EQ(message.AllocateSipMessage(), 1);
    // The "=" of the second piece is encoded: it is decoded before the split.
    EXPECT_EQ(message.BuildHeadersFromString("Subject=Hi%20there&X-Custom%3Dabc%26def&no-equals&Call-Info=<"
                                             "http://example.com/a>;purpose=info"),
              kSuccessCode);
    EXPECT_EQ(Lines(message, "Subject"), Strings{"Hi there"});
    EXPECT_EQ(Lines(message, "X-Custom"), Strings{"abc&def"});
    EXPECT_EQ(Lines(message, "Call-Info"), Strings{"<http://example.com/a>;purpose=info"});

    // A header whose value its parser refuses ends the call; what was made
    // before stays.
    EXPECT_EQ(message.BuildHeadersFromString("Priority=urgent&CSeq=x y"), kGeneralFailureCode);
    EXPECT_EQ(Lines(message, "Priority"), Strings{"urgent"});
    EXPECT_EQ(message.BuildHeadersFromString(nullptr), kGeneralFailureCode);

    // From an address the same pieces are read, and the address keeps them.
    CSipAddress address;
    address.AddUriHeader("Replaces=abc%3Bto-tag%3D1%3Bfrom-tag%3D2");
    address.AddUriHeader("X-Other=1");
    EXPECT_EQ(message.BuildHeadersFromAddress(&address), kSuccessCode);
    EXPECT_EQ(address.GetUriHeaderCount(), 2);
    EXPECT_EQ(Lines(message, "X-Other"), Strings{"1"});
    EXPECT_EQ(Lines(message, "Replaces"), Strings{"abc;to-tag=1;from-tag=2"});
    EXPECT_EQ(message.BuildHeadersFromAddress(nullptr), kGeneralFailureCode);
}

} // namespace
} // namespace ZHSIP
