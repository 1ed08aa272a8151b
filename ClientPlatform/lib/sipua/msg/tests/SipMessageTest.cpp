// The wrapper's registry and life cycle, start line, checks of received
// requests and header removal.
#include "SipMessageTesting.h"

#include "sip/msg/CoreHeaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;

const char kInvite[] = "INVITE sip:bob@example.com SIP/2.0\n"
                       "Via: SIP/2.0/UDP pc33.example.com;branch=z9hG4bK1\n"
                       "Via: SIP/2.0/TCP proxy.example.com;branch=z9hG4bK2\n"
                       "Max-Forwards: 70\n"
                       "From: Alice <sip:alice@example.com>;tag=1928\n"
                       "To: Bob <sip:bob@example.com>\n"
                       "Call-ID: a84b4c76e66710\n"
                       "CSeq: 314159 INVITE\n"
                       "Contact: <sip:alice@pc33.example.com>\n"
                       "Route: <sip:p1.example.com;lr>\n"
                       "Route: <sip:p2.example.com;lr>\n"
                       "Record-Route: <sip:p3.example.com;lr>\n"
                       "Content-Length: 0\n\n";

TEST(SipMessageRegistryTest, ASecondDeleteOfTheSameWrapperDoesNothing)
{
    CSipMessage* message = CSipMessage::NewSipMessage();
    ASSERT_EQ(message->AllocateSipMessage(), 1);
    CSipMessage* again = message;
    CSipMessage::DeleteSipMessage(message);
    EXPECT_EQ(message, nullptr);
    // Already deleted: not registered any more, so neither freed again nor
    // cleared (the address sanitizer would report a second free).
    CSipMessage::DeleteSipMessage(again);
    EXPECT_NE(again, nullptr);

    CSipMessage local;
    CSipMessage* unregistered = &local;
    CSipMessage::DeleteSipMessage(unregistered);
    EXPECT_EQ(unregistered, &local);
}

