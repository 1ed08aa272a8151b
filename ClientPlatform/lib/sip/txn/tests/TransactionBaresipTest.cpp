// Our client transactions against baresip over UDP on 127.0.0.1: an OPTIONS,
// then a call with an SDP offer that baresip answers by itself, our ACK of
// its 2xx, and a BYE.
#include "TransactionLoopback.h"
#include "sip/core/Builder.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/Transaction.h"

#include "testing/BaresipPeer.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

// The state of the context's main transaction, read under the stack's
// lock; -1 once the transaction has ended and is gone.
int32_t stateOf(LoopbackUdp& transport, const std::shared_ptr<TransactionContext>& context) {
    SipStack::Call call(transport.stack);
    const Transaction* transaction = context->getTransaction();
    return transaction == nullptr ? -1 : transaction->getState();
}

bool provisional(const std::string& event) {
    return event.size() == 12 && event.compare(0, 10, "response 1") == 0;
}

// The caller's side of one dialog with carol: the requests, and the ACK of
// a 2xx to the INVITE sent from the listener, to the 2xx's Contact, with
// its To tag.
class BaresipCaller : public RecordingListener {
public:
    BaresipCaller(LoopbackUdp* transport, uint16_t peer, uint16_t mediaPort)
        : mTransport(transport), mMediaPort(mediaPort), mTarget("sip:carol@127.0.0.1:" + std::to_string(peer)) {}

    void receivedResponse(Response& response, std::shared_ptr<TransactionContext> context) override {
        const CSeqHeader* cseq = response.get()->getCSeqHeader();
        if (cseq != nullptr && cseq->getMethod() == Method::INVITE && response.get()->getStatusCode() / 100 == 2) {
            remember(response);
            Request ack = parseRequest(request("ACK", "z9hG4bK-ack1", 2));
            mTransport->stack.sendRequest(ack, context);
        }
        RecordingListener::receivedResponse(response, context);
    }

    std::string request(const std::string& method, const std::string& branch, int cseq) {
        std::string tag;
        std::string target;
        {
            std::lock_guard<std::mutex> guard(mLock);
            tag = mToTag;
            target = mContact.empty() ? mTarget : mContact;
        }
        const std::string port = std::to_string(mTransport->port());
        std::string body;
        if (method == "INVITE")
            body = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                   "m=audio " + std::to_string(mMediaPort) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
        return method + " " + target + " SIP/2.0\r\n" + "Via: SIP/2.0/UDP 127.0.0.1:" + port + ";branch=" + branch +
               "\r\n" + "Max-Forwards: 70\r\n" + "From: <sip:alice@127.0.0.1:" + port + ">;tag=uac1\r\n" +
               "To: <" + mTarget + ">" + (tag.empty() ? "" : ";tag=" + tag) + "\r\n" +
               "Call-ID: baresip-1@127.0.0.1\r\n" + "CSeq: " + std::to_string(cseq) + " " + method + "\r\n" +
               "Contact: <sip:alice@127.0.0.1:" + port + ">\r\n" +
               (body.empty() ? "" : "Content-Type: application/sdp\r\n") +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

private:
    // The To tag and the Contact URI of the 2xx, read from its text.
    void remember(const Response& response) {
        char text[16384];
        Builder builder(text, sizeof text - 1);
        response.Build(&builder);
        std::istringstream lines{std::string(text, builder.getLength())};
        std::string line;
        std::lock_guard<std::mutex> guard(mLock);
        mToTag = response.get()->getToHeader()->getTag().getText();
        while (std::getline(lines, line) && line != "\r") {
            const std::string name = line.substr(0, line.find(':'));
            const size_t open = line.find('<');
            const size_t close = line.find('>');
            if ((name == "Contact" || name == "m") && open != std::string::npos && close > open)
                mContact = line.substr(open + 1, close - open - 1);
        }
    }

    LoopbackUdp* mTransport;
    uint16_t mMediaPort;
    std::string mTarget;
    std::mutex mLock;
    std::string mToTag;
    std::string mContact;
};

TEST(TransactionBaresipTest, OurClientTransactionsAgainstBaresipAnswering) {
    TestPeers::CBaresipPeer baresip;
    std::string error;
    if (!baresip.Start(error))
        QELTO_PEER_MISSING() << error;
    const uint16_t port = static_cast<uint16_t>(baresip.Port());

    // baresip sends its media here; nobody reads it.
    LoopbackUdp media;
    LoopbackUdp transport;
    ASSERT_NE(transport.port(), 0);
    BaresipCaller caller(&transport, port, media.port());
    transport.stack.setDefaultTransactionListener(&caller);
    transport.start();
    auto send = [&](const std::string& text) {
        auto context = std::make_shared<TransactionContext>();
        context->setSipStack(&transport.stack);
        context->setDestinationAddress("127.0.0.1", port, Transport::UDP);
        Request request = parseRequest(text);
        EXPECT_TRUE(transport.stack.sendRequest(request, context));
        return context;
    };

    auto options = send(caller.request("OPTIONS", "z9hG4bK-opt1", 1));
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.Log();
    EXPECT_EQ(stateOf(transport, options), Transaction::COMPLETED);
    caller.clear();

    auto invite = send(caller.request("INVITE", "z9hG4bK-inv1", 2));
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.Log();
    const std::vector<std::string> events = caller.events();
    EXPECT_TRUE(!events.empty() && provisional(events.front())) << (events.empty() ? "" : events.front());
    // Our ACK of the 2xx, sent in the same context, ends the INVITE transaction.
    EXPECT_EQ(stateOf(transport, invite), -1);
    caller.clear();

    auto bye = send(caller.request("BYE", "z9hG4bK-bye1", 3));
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.Log();
    EXPECT_EQ(stateOf(transport, bye), Transaction::COMPLETED);

    EXPECT_TRUE(baresip.Quit()) << "baresip did not quit when asked";
    // baresip saw the call set up by our ACK and ended by our BYE.
    const std::string log = baresip.Log();
    EXPECT_NE(log.find("Call established: sip:alice@127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("session closed"), std::string::npos) << log;
    transport.stop();
    caller.forgetContext();
    invite.reset();
}

}  // namespace
}}} // namespace com::qelto::sip
