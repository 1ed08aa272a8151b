// Our client transactions against baresip over UDP on 127.0.0.1: an OPTIONS,
// then a call with an SDP offer that baresip answers by itself, our ACK of
// its 2xx, and a BYE.
#include "TransactionLoopback.h"
#include "sip/core/Builder.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/Transaction.h"

#include "core/testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace com { namespace qelto { namespace sip {
namespace {

const char* const kBaresip = "/usr/bin/baresip";

bool bindable(int type, uint16_t port) {
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A base port with `count` ports from it free for UDP and TCP, or 0.
uint16_t freePorts(int count) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const uint16_t base = static_cast<uint16_t>(20000 + (std::rand() % 2000) * 8);
        bool free = true;
        for (int i = 0; i < count && free; ++i)
            free = bindable(SOCK_DGRAM, static_cast<uint16_t>(base + i)) &&
                   bindable(SOCK_STREAM, static_cast<uint16_t>(base + i));
        if (free)
            return base;
    }
    return 0;
}

// baresip in a folder of its own, answering calls to sip:carol@127.0.0.1 on
// `sipPort` (it binds that port + 1 too), its media on the two ports above,
// and its control socket on sipPort + 4, through which it is asked to quit.
class Baresip {
public:
    explicit Baresip(uint16_t sipPort) : mPort(sipPort) {
        char folder[] = "/tmp/baresip-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        mFolder = folder;
        std::ofstream(mFolder + "/config") << "poll_method epoll\n"
                                           << "sip_listen 127.0.0.1:" << mPort << "\n"
                                           << "net_interface 127.0.0.1\n"
                                           << "rtp_ports " << mPort + 2 << "-" << mPort + 3 << "\n"
                                           << "module_path /usr/lib/baresip/modules\n"
                                           << "module g711.so\nmodule aubridge.so\n"
                                           << "module_app account.so\nmodule_app ctrl_tcp.so\n"
                                           << "ctrl_tcp_listen 127.0.0.1:" << mPort + 4 << "\n"
                                           << "audio_player aubridge,carol\naudio_source aubridge,carol\n"
                                           << "audio_alert aubridge,carol\n";
        std::ofstream(mFolder + "/accounts") << "<sip:carol@127.0.0.1>;regint=0;answermode=auto\n";
        const std::string log = logFile();
        const std::string folderArg = mFolder;
        std::vector<char*> argv{const_cast<char*>("baresip"), const_cast<char*>("-f"),
                                const_cast<char*>(folderArg.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&mPid, kBaresip, &actions, nullptr, argv.data(), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Baresip() {
        stop();
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }
    Baresip(const Baresip&) = delete;
    Baresip& operator=(const Baresip&) = delete;

    std::string logFile() const { return mFolder + "/baresip.log"; }
    std::string log() const {
        std::ifstream in(logFile());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // True once baresip says it is ready, within `boundMs`.
    bool waitReady(int boundMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (mPid > 0 && std::chrono::steady_clock::now() < end) {
            if (log().find("baresip is ready.") != std::string::npos)
                return true;
            if (exited(0))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Asks baresip to quit over its control socket, then with SIGTERM, and
    // kills it only when neither ends it in time. True when it quit when asked.
    bool stop() {
        if (mPid <= 0)
            return true;
        const bool quit = sendQuit() && exited(3000);
        if (!quit) {
            kill(mPid, SIGTERM);
            if (!exited(3000)) {
                kill(mPid, SIGKILL);
                waitpid(mPid, nullptr, 0);
            }
        }
        mPid = -1;
        return quit;
    }

private:
    bool exited(int boundMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        do {
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
                mPid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // The control socket takes JSON commands as netstrings and answers each
    // with a netstring of its own, which is waited for before closing.
    bool sendQuit() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(mPort + 4));
        const std::string command = R"({"command":"quit","params":"","token":"q"})";
        const std::string netstring = std::to_string(command.size()) + ":" + command + ",";
        bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        send(fd, netstring.data(), netstring.size(), MSG_NOSIGNAL) ==
                            static_cast<ssize_t>(netstring.size());
        std::string reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
        while (answered && reply.find(R"("token":"q")") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            char buffer[1024];
            const ssize_t n = poll(&p, 1, 50) > 0 ? recv(fd, buffer, sizeof buffer, 0) : 0;
            if (n < 0 || (n == 0 && p.revents != 0) || std::chrono::steady_clock::now() >= end)
                answered = false;
            else
                reply.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        return answered;
    }

    uint16_t mPort;
    std::string mFolder;
    pid_t mPid = -1;
};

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
    if (access(kBaresip, X_OK) != 0)
        QELTO_PEER_MISSING() << "baresip is not installed";
    std::srand(static_cast<unsigned>(getpid()));
    const uint16_t port = freePorts(5);
    ASSERT_NE(port, 0);
    Baresip baresip(port);
    if (!baresip.waitReady(5000))
        QELTO_PEER_MISSING() << "baresip did not come up: " << baresip.log();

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
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.log();
    EXPECT_EQ(stateOf(transport, options), Transaction::COMPLETED);
    caller.clear();

    auto invite = send(caller.request("INVITE", "z9hG4bK-inv1", 2));
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.log();
    const std::vector<std::string> events = caller.events();
    EXPECT_TRUE(!events.empty() && provisional(events.front())) << (events.empty() ? "" : events.front());
    // Our ACK of the 2xx, sent in the same context, ends the INVITE transaction.
    EXPECT_EQ(stateOf(transport, invite), -1);
    caller.clear();

    auto bye = send(caller.request("BYE", "z9hG4bK-bye1", 3));
    EXPECT_TRUE(waitFor(caller, "response 200")) << baresip.log();
    EXPECT_EQ(stateOf(transport, bye), Transaction::COMPLETED);

    EXPECT_TRUE(baresip.stop()) << "baresip did not quit when asked";
    // baresip saw the call set up by our ACK and ended by our BYE.
    const std::string log = baresip.log();
    EXPECT_NE(log.find("Call established: sip:alice@127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("session closed"), std::string::npos) << log;
    transport.stop();
    caller.forgetContext();
    invite.reset();
}

}  // namespace
}}} // namespace com::qelto::sip
