// The transaction layer against sipp over UDP on 127.0.0.1: sipp's caller
// scenario against our server transactions, and an answering scenario
// (OPTIONS, then a call) against our client transactions.
#include "TransactionLoopback.h"
#include "sip/core/Builder.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"

#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

// The longest a sipp run may take before it is stopped; its own call gives
// up after 20 s.
const int kSippBoundMs = 30000;

// Lower-cases a copy byte by byte. The cast to unsigned char matters because tolower is undefined
// for negative values, which a plain char above 127 can be.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// A response to `request` built from its Via, From, To, Call-ID and CSeq
// lines, with our To tag.
std::string responseFor(const Request& request, int status, const char* reason, uint16_t port) {
    // One byte is held back from the builder, so the terminator written at getLength() still fits
    // when the text fills the whole capacity.
    char text[16384];
    Builder builder(text, sizeof text - 1);
    request.Build(&builder);
    text[builder.getLength()] = '\0';
    std::istringstream lines{std::string(text)};
    std::string line;
    std::string headers;
    // getline cuts at the line feed and leaves the carriage return. It is removed here so that the
    // blank line tests as empty and the copied headers do not end in two carriage returns.
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The blank line ends the headers. A body is not copied, in keeping with the
        // Content-Length of 0 below.
        if (line.empty())
            break;
        // The request line passes through here too: "INVITE sip:uas@..." is cut at its first colon
        // to "invite sip", which matches no name below and is dropped.
        const std::string name = lower(line.substr(0, line.find(':')));
        // Lines are appended in the order they arrive, so several Via lines keep their order,
        // which the response needs to find its way back. A To that already has a tag, as in a BYE
        // inside the call, is left alone. The added tag is fixed, so the 180 and the 200 to one
        // INVITE belong to the same dialog.
        if (name == "via" || name == "from" || name == "call-id" || name == "cseq")
            headers += line + "\r\n";
        else if (name == "to")
            headers += line + (lower(line).find("tag=") == std::string::npos ? ";tag=uas1" : "") + "\r\n";
    }
    return "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n" + headers + "Contact: <sip:uas@127.0.0.1:" +
           std::to_string(port) + ">\r\nContent-Length: 0\r\n\r\n";
}

// Answers every request but ACK: 180 then 200 to an INVITE, 200 otherwise.
class Answerer : public RecordingListener {
public:
    explicit Answerer(LoopbackUdp* transport) : mTransport(transport) {}
    void receivedRequest(Request& request, std::shared_ptr<TransactionContext> context) override {
        // Recorded before answering, so the request stands in the event list ahead of whatever the
        // responses set off.
        RecordingListener::receivedRequest(request, context);
        const Method method = request.get()->getMethod();
        // SIP has no response to an ACK.
        if (method == Method::ACK)
            return;
        if (method == Method::INVITE) {
            Response ringing = parseResponse(responseFor(request, 180, "Ringing", mTransport->port()));
            mTransport->stack.sendResponse(ringing, context);
        }
        Response ok = parseResponse(responseFor(request, 200, "OK", mTransport->port()));
        mTransport->stack.sendResponse(ok, context);
    }

private:
    // Borrowed. The test declares the transport first, so it outlives this listener.
    LoopbackUdp* mTransport;
};

TEST(TransactionSippTest, SippCallReachesOurServerTransactions) {
    LoopbackUdp transport;
    ASSERT_NE(transport.port(), 0);
    Answerer answerer(&transport);
    // Set before the transport starts, so the first packet already finds its listener.
    transport.stack.setDefaultTransactionListener(&answerer);
    transport.start();
    TestPeers::CSippPeer sipp;
    std::string error;
    if (!sipp.StartBuiltIn("uac", "127.0.0.1:" + std::to_string(transport.port()), error, {"-d", "100"}))
        QELTO_PEER_MISSING() << error;
    const int rc = sipp.Wait(kSippBoundMs);
    transport.stop();
    // The recorder still holds the context of the last request. A context ends only when its last
    // reference goes, so this one must be dropped for its "complete" to be in the list checked
    // below.
    answerer.forgetContext();
    // The answered BYE is kept for its retransmissions until timer J.
    transport.timers.advance(32000);
    EXPECT_EQ(rc, 0) << sipp.Log();
    // Then each context reports its end as it goes.
    EXPECT_EQ(answerer.events(), (std::vector<std::string>{"request INVITE", "request ACK", "request BYE", "complete",
                                                            "complete"}));
}

