// Against a real registrar: a REGISTER built by the wrapper is challenged by
// kamailio, the 401 comes back through the framing, and the credentials
// computed from it are accepted, twice with one challenge.
#include "SipMessageTesting.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "sipua/msg/SipMessageFraming.h"
#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Wire;

// Parses each framed message into a wrapper of its own, as the stack glue
// hands received messages on.
class CKamailioTestDecoder : public ISipMessageDecoder {
public:
    CKamailioTestDecoder() = default;
    CKamailioTestDecoder(const CKamailioTestDecoder&) = delete;
    CKamailioTestDecoder& operator=(const CKamailioTestDecoder&) = delete;

    int32_t decodeMessage(const char* data, uint32_t length, const com::qelto::sip::NetAddress&) override
    {
        com::qelto::sip::Message message;
        if (message.Parse(data, static_cast<int32_t>(length)) != com::qelto::sip::SIP_COMPLETE)
            return 0;
        received = std::make_unique<CSipMessage>();
        received->SetSipMessage(message);
        return 1;
    }

    std::unique_ptr<CSipMessage> received;
};

// The test's own UDP socket on loopback.
class CKamailioTestSocket {
public:
    CKamailioTestSocket() : m_fd(TestPeers::BindLoopback(SOCK_DGRAM, 0, &m_port)) {}
    ~CKamailioTestSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CKamailioTestSocket(const CKamailioTestSocket&) = delete;
    CKamailioTestSocket& operator=(const CKamailioTestSocket&) = delete;

    int Port() const { return m_port; }
    bool IsOpen() const { return m_fd >= 0; }

    bool SendTo(int port, const std::string& text)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        return sendto(m_fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(text.size());
    }

    // The next datagram, or an empty text after the time-out.
    std::string Receive(int timeoutMs)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1)
            return std::string();
        char buffer[65536];
        const ssize_t size = recv(m_fd, buffer, sizeof buffer, 0);
        return size > 0 ? std::string(buffer, static_cast<size_t>(size)) : std::string();
    }

private:
    int m_port = 0;
    int m_fd;
};

const int kReplyBoundMs = 5000;

// Sends the request and frames the datagrams that come back until a final
// response; the response's wrapper, or null.
std::unique_ptr<CSipMessage> Exchange(CKamailioTestSocket& socket, int registrarPort, CSipMessage& request)
{
    CKamailioTestDecoder decoder;
    if (!socket.SendTo(registrarPort, Wire(request)))
        return nullptr;
    for (;;) {
        const std::string datagram = socket.Receive(kReplyBoundMs);
        if (datagram.empty())
            return nullptr;
        sSipTransportInfo from = {"127.0.0.1", registrarPort, kTransportUdp, nullptr};
        CSipMessageFraming connection(decoder, from);
        int32_t next = -1;
        if (connection.ParseSipBuffer(datagram.data(), static_cast<int32_t>(datagram.size()), 65536, next) != 1)
            return nullptr;
        int32_t code = 0;
        if (decoder.received->GetStatusCode(code) == 1 && code >= 200)
            return std::move(decoder.received);
    }
}

int32_t StatusOf(const std::unique_ptr<CSipMessage>& response)
{
    int32_t code = 0;
    return response != nullptr && response->GetStatusCode(code) == 1 ? code : 0;
}

TEST(SipMessageKamailioTest, RegisterWithCredentialsFromItsChallengeIsAccepted)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", "alice-Pw-77");
    kamailio.ChallengeWithQopAuth();
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    CKamailioTestSocket socket;
    ASSERT_TRUE(socket.IsOpen());

    const std::string registrar = "sip:127.0.0.1:" + std::to_string(kamailio.Port());
    CSipMessage request;
    ASSERT_EQ(request.CreateRequest("REGISTER", registrar.c_str(), "kamailio-reg-1", "sip:alice@127.0.0.1",
                                    "sip:alice@127.0.0.1", "127.0.0.1", socket.Port(), kTransportUdp, 1, nullptr),
              1);
    request.SetFromTag("reg-1");
    ASSERT_EQ(request.SetViaParam(0, "branch", "z9hG4bK-reg-1"), 1);
    const std::unique_ptr<CSipMessage> challenge = Exchange(socket, kamailio.Port(), request);
    ASSERT_EQ(StatusOf(challenge), 401) << kamailio.Log();
    AuthInfo info;
    ASSERT_EQ(challenge->GetAuthInfoFromChallenge(&info, 1), 1);
    EXPECT_STREQ(info.qop.GetText(), "auth");
    EXPECT_STREQ(info.realm.GetText(), "127.0.0.1");

    Utils::CStringW password(Utils::MultiByteToWideString("alice-Pw-77"));
    Utils::ScrambleText(password);
    const std::string scrambled = Utils::WideToNarrow(password).GetString();
    int32_t firstCount = 0;
    for (int32_t cseq = 2; cseq <= 3; ++cseq) {
        SCOPED_TRACE(cseq);
        request.RemoveAuthorizationInfo();
        request.SetAuthenticateInfo(&info, registrar.c_str(), "alice", scrambled.c_str(), "REGISTER", nullptr);
        ASSERT_EQ(request.SetCSeqNum(cseq), 1);
        ASSERT_EQ(request.SetViaParam(0, "branch", ("z9hG4bK-reg-" + std::to_string(cseq)).c_str()), 1);
        ASSERT_EQ(Lines(request, "Authorization").size(), 1u);
        EXPECT_EQ(StatusOf(Exchange(socket, kamailio.Port(), request)), 200) << Wire(request) << kamailio.Log();
        // The second answer to the one challenge counts one up.
        if (firstCount == 0)
            firstCount = info.nonceCount;
        EXPECT_EQ(info.nonceCount, firstCount + cseq - 2);
    }
}

} // namespace
} // namespace ZHSIP