TEST(SipMessageRegistryTest, WrappersAreMadeAndDeletedOnSeveralThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                CSipMessage* message = CSipMessage::NewSipMessage();
                CSipMessage::DeleteSipMessage(message);
                EXPECT_EQ(message, nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST(SipMessageLifeTest, TheHeldMessageIsCountedAndCloneCopiesTheTransportInfo)
{
    const int32_t before = com::qelto::sip::_Message::getObjectCount();
    {
        auto original = Parsed(kInvite);
        sSipTransportInfo info = {"", 5062, kTransportTcp, &info};
        // An address text that fills the field without a terminator is cut.
        std::memset(info.mRemoteAddress, 'h', sizeof(info.mRemoteAddress));
        original->SetTransportInfo(&info);
        EXPECT_EQ(std::string(original->GetRemoteAddress()), std::string(kRemoteAddressSize - 1, 'h'));

        CSipMessage copy;
        copy.CloneCSipMessage(*original);
        ASSERT_NE(copy.GetSipMessage(), nullptr);
        EXPECT_NE(copy.GetSipMessage(), original->GetSipMessage());
        EXPECT_EQ(SipMessageTesting::Wire(copy), SipMessageTesting::Wire(*original));
        EXPECT_STREQ(copy.GetRemoteAddress(), original->GetRemoteAddress());
        EXPECT_EQ(copy.GetRemotePort(), 5062);
        EXPECT_EQ(copy.GetTransport(), kTransportTcp);
        EXPECT_EQ(copy.GetConnection(), &info);

        CSipMessage shared;
        shared.SetSipMessage(com::qelto::sip::Message(original->GetSipMessage()));
        EXPECT_EQ(shared.GetSipMessage(), original->GetSipMessage());
        shared.SetTransportInfo(nullptr);
        EXPECT_STREQ(shared.GetRemoteAddress(), "");
        EXPECT_EQ(shared.GetConnection(), nullptr);
    }
    EXPECT_EQ(com::qelto::sip::_Message::getObjectCount(), before);
}

TEST(SipMessageStartLineTest, RequestAndResponseReadings)
{
    auto request = Parsed(kInvite);
    EXPECT_TRUE(request->IsRequest());
    EXPECT_FALSE(request->IsResponse());
    EXPECT_STREQ(request->GetMethodName(), "INVITE");
    EXPECT_STREQ(request->GetCSeqMethodName(), "INVITE");
    EXPECT_TRUE(request->CheckSipVersion());

    auto response = Parsed("SIP/2.0 180 Ringing\nCSeq: 2 BYE\nContent-Length: 0\n\n");
    EXPECT_TRUE(response->IsResponse());
    EXPECT_STREQ(response->GetCSeqMethodName(), "BYE");
    int32_t code = 0;
    EXPECT_EQ(response->GetStatusCode(code), 1);
    EXPECT_EQ(code, 180);
    CStr line;
    EXPECT_TRUE(response->GetResponseStatusLine(line));
    EXPECT_STREQ(line.GetText(), "SIP/2.0 180 Ringing");

    // A response built here has no version yet.
    CSipMessage built;
    ASSERT_EQ(built.AllocateSipMessage(), 1);
    built.GetSipMessage()->setStatusCode(486, "Busy Here");
    EXPECT_TRUE(built.GetResponseStatusLine(line));
    EXPECT_STREQ(line.GetText(), "SIP/2.0 486 Busy Here");
    EXPECT_STREQ(built.GetCSeqMethodName(), "UNKNOWN");

    CSipMessage empty;
    EXPECT_FALSE(empty.GetResponseStatusLine(line));
    EXPECT_STREQ(line.GetText(), "");
    EXPECT_FALSE(empty.IsRequest());
    EXPECT_EQ(empty.GetStatusCode(code), 0);
}

TEST(SipMessageCheckTest, ContentLengthBelowTheSignedLimitPasses)
{
    const struct {
        int32_t length;
        int32_t expected;
    } cases[] = {{0, 1}, {2147483646, 1}, {2147483647, 0}, {-1, 0}};
    for (const auto& c : cases) {
        CSipMessage message;
        ASSERT_EQ(message.AllocateSipMessage(), 1);
        EXPECT_EQ(message.CheckContentLengthHeader(), 0) << "no header";
        message.GetSipMessage()->createContentLengthHeader()->setContentLength(c.length);
        EXPECT_EQ(message.CheckContentLengthHeader(), c.expected) << c.length;
    }
}

TEST(SipMessageCheckTest, ReceivedRequestChecks)
{
    const struct {
        const char* via;
        const char* maxForwards;
        int32_t sentBy;
        int32_t protocol;
        int32_t forwards;
    } cases[] = {
        {"SIP/2.0/UDP pc33.example.com:5060;branch=z9hG4bK1", "70", 1, 1, 1},
        {"SIP/2.0/TLS 192.0.2.4;branch=z9hG4bK1", "1", 1, 1, 1},
        {"SIP/2.0/TCP pc-33.example.com;branch=z9hG4bK1", "0", 0, 1, 0},
        {"SIP/2.0/SCTP pc33.example.com;branch=z9hG4bK1", nullptr, 1, 0, 0},
        {nullptr, "70", 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::string text = "OPTIONS sip:bob@example.com SIP/2.0\n";
        if (c.via != nullptr)
            text += std::string("Via: ") + c.via + "\n";
        if (c.maxForwards != nullptr)
            text += std::string("Max-Forwards: ") + c.maxForwards + "\n";
        text += "From: <sip:a@example.com>;tag=1\nTo: <tel:+15551234>\nCall-ID: x\nCSeq: 1 OPTIONS\n"
                "Content-Length: 0\n\n";
        auto message = Parsed(text);
        const std::string label = c.via == nullptr ? "no Via" : c.via;
        EXPECT_EQ(message->CheckSentByHeaderField(), c.sentBy) << label;
        EXPECT_EQ(message->ViaHeaderProtocolCheck(), c.protocol) << label;
        EXPECT_EQ(message->CheckMaxForwardValue(), c.forwards) << label;
        EXPECT_EQ(message->CheckUriSchemaInHeader(URL_FROM), 1);
        // A tel URI in To without a SIP URI in it.
        EXPECT_EQ(message->CheckUriSchemaInHeader(URL_TO), 0);
        EXPECT_EQ(message->CheckUriSchemaInHeader(URL_CONTACT), 0);
    }
}

TEST(SipMessageRemoveTest, IndexedRemovalStaysInsideTheList)
{
    auto message = Parsed(kInvite);
    message->RemoveRouteHeader(-1);
    message->RemoveRouteHeader(2);
    EXPECT_EQ(Lines(*message, "Route").size(), 2u);
    message->RemoveRouteHeader(0);
    EXPECT_EQ(Lines(*message, "Route"), std::vector<std::string>{"<sip:p2.example.com;lr>"});
    message->RemoveViaHeader(1);
    EXPECT_EQ(Lines(*message, "Via").size(), 1u);
    message->RemoveRecordRouteHeaders();
    message->RemoveContactHeaders();
    message->RemoveRouteHeaders();
    EXPECT_TRUE(Lines(*message, "Record-Route").empty());
    EXPECT_TRUE(Lines(*message, "Contact").empty());
    EXPECT_TRUE(Lines(*message, "Route").empty());

    CSipMessage empty;
    empty.RemoveRouteHeader(0);
    empty.RemoveContactHeaders();
}

} // namespace
} // namespace ZHSIP
