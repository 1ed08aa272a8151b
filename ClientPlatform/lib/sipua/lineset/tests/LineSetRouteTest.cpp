// The network side's entry into a line set: the line a received response
// belongs to, and the remote target a line learns from a Contact or a
// Record-Route, through a recording transport's name resolution.
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

struct SRouteLine {
    int32_t id;
    int32_t state;
    const char* callId;
    const char* localTag;
    const char* remoteTag;
    const char* remoteContact;
    bool pendingRequest;
};

struct STargetRow {
    const char* name;
    std::vector<SRouteLine> lines; // in list order
    const char* callId;
    const char* fromTag;
    const char* toTag;
    int32_t code;
    const char* remoteUser;
    int32_t expected;
};

TEST(LineSetResponseTargetTest, ResponsesFindTheirLine)
{
    constexpr int32_t kOutbound = LINESTATE_OUTBOUNDNEGOTIATION;
    constexpr int32_t kProvisional = LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD;
    constexpr int32_t kConnected = LINESTATE_CONNECTED;
    std::vector<SRouteLine> six;
    for (int32_t id = 21; id <= 26; ++id)
        six.push_back({id, kConnected, "c1", "L", "", id == 26 ? "sip:bob@example.net" : "", false});
    const STargetRow rows[] = {
        {"183 of another early dialog reaches the line",
         {{7, kOutbound, "c1", "L", "B", "", false}},
         "c1",
         "L",
         "C",
         183,
         "",
         7},
        {"200 in state 32 with an unknown To tag",
         {{7, kProvisional, "c1", "L", "B", "", false}},
         "c1",
         "L",
         "X",
         200,
         "",
         7},
        {"... but not while a request of the dialog is pending",
         {{7, kProvisional, "c1", "L", "B", "", true}},
         "c1",
         "L",
         "X",
         200,
         "",
         -1},
        {"another Call-ID", {{7, kConnected, "c1", "L", "B", "", false}}, "c2", "L", "B", 200, "", -1},
        {"empty Call-ID", {{7, kConnected, "c1", "L", "B", "", false}}, "", "L", "B", 200, "", 0},
        {"no From tag: the remote tag matches a line without local tag",
         {{7, kConnected, "c1", "", "B", "", false}},
         "c1",
         "",
         "B",
         200,
         "",
         7},
        {"no From tag: a line with a local tag is not taken",
         {{7, kConnected, "c1", "L", "B", "", false}},
         "c1",
         "",
         "B",
         200,
         "",
         -1},
        {"several: the one whose remote tag is the To tag",
         {{8, kConnected, "c1", "L", "", "", false}, {9, kConnected, "c1", "L", "T", "", false}},
         "c1",
         "L",
         "T",
         200,
         "",
         9},
        {"several: the one whose remote contact is the remote user",
         {{8, kConnected, "c1", "L", "", "sip:carol@example.net", false},
          {9, kConnected, "c1", "L", "", "sip:bob@example.net", false}},
         "c1",
         "L",
         "Z",
         200,
         "sip:bob@example.net",
         9},
        {"several without a tie-break",
         {{8, kConnected, "c1", "L", "", "", false}, {9, kConnected, "c1", "L", "", "", false}},
         "c1",
         "L",
         "Z",
         200,
         "sip:bob@example.net",
         0},
        {"a sixth match is passed over", six, "c1", "L", "Z", 200, "sip:bob@example.net", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLineSet lineSet(1);
        for (const auto& given : row.lines) {
            SessionCtxt* line = AddTestLine(lineSet, given.id, given.state);
            line->mCallID.Assign(given.callId);
            line->mLocalTag.Assign(given.localTag);
            line->mRemoteTag.Assign(given.remoteTag);
            line->mRemoteContact.Assign(given.remoteContact);
            if (given.pendingRequest)
                line->mPendingRequest = CSipMessage::NewSipMessage();
        }
        EXPECT_EQ(
            lineSet.IdentifyResponseTarget(row.callId, row.fromTag, row.toTag, "INVITE", row.code, row.remoteUser),
            row.expected);
    }
}

// A line set whose transport resolves the test's names.
class LineSetRemoteTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"peer.example.net", "rr1.example.net", "rr2.example.net", "rr3.example.net", "relay.example.net"})
            mServer->names[name] = {std::string("192.0.2.") + std::to_string(mServer->names.size() + 1), 0};
        mLineSet.Initialize("192.0.2.10", "sip:agent@example.com", kTransportUdp, "TestAgent/1.0", 3000, mServer, 5070,
                            0, 0);
        mLine = AddTestLine(mLineSet, 5);
        mLine->mRemoteHost.Assign(nullptr);
    }

    // A received message with the Contact and Record-Route lines, arrived
    // over the transport.
    std::unique_ptr<CSipMessage> Message(bool request, const std::string& headers, int32_t transport)
    {
        const std::string start = request ? "BYE sip:agent@example.com SIP/2.0\n" : "SIP/2.0 200 OK\n";
        auto message = Parsed(start +
                              "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bKx\n"
                              "From: <sip:agent@example.com>;tag=a\n"
                              "To: <sip:bob@example.net>;tag=b\n"
                              "Call-ID: c1\n"
                              "CSeq: 1 " +
                              std::string(request ? "BYE" : "INVITE") + "\n" + headers + "Content-Length: 0\n\n");
        sSipTransportInfo source = {"192.0.2.99", 5060, transport, nullptr};
        message->SetTransportInfo(&source);
        return message;
    }

    std::string Address(const char* name) { return mServer->names[name].address; }

    std::shared_ptr<testing::CRecordingSipServer> mServer = std::make_shared<testing::CRecordingSipServer>();
    CLineSet mLineSet{2};
    SessionCtxt* mLine = nullptr;
};

