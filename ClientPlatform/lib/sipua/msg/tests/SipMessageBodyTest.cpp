// Bodies: written into a message, sent as text, read back from the received
// message as CSdp or body items.
#include "SipMessageTesting.h"

#include "testing/LogCapture.h"
#include "sip/sdp/SdpBody.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/sdp/SdpFields.h"
#include "sipua/support/BodyPartList.h"
#include "sipua/support/Buffer.h"
#include "sipua/support/LinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;
using SipMessageTesting::Wire;

const char kMessageRequest[] = "MESSAGE sip:bob@127.0.0.1 SIP/2.0\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK3\n"
                               "From: <sip:alice@127.0.0.1>;tag=9\n"
                               "To: <sip:bob@127.0.0.1>\n"
                               "Call-ID: body-1\n"
                               "CSeq: 1 MESSAGE\n";

// A NOTIFY of the event package with a body whose lines end in "\n" (sent
// as CR LF), under the content type.
std::unique_ptr<CSipMessage> BodyNotify(const std::string& package, const std::string& contentType,
                                        const std::string& body)
{
    const size_t length = body.size() + static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    return Parsed("NOTIFY sip:alice@127.0.0.1 SIP/2.0\nVia: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK4\n"
                  "From: <sip:bob@127.0.0.1>;tag=1\nTo: <sip:alice@127.0.0.1>;tag=2\nCall-ID: body-2\n"
                  "CSeq: 2 NOTIFY\nEvent: " +
                  package + "\nContent-Type: " + contentType + "\nContent-Length: " + std::to_string(length) + "\n\n" +
                  body);
}

// The message as the peer receives it: its wire text parsed again.
std::unique_ptr<CSipMessage> ReceivedCopy(CSipMessage& sent)
{
    std::string text;
    for (char c : Wire(sent)) {
        if (c != '\r')
            text += c;
    }
    return Parsed(text);
}

// Type text and bytes of each body item; the list is freed.
std::vector<std::pair<std::string, std::string>> BodyItems(CLinkedList* list)
{
    std::vector<std::pair<std::string, std::string>> items;
    if (list == nullptr)
        return items;
    for (auto* part = static_cast<CLMBodyPart*>(list->GetFirst()); part != nullptr;
         part = static_cast<CLMBodyPart*>(list->GetNext()))
        items.emplace_back(part->GetContentType().GetText(), std::string(reinterpret_cast<const char*>(part->GetData()),
                                                                         static_cast<size_t>(part->GetLength())));
    FreeBodyParts(list);
    return items;
}

using BodyItemList = std::vector<std::pair<std::string, std::string>>;

class SipMessageBodyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }

    // Sets the content type and adds the bytes as the message's body.
    static void AddBody(CSipMessage& message, const char* type, const std::string& bytes, const char* contentId)
    {
        ASSERT_EQ(message.SetBodyContentType(type, nullptr), 1);
        CBuffer item;
        item.Set(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_TRUE(CSipMessage::HasBodyItem(&item));
        ASSERT_EQ(message.AddSingleBody(&item, contentId), 1);
    }
};

TEST_F(SipMessageBodyTest, SdpOfferReachesThePeersCSdp)
{
    CSdp offer;
    offer.Init("alice", "127.0.0.1", "call", "127.0.0.1");
    std::vector<sLMAudioFormat> formats(1);
    CopyToField(formats[0].szPayloadType, "0");
    CopyToField(formats[0].szEncodingName, "PCMU");
    formats[0].nClockRate = 8000;
    sLMMediaConnection record;
    CopyToField(record.szMediaType, "audio");
    CopyToField(record.szTransport, "RTP/AVP");
    record.nPort = 4000;
    record.nFormatCount = 1;
    record.pAudioFormats = formats.data();
    ASSERT_EQ(offer.AddMedia(&record), 1);

    auto request = Parsed(std::string(kMessageRequest) + "\n");
    EXPECT_EQ(request->IncludesSDP(), 0);
    request->AddSdpMessage(&offer, kSdpModeOffer);
    EXPECT_EQ(Lines(*request, "Content-Type"), std::vector<std::string>{"application/sdp"});

    auto received = ReceivedCopy(*request);
    EXPECT_EQ(received->IncludesSDP(), 1);
    CSdp answer;
    ASSERT_EQ(received->ExtractSDP(&answer, kSdpModeAnswer), 1);
    EXPECT_EQ(answer.GetNegotiationMode(), kSdpModeAnswer);
    EXPECT_STREQ(answer.m_connectionAddress.GetText(), "127.0.0.1");
    ASSERT_EQ(answer.GetMediaCount("audio"), 1);
    EXPECT_EQ(answer.GetMedia(0)->m_port, 4000);
    // SDP is not a body item.
    LogCapture log;
    EXPECT_EQ(received->ExtractBody(), nullptr);
    EXPECT_TRUE(log.Contains("should call ExtractSDP()")) << log.Text();
    EXPECT_EQ(Parsed(std::string(kMessageRequest) + "\n")->ExtractSDP(&answer, kSdpModeAnswer), 0);
}