// Sends the ACK of a 2xx from the listener, as a user agent does.
class SippCaller : public RecordingListener {
public:
    SippCaller(LoopbackUdp* transport, uint16_t peer) : mTransport(transport), mPeer(peer) {}
    void receivedResponse(Response& response, std::shared_ptr<TransactionContext> context) override {
        const CSeqHeader* cseq = response.get()->getCSeqHeader();
        // The 200s to OPTIONS and BYE also arrive here and need no ACK, hence the check of the
        // CSeq method.
        if (cseq != nullptr && cseq->getMethod() == Method::INVITE && response.get()->getStatusCode() == 200) {
            {
                // The lock must be released before request() is called below: it takes the same
                // mutex, which is not recursive, and would block this thread for good.
                std::lock_guard<std::mutex> guard(mTagLock);
                mToTag = response.get()->getToHeader()->getTag().getText();
            }
            // The ACK of a 2xx is a transaction of its own, so it has a new branch, but it repeats
            // the CSeq number of the INVITE, 2.
            Request ack = parseRequest(request("ACK", "z9hG4bK-ack1", 2));
            mTransport->stack.sendRequest(ack, context);
        }
        // Recorded last on purpose. The test waits for "response 200" and then sends the BYE, so
        // by then the To tag must be stored and the ACK handed to the stack.
        RecordingListener::receivedResponse(response, context);
    }
    // Until an INVITE has been answered the tag is empty and To goes out bare, as for OPTIONS and
    // INVITE; the later ACK and BYE carry the tag. The Call-ID is the same throughout because sipp
    // assigns messages to calls by it, and the scenario expects all of them in one call.
    std::string request(const std::string& method, const std::string& branch, int cseq) {
        std::string tag;
        {
            std::lock_guard<std::mutex> guard(mTagLock);
            tag = mToTag;
        }
        const std::string port = std::to_string(mTransport->port());
        return method + " sip:uas@127.0.0.1:" + std::to_string(mPeer) + " SIP/2.0\r\n" +
               "Via: SIP/2.0/UDP 127.0.0.1:" + port + ";branch=" + branch + "\r\n" + "Max-Forwards: 70\r\n" +
               "From: <sip:uac@127.0.0.1:" + port + ">;tag=uac1\r\n" + "To: <sip:uas@127.0.0.1:" +
               std::to_string(mPeer) + ">" + (tag.empty() ? "" : ";tag=" + tag) + "\r\n" +
               "Call-ID: loopback-1@127.0.0.1\r\n" + "CSeq: " + std::to_string(cseq) + " " + method + "\r\n" +
               "Contact: <sip:uac@127.0.0.1:" + port + ">\r\n" + "Content-Length: 0\r\n\r\n";
    }

private:
    LoopbackUdp* mTransport;
    uint16_t mPeer;
    std::mutex mTagLock;
    std::string mToTag;
};

// sipp fills in the bracketed keywords, the last_ ones from the message it received last. The
// steps run strictly in order, so the test must send OPTIONS, INVITE, ACK and BYE in that order.
// The answer to the BYE adds no tag, since the To of the BYE already has one. The 200 to the
// INVITE is repeated, starting after 500 ms, until the ACK comes.
const char* const kAnswerScenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="answers OPTIONS, then a call">
  <recv request="OPTIONS" />
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]sipp[call_number]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
  <recv request="INVITE" />
  <send><![CDATA[
SIP/2.0 180 Ringing
[last_Via:]
[last_From:]
[last_To:];tag=[pid]sipp[call_number]
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:[local_ip]:[local_port]>
Content-Length: 0

]]></send>
  <send retrans="500"><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]sipp[call_number]
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:[local_ip]:[local_port]>
Content-Length: 0

]]></send>
  <recv request="ACK" />
  <recv request="BYE" />
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
</scenario>
)";

TEST(TransactionSippTest, OurClientTransactionsAgainstSippAnswering) {
    TestPeers::CSippPeer sipp;
    const uint16_t sippPort = static_cast<uint16_t>(sipp.Port());
    ASSERT_NE(sippPort, 0);
    LoopbackUdp transport;
    SippCaller caller(&transport, sippPort);
    transport.stack.setDefaultTransactionListener(&caller);
    transport.start();
    std::string error;
    if (!sipp.StartScenario(kAnswerScenario, "", error))
        QELTO_PEER_MISSING() << error;
    // Hands the context back so that the test keeps it alive while the transaction runs.
    auto send = [&](const std::string& text) {
        auto context = std::make_shared<TransactionContext>();
        context->setSipStack(&transport.stack);
        context->setDestinationAddress("127.0.0.1", sippPort, Transport::UDP);
        Request request = parseRequest(text);
        transport.stack.sendRequest(request, context);
        return context;
    };
    // UDP: the first requests are retransmitted until sipp listens.
    auto options = send(caller.request("OPTIONS", "z9hG4bK-opt1", 1));
    EXPECT_TRUE(waitFor(caller, "response 200"));
    // Without this the next wait would be satisfied at once by the "response 200" already in the
    // list.
    caller.clear();
    auto invite = send(caller.request("INVITE", "z9hG4bK-inv1", 2));
    EXPECT_TRUE(waitFor(caller, "response 200"));
    caller.clear();
    auto bye = send(caller.request("BYE", "z9hG4bK-bye1", 3));
    EXPECT_TRUE(waitFor(caller, "response 200"));
    const int rc = sipp.Wait(kSippBoundMs);
    transport.stop();
    // Contexts report their end to the listener, so all of them are released here, while caller
    // and the stack still exist, and not left to the destructors.
    caller.forgetContext();
    options.reset();
    invite.reset();
    bye.reset();
    EXPECT_EQ(rc, 0) << sipp.Log();
}

}  // namespace
}}} // namespace com::qelto::sip