TEST_F(LineSetRemoteTargetTest, HopPortAndTransport)
{
    const struct {
        const char* name;
        bool request;
        const char* headers;
        int32_t messageTransport;
        const char* host;
        int32_t port;
        int32_t transport;
    } rows[] = {
        {"sips without port or transport", true, "Contact: <sips:bob@peer.example.net>\n", kTransportTcp,
         "peer.example.net", 5061, kTransportTcp},
        {"transport=tls without port", true, "Contact: <sip:bob@peer.example.net;transport=tls>\n", kTransportUdp,
         "peer.example.net", 5061, kTransportTls},
        {"unknown transport keeps the message's", true, "Contact: <sip:bob@peer.example.net:5070;transport=sctp>\n",
         kTransportTcp, "peer.example.net", 5070, kTransportTcp},
        {"unknown transport without port", true, "Contact: <sip:bob@peer.example.net;transport=sctp>\n", kTransportTcp,
         "peer.example.net", 5060, kTransportTcp},
        {"port with a known transport", true, "Contact: <sip:bob@peer.example.net:5070;transport=tcp>\n", kTransportUdp,
         "peer.example.net", 5070, kTransportTcp},
        {"maddr is the host", true, "Contact: <sip:bob@192.0.2.77;maddr=relay.example.net>\n", kTransportUdp,
         "relay.example.net", 5060, kTransportUdp},
        {"a response takes the last Record-Route", false,
         "Contact: <sip:bob@peer.example.net>\nRecord-Route: <sip:rr1.example.net;lr>\n"
         "Record-Route: <sip:rr2.example.net;lr>\nRecord-Route: <sip:rr3.example.net:5062;lr>\n",
         kTransportUdp, "rr3.example.net", 5062, kTransportUdp},
        {"a request takes the first Record-Route", true,
         "Contact: <sip:bob@peer.example.net>\nRecord-Route: <sip:rr1.example.net;lr;transport=tcp>\n"
         "Record-Route: <sip:rr2.example.net;lr>\nRecord-Route: <sip:rr3.example.net;lr>\n",
         kTransportUdp, "rr1.example.net", 5060, kTransportTcp},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        mLine->mRemoteHost.Assign(nullptr);
        auto message = Message(row.request, row.headers, row.messageTransport);
        ASSERT_EQ(mLineSet.ExtractRemoteTargetAndRoute(message.get(), mLine, row.request), 2);
        EXPECT_EQ(mLine->mRemoteHost.GetText(), Address(row.host));
        EXPECT_EQ(mLine->mRemotePort, row.port);
        EXPECT_EQ(mLine->mTransport, row.transport);
        EXPECT_EQ(mServer->resolveCalls.back(), row.host);
    }
}

TEST_F(LineSetRemoteTargetTest, ResultSaysWhetherTheTargetChanged)
{
    auto first = Message(true, "Contact: <sip:bob@peer.example.net:5070>\n", kTransportUdp);
    EXPECT_EQ(mLineSet.ExtractRemoteTargetAndRoute(first.get(), mLine, true), 2);
    EXPECT_STREQ(mLine->mRemoteContact.GetText(), "sip:bob@peer.example.net:5070");
    EXPECT_EQ(mLineSet.ExtractRemoteTargetAndRoute(first.get(), mLine, true), 1);
    auto moved = Message(true, "Contact: <sip:bob@peer.example.net:5070;transport=tcp>\n", kTransportUdp);
    EXPECT_EQ(mLineSet.ExtractRemoteTargetAndRoute(moved.get(), mLine, true), 2);
    EXPECT_EQ(mLine->mTransport, kTransportTcp);

    // No Contact, or a name nothing resolves: no target, the old one kept.
    auto bare = Message(true, "", kTransportUdp);
    EXPECT_EQ(mLineSet.ExtractRemoteTargetAndRoute(bare.get(), mLine, true), 0);
    auto unknown = Message(true, "Contact: <sip:bob@nowhere.invalid>\n", kTransportUdp);
    EXPECT_EQ(mLineSet.ExtractRemoteTargetAndRoute(unknown.get(), mLine, true), 0);
    EXPECT_EQ(mLine->mRemoteHost.GetText(), Address("peer.example.net"));
    EXPECT_EQ(mLine->mRemotePort, 5070);
}