TEST_F(SipMessageBodyTest, SingleBodiesComeBackAsOneItem)
{
    const struct {
        const char* type;
        const char* contentId;
        const char* contentTypeLine;
        const char* itemType;
    } cases[] = {
        {"application/pidf+xml", nullptr, "application/pidf+xml", "application"},
        // A sub-type outside the stack's table keeps its name.
        {"application/vnd.qelto-test+json", nullptr, "application/vnd.qelto-test+json", "application"},
        {"application/media_control+xml", nullptr, "application/media_control+xml", "application/media_control+xml"},
        {"text/plain", "part1@127.0.0.1", "text/plain", "text"},
    };
    const std::string bytes = "<body>\x01\x02</body>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto request = Parsed(std::string(kMessageRequest) + "\n");
        AddBody(*request, c.type, bytes, c.contentId);
        EXPECT_EQ(Lines(*request, "Content-Type"), std::vector<std::string>{c.contentTypeLine});
        EXPECT_EQ(Lines(*request, "Content-ID"), c.contentId != nullptr
                                                     ? std::vector<std::string>{std::string("<") + c.contentId + ">"}
                                                     : std::vector<std::string>{});
        auto received = ReceivedCopy(*request);
        CStr type;
        ASSERT_TRUE(received->GetBodyContentType(type));
        EXPECT_STREQ(type.GetText(), c.contentTypeLine);
        EXPECT_EQ(BodyItems(received->ExtractBody()), (BodyItemList{{c.itemType, bytes}}));
    }
}

TEST_F(SipMessageBodyTest, MultipartMixedPartsAreItemsUnlessOneNeedsItsOwnHandling)
{
    auto request = Parsed(std::string(kMessageRequest) + "\n");
    AddBody(*request, "text/plain", "hello", nullptr);
    AddBody(*request, "application/pidf+xml", "<presence/>", "p1");
    EXPECT_EQ(BodyItems(ReceivedCopy(*request)->ExtractBody()),
              (BodyItemList{{"text", "hello"}, {"application", "<presence/>"}}));

    CSdp offer;
    offer.Init("alice", "127.0.0.1", "call", "127.0.0.1");
    request->AddSdpMessage(&offer, kSdpModeOffer);
    LogCapture log;
    EXPECT_EQ(ReceivedCopy(*request)->ExtractBody(), nullptr);
    EXPECT_TRUE(log.Contains("ContentTpe requires special handling.")) << log.Text();
    EXPECT_TRUE(log.Contains("Cannot extract body at index 2")) << log.Text();
}

TEST_F(SipMessageBodyTest, EventBodiesAreRewrittenOrCut)
{
    auto summary = BodyNotify("message-summary", "application/simple-message-summary",
                              "Messages-Waiting: yes\nMessage-Account: sip:alice@vm.example.com\nVoice-Message: 2/8\n");
    EXPECT_EQ(BodyItems(summary->ExtractBody()),
              (BodyItemList{{"application", "Messages-Waiting: yes\r\nMessage-Account: sip:alice@vm.example.com"}}));
    auto noAccount = BodyNotify("message-summary", "application/simple-message-summary", "Messages-Waiting: no\n");
    EXPECT_EQ(BodyItems(noAccount->ExtractBody()), (BodyItemList{{"application", "Messages-Waiting: no"}}));

    auto related = BodyNotify("presence", "multipart/related;type=\"application/rlmi+xml\";boundary=\"b0und\"",
                              "--b0und\nContent-Type: application/rlmi+xml\n\n<list/>\n"
                              "--b0und\nContent-Type: application/pidf+xml\n\n<presence/>\n--b0und--\n");
    EXPECT_EQ(BodyItems(related->ExtractBody()),
              (BodyItemList{{"multipart/related", "\r\nContent-Type: application/rlmi+xml\r\n\r\n<list/>\r\n"},
                            {"multipart/related", "\r\nContent-Type: application/pidf+xml\r\n\r\n<presence/>\r\n"}}));
    // A line that begins with the boundary but holds a longer one is content.
    auto longer = BodyNotify("presence", "multipart/related;type=\"application/rlmi+xml\";boundary=b1",
                             "--b1\nContent-Type: application/rlmi+xml\n\n--b10 <list/>\n"
                             "--b1\nContent-Type: application/pidf+xml\n\n<presence/>\n--b1--\n");
    EXPECT_EQ(BodyItems(longer->ExtractBody()),
              (BodyItemList{{"multipart/related", "\r\nContent-Type: application/rlmi+xml\r\n\r\n--b10 <list/>\r\n"},
                            {"multipart/related", "\r\nContent-Type: application/pidf+xml\r\n\r\n<presence/>\r\n"}}));
    auto unbounded = BodyNotify("presence", "multipart/related", "<whole/>\n");
    EXPECT_EQ(BodyItems(unbounded->ExtractBody()), (BodyItemList{{"multipart/related", "<whole/>\r\n"}}));

    int32_t code = -1;
    EXPECT_EQ(BodyNotify("refer", "message/sipfrag", "SIP/2.0 180 Ringing\n")->ExtractSipFragResponseCode(code), 1);
    EXPECT_EQ(code, 180);
    EXPECT_EQ(BodyNotify("refer", "text/plain", "x\n")->ExtractSipFragResponseCode(code), 1);
    EXPECT_EQ(code, 0);
}

