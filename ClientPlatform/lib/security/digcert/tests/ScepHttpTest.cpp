// The enrolment client's URL encoding and its own HTTP/1.0 transport
// against canned replies on loopback.
#include "ScepResponder.h"

#include "testing/PeerProcess.h"

#include "security/digcert/HttpTransport.h"
#include "security/digcert/Scep.h"
#include "security/digcert/UrlEncode.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/objects.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using ScepTesting::LogLines;

TEST(ScepUrlEncode, Table)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09._!*'()", "AZaz09._!*'()"},
        {"ab+c/d=\n", "ab%2Bc%2Fd%3D%0A"},
        {"$&+-,/:;=?@\n\" <>#%{}|\\^~[]`",
         "%24%26%2B%2D%2C%2F%3A%3B%3D%3F%40%0A%22%20%3C%3E%23%25%7B%7D%7C%5C%5E%7E%5B%5D%60"},
        {"\r\t\x7f", "%0D%09%7F"},
        {"\xc3\xa9", "%C3%A9"},
    };
    for (const auto& c : cases) {
        char* encoded = urlEncode(c.first.c_str());
        ASSERT_NE(encoded, nullptr);
        EXPECT_EQ(std::string(encoded), c.second) << c.first;
        OPENSSL_free(encoded);
    }
    EXPECT_EQ(urlEncode(nullptr), nullptr);
}

// Answers one connection with a canned reply and keeps the request.
class CannedServer {
public:
    explicit CannedServer(std::string reply) : m_reply(std::move(reply))
    {
        m_fd = TestPeers::BindLoopback(SOCK_STREAM, 0, &m_port);
        listen(m_fd, 1);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CannedServer()
    {
        m_thread.join();
        close(m_fd);
    }
    int Port() const { return m_port; }
    // Valid once the transport call returned.
    const std::string& Request() const { return m_request; }

private:
    void Serve()
    {
        pollfd entry {m_fd, POLLIN, 0};
        if (poll(&entry, 1, 5000) != 1)
            return;
        int client = accept(m_fd, nullptr, nullptr);
        char buffer[4096];
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            pollfd wait {client, POLLIN, 0};
            ssize_t n = poll(&wait, 1, 5000) == 1 ? recv(client, buffer, sizeof buffer, 0) : -1;
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<size_t>(n));
        }
        send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string m_reply;
    int m_fd = -1;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

TEST(ScepHttpTransport, RepliesAndTheirBodies)
{
    struct Case {
        const char* reply;
        int rc;
        const char* body;
        const char* contentType;
        const char* logged;
    };
    const Case cases[] = {
        // The body is everything after the first empty line, even when it
        // holds empty lines of its own.
        {"HTTP/1.0 200 OK\r\nContent-Type: application/x-pki-message\r\n\r\nAB\n\nCD", 0, "AB\n\nCD",
         "application/x-pki-message", nullptr},
        {"HTTP/1.0 200 OK\ncontent-type:  text/plain \n\nbody\r\n\r\nmore", 0, "body\r\n\r\nmore", "text/plain", nullptr},
        {"HTTP/1.0 200 OK\r\n\r\nx", 0, "x", nullptr, nullptr},
        {"HTTP/1.0 404 Not Found\r\n\r\nx", -1, nullptr, nullptr, "HTTP reply code 404"},
        {"HTTP/1.0 200 OK\r\n\r\n", -1, nullptr, nullptr, "Unable to retrieve payload in HTTP reply"},
        {"HTTP/1.0 200 OK\r\nContent-Type: a\r\n", -1, nullptr, nullptr, "Unable to retrieve payload in HTTP reply"},
        {"garbage\r\n\r\n", -1, nullptr, nullptr, "Unable to read HTTP reply code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        LogLines log;
        CannedServer server(c.reply);
        std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/cgi-bin/pkiclient.exe";
        unsigned char* body = nullptr;
        int length = 0;
        char* type = nullptr;
        EXPECT_EQ(dc_http_transport(url.c_str(), nullptr, "PKIOperation", "a%2Bb", &body, &length, &type), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(body), static_cast<size_t>(length)), c.body);
            EXPECT_STREQ(type, c.contentType);
        } else {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        OPENSSL_free(body);
        OPENSSL_free(type);
    }
}

TEST(ScepHttpTransport, RequestLine)
{
    CannedServer server("HTTP/1.0 200 OK\r\n\r\nx");
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/cgi-bin/pkiclient.exe";
    unsigned char* body = nullptr;
    int length = 0;
    char* type = nullptr;
    ASSERT_EQ(dc_http_transport(url.c_str(), nullptr, "GetCACert", "CA", &body, &length, &type), 0);
    OPENSSL_free(body);
    EXPECT_EQ(server.Request(), "GET /cgi-bin/pkiclient.exe?operation=GetCACert&message=CA HTTP/1.0\r\n\r\n");
}

TEST(ScepHttpTransport, RefusedTargets)
{
    const int closed = TestPeers::FreePort();
    const std::string closedUrl = "http://127.0.0.1:" + std::to_string(closed) + "/x";
    struct Case {
        std::string url;
        const char* proxy;
        const char* logged;
    };
    const Case cases[] = {
        {"https://127.0.0.1/x", nullptr, "illegal URL https://127.0.0.1/x"},
        {"http://127.0.0.1/a b", nullptr, "illegal URL"},
        {"http://127.0.0.1/x\r\nHost: y", nullptr, "illegal URL"},
        {"http://127.0.0.1:0/x", nullptr, "Port number 0 out of range"},
        {"http://127.0.0.1:70000/x", nullptr, "Port number 70000 out of range"},
        {"http://127.0.0.1/x", "localhost:99999", "Port number 99999 out of range"},
        {"http://127.0.0.1:8x/x", nullptr, "out of range"},
        {"http:///x", nullptr, "Unknown host"},
        {closedUrl, nullptr, "Unable to connect to peer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogLines log;
        unsigned char* body = nullptr;
        int length = 0;
        char* type = nullptr;
        EXPECT_NE(dc_http_transport(c.url.c_str(), c.proxy, "GetCACert", "CA", &body, &length, &type), 0);
        EXPECT_EQ(body, nullptr);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

} // namespace

namespace {

TEST(ScepLibrary, InitialisesOnceAndAgainAfterCleanup)
{
    LogLines log;
    ASSERT_EQ(init_digcert(), 0);
    EXPECT_EQ(init_digcert(), 0);
    EXPECT_TRUE(log.Contains("Already initialized"));

    cleanup_digcert();
    DC_ENROLL_PARAMS params {};
    params.url = "http://127.0.0.1/x";
    params.caCert = "x";
    params.subject = "/CN=a";
    DC_ENROLL_RESULT* result = nullptr;
    EXPECT_EQ(enroll(&params, &result, nullptr), -1);
    EXPECT_TRUE(log.Contains("enroll:Library not initialized"));
    EXPECT_EQ(init_digcert(), 0);
    EXPECT_NE(OBJ_txt2nid("transId"), NID_undef);
}

} // namespace