TEST_F(LineSetRemoteTargetTest, RelayedResponseRebuildsTheRouteSetWithoutTheLinesOwnEntries)
{
    // A dialog request for a line: an INVITE of the dialog.
    auto dialogRequest = [this](SessionCtxt& line) {
        auto invite = Message(true, "Contact: <sip:agent@192.0.2.10:5070>\n", kTransportUdp);
        CSipMessage* request = CSipMessage::NewSipMessage();
        ASSERT_EQ(request->CreateRequest(invite.get(), "INVITE", "192.0.2.10", 5070, kTransportUdp, 2, nullptr), 1);
        line.SetDialogRequest(request);
    };
    mLine->mLineState = LINESTATE_RELAYINVITE;
    mLine->mOwnRecordRoutes = 1;
    mLine->mLinkedLineID = 6;
    dialogRequest(*mLine);
    SessionCtxt* linked = AddTestLine(mLineSet, 6, LINESTATE_RELAYINVITE);
    linked->mTransport = kTransportTcp;
    dialogRequest(*linked);

    auto response = Message(false,
                            "Contact: <sip:bob@peer.example.net:5072>\n"
                            "Record-Route: <sip:rr1.example.net;lr>\n"
                            "Record-Route: <sip:rr2.example.net;lr>\n"
                            "Record-Route: <sip:agent@192.0.2.10:5070;lr>\n",
                            kTransportUdp);
    ASSERT_EQ(mLineSet.ComputeRelayRouteSet(response.get(), mLine), 2u);
    // The next hop is the far end's entry nearest to us, not our own.
    EXPECT_EQ(mLine->mRemoteHost.GetText(), Address("rr2.example.net"));
    ASSERT_EQ(mServer->opened.size(), 1u);
    EXPECT_EQ(mServer->opened[0].host, Address("rr2.example.net"));
    EXPECT_EQ(mLine->mConnection, mServer->opened[0].connection);
    EXPECT_EQ(mLine->mDialogRequest->GetHeaderCount(URL_ROUTE), 2);

    // Our own entry, last in the list, now names the line set.
    const std::string wire = com::qelto::sip::built(*response->GetSipMessage());
    EXPECT_NE(wire.find("Record-Route: <sip:rr2.example.net;lr>\r\n"
                        "Record-Route: <sip:agent@example.com:5070;transport=tcp;lr;maddr=192.0.2.10>\r\n"),
              std::string::npos)
        << wire;
    CSipAddress contact;
    ASSERT_EQ(linked->mDialogRequest->GetNumContacts(), 1);
    ASSERT_EQ(linked->mDialogRequest->GetURLFromHeader(URL_CONTACT, 0, contact), 1);
    EXPECT_STREQ(contact.GetHost().GetText(), "peer.example.net");

    mLineSet.DestroyLine(6);
    EXPECT_EQ(mLineSet.ComputeRelayRouteSet(response.get(), mLine), LineSetFailure(kLineManagerError));
}

TEST(LineSetDialogReferenceTest, TargetDialogBecomesAnEscapedReplacesValue)
{
    CStr callId;
    CStr fromTag;
    CStr toTag;
    EXPECT_EQ(CLineSet::ParseReplaces("to-tag=b;abc@host;from-tag=a", callId, fromTag, toTag), 1);
    EXPECT_STREQ(callId.GetText(), "abc@host");
    EXPECT_STREQ(fromTag.GetText(), "a");
    EXPECT_STREQ(toTag.GetText(), "b");
    EXPECT_EQ(CLineSet::ParseTargetDialog(nullptr, callId, fromTag, toTag), 0);

    CStr replaces;
    ASSERT_TRUE(CLineSet::TargetDialogToReplaces("abc@host;local-tag=l1;remote-tag=r1", replaces));
    EXPECT_STREQ(replaces.GetText(), "abc%40host%3Bto-tag%3Dl1%3Bfrom-tag%3Dr1");
    EXPECT_FALSE(CLineSet::TargetDialogToReplaces(nullptr, replaces));
}

} // namespace
} // namespace ZHSIP