// A received request kept by cloning still carries its body: its session
// description, its parts and its type read the same as from the original.
TEST_F(SipMessageBodyTest, AClonedMessageKeepsItsBody)
{
    CSdp offer;
    offer.Init("alice", "127.0.0.1", "call", "127.0.0.1");
    auto withSdp = Parsed(std::string(kMessageRequest) + "\n");
    withSdp->AddSdpMessage(&offer, kSdpModeOffer);
    auto multipart = Parsed(std::string(kMessageRequest) + "\n");
    AddBody(*multipart, "text/plain", "hello", nullptr);
    AddBody(*multipart, "application/pidf+xml", "<presence/>", "p1");
    auto single = Parsed(std::string(kMessageRequest) + "\n");
    AddBody(*single, "application/vnd.qelto-test+json", "{\"a\":1}", nullptr);

    for (CSipMessage* sent : {withSdp.get(), multipart.get(), single.get()}) {
        auto received = ReceivedCopy(*sent);
        CSipMessage kept;
        kept.CloneCSipMessage(*received);
        SCOPED_TRACE(Wire(*received));
        EXPECT_EQ(Wire(kept), Wire(*received));
        CStr keptType, receivedType;
        EXPECT_EQ(kept.GetBodyContentType(keptType), received->GetBodyContentType(receivedType));
        EXPECT_STREQ(keptType.GetText(), receivedType.GetText());
        EXPECT_EQ(kept.IncludesSDP(), received->IncludesSDP());
        if (received->IncludesSDP() == 1) {
            CSdp answer;
            ASSERT_EQ(kept.ExtractSDP(&answer, kSdpModeAnswer), 1);
            EXPECT_STREQ(answer.m_connectionAddress.GetText(), "127.0.0.1");
        } else {
            const BodyItemList items = BodyItems(received->ExtractBody());
            EXPECT_FALSE(items.empty());
            EXPECT_EQ(BodyItems(kept.ExtractBody()), items);
        }
    }

    auto frag = BodyNotify("refer", "message/sipfrag", "SIP/2.0 180 Ringing\n");
    CSipMessage keptFrag;
    keptFrag.CloneCSipMessage(*frag);
    int32_t code = -1;
    EXPECT_EQ(keptFrag.ExtractSipFragResponseCode(code), 1);
    EXPECT_EQ(code, 180);
    auto summary = BodyNotify("message-summary", "application/simple-message-summary", "Messages-Waiting: yes\n");
    CSipMessage keptSummary;
    keptSummary.CloneCSipMessage(*summary);
    EXPECT_EQ(BodyItems(keptSummary.ExtractBody()), (BodyItemList{{"application", "Messages-Waiting: yes"}}));
}

TEST_F(SipMessageBodyTest, RefusalsAndMissingParts)
{
    CBuffer item;
    item.Set("x", 1);
    auto request = Parsed(std::string(kMessageRequest) + "\n");
    EXPECT_EQ(request->AddSingleBody(nullptr, nullptr), 0);
    // Without a Content-Type nothing is added.
    EXPECT_EQ(request->AddSingleBody(&item, nullptr), 1);
    EXPECT_EQ(request->GetSipMessage()->getContent(), nullptr);
    CStr type;
    EXPECT_FALSE(request->GetBodyContentType(type));
    EXPECT_EQ(request->ExtractBody(), nullptr);

    EXPECT_EQ(request->SetBodyContentType(("text/" + std::string(64, 'p')).c_str(), nullptr), 0);
    EXPECT_EQ(request->SetBodyContentType((std::string(64, 't') + "/plain").c_str(), nullptr), 0);
    EXPECT_EQ(request->SetBodyContentType(("text/" + std::string(63, 'p')).c_str(), nullptr), 1);
    EXPECT_EQ(request->AddSingleBody(&item, std::string(126, 'i').c_str()), 0);
    EXPECT_EQ(request->GetSipMessage()->getContent(), nullptr);

    CSipMessage empty;
    int32_t code = -1;
    EXPECT_EQ(empty.SetBodyContentType("text/plain", nullptr), 0);
    EXPECT_EQ(empty.AddSingleBody(&item, nullptr), 0);
    EXPECT_EQ(empty.ExtractSipFragResponseCode(code), 0);
    EXPECT_EQ(empty.ExtractSDP(nullptr, kSdpModeAnswer), 0);
    EXPECT_EQ(empty.ExtractBody(), nullptr);
}

} // namespace
} // namespace ZHSIP
