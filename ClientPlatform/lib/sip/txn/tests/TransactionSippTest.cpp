// The transaction layer against sipp over UDP on 127.0.0.1: sipp's caller
// scenario against our server transactions, and an answering scenario
// (OPTIONS, then a call) against our client transactions.
#include "TransactionLoopback.h"
#include "sip/core/Builder.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"

#include "core/testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace com { namespace qelto { namespace sip {
namespace {

bool sippInstalled() {
    return access("/usr/bin/sipp", X_OK) == 0;
}

// Runs sipp to its end, at most `boundMs`: its exit code, or -1 when it had
// to be stopped or could not start.
int runSipp(const std::vector<std::string>& args, int boundMs, const std::string& logFile) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/usr/bin/sipp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// A response to `request` built from its Via, From, To, Call-ID and CSeq
// lines, with our To tag.
std::string responseFor(const Request& request, int status, const char* reason, uint16_t port) {
    char text[16384];
    Builder builder(text, sizeof text - 1);
    request.Build(&builder);
    text[builder.getLength()] = '\0';
    std::istringstream lines{std::string(text)};
    std::string line;
    std::string headers;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        const std::string name = lower(line.substr(0, line.find(':')));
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
        RecordingListener::receivedRequest(request, context);
        const Method method = request.get()->getMethod();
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
    LoopbackUdp* mTransport;
};

TEST(TransactionSippTest, SippCallReachesOurServerTransactions) {
    if (!sippInstalled())
        QELTO_PEER_MISSING() << "sipp is not installed";
    LoopbackUdp transport;
    ASSERT_NE(transport.port(), 0);
    Answerer answerer(&transport);
    transport.stack.setDefaultTransactionListener(&answerer);
    transport.start();
    const std::string log = testing::TempDir() + "sipp-uac.log";
    const int rc = runSipp({"sipp", "-sn", "uac", "127.0.0.1:" + std::to_string(transport.port()), "-i", "127.0.0.1",
                            "-p", "0", "-m", "1", "-timeout", "20", "-timeout_error", "-nostdin", "-d", "100"},
                           30000, log);
    transport.stop();
    answerer.forgetContext();
    EXPECT_EQ(rc, 0) << "see " << log;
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
        if (cseq != nullptr && cseq->getMethod() == Method::INVITE && response.get()->getStatusCode() == 200) {
            {
                std::lock_guard<std::mutex> guard(mTagLock);
                mToTag = response.get()->getToHeader()->getTag().getText();
            }
            Request ack = parseRequest(request("ACK", "z9hG4bK-ack1", 2));
            mTransport->stack.sendRequest(ack, context);
        }
        RecordingListener::receivedResponse(response, context);
    }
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
    if (!sippInstalled())
        QELTO_PEER_MISSING() << "sipp is not installed";
    const std::string scenario = testing::TempDir() + "sipp-answer.xml";
    std::ofstream(scenario) << kAnswerScenario;
    // sipp's port: a free one, asked for by number.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const uint16_t sippPort = ntohs(address.sin_port);
    close(probe);

    LoopbackUdp transport;
    SippCaller caller(&transport, sippPort);
    transport.stack.setDefaultTransactionListener(&caller);
    transport.start();
    int rc = -1;
    const std::string log = testing::TempDir() + "sipp-uas.log";
    std::thread peer([&rc, &scenario, &log, sippPort] {
        rc = runSipp({"sipp", "-sf", scenario, "-i", "127.0.0.1", "-p", std::to_string(sippPort), "-m", "1",
                      "-timeout", "20", "-timeout_error", "-nostdin"},
                     30000, log);
    });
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
    caller.clear();
    auto invite = send(caller.request("INVITE", "z9hG4bK-inv1", 2));
    EXPECT_TRUE(waitFor(caller, "response 200"));
    caller.clear();
    auto bye = send(caller.request("BYE", "z9hG4bK-bye1", 3));
    EXPECT_TRUE(waitFor(caller, "response 200"));
    peer.join();
    transport.stop();
    caller.forgetContext();
    options.reset();
    invite.reset();
    bye.reset();
    EXPECT_EQ(rc, 0) << "see " << log;
}

}  // namespace
}}} // namespace com::qelto::sip
