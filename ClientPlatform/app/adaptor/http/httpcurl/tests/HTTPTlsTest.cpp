// HTTPS against the fixture server with certificates made by the test: the
// server's chain against the trust list (or the system's CA certificates
// while the list is empty), its name, checking turned off, and the client's
// own identity from a PKCS#12 file.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/TextConversion.h"
#include "testing/HttpPeers.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using TestHttp::CScopedSettings;
using TestPeers::CHttpServer;
using Utils::CStringW;

namespace {

const char kP12Password[] = "P12-pw-6612-secret";
// A server that demands a certificate the client did not present ends the
// connection after the handshake; the client sees that on its next send or
// receive, whichever comes first.
const int kRefusedAfterHandshake = -100;

class HTTPTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HTTPTestLogs::AddSecret(kP12Password);
        s_dir = new TempDir();
        TestCa::CFolder certs(s_dir->Path());
        certs.Ca("ca", "HttpTestCA");
        certs.Ca("other", "OtherCA");
        certs.Leaf("server", {"server", "IP:127.0.0.1"}, "ca");
        certs.Leaf("wrong", {"wrong", "DNS:wrong.test"}, "ca");
        certs.Leaf("untrusted", {"untrusted", "IP:127.0.0.1"}, "other");
        certs.Leaf("client", {"client", "DNS:station.test"}, "ca");
        certs.Pkcs12("client", kP12Password);
        s_error = certs.Error();
        std::error_code failed;
        std::filesystem::create_directories(File("data/certs"), failed);
        if (s_error.empty() &&
            !std::filesystem::copy_file(File("client.p12"), File("data/certs/mycert-01.p12"), failed))
            s_error = "data/certs/mycert-01.p12: " + failed.message();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }
    static std::string File(const std::string& name) { return s_dir->Path() + "/" + name; }

    static TempDir* s_dir;
    static std::string s_error;
};

TempDir* HTTPTlsTest::s_dir = nullptr;
std::string HTTPTlsTest::s_error;

TEST_F(HTTPTlsTest, ServerChecks)
{
    struct Case {
        const char* name;
        const char* serverCert;
        std::vector<std::string> trusted;
        bool verifyServer;
        bool allowEmptyTrustStore;
        int result;
        const char* logged;
    } cases[] = {
        {"trusted", "server", {"ca.pem"}, true, true, HTTP_ERROR_NONE, nullptr},
        {"trusted among others", "server", {"other.pem", "ca.pem"}, true, false, HTTP_ERROR_NONE, nullptr},
        {"unknown issuer", "untrusted", {"ca.pem"}, true, true, HTTP_ERROR_SERVER_CERTIFICATE, nullptr},
        {"wrong name", "wrong", {"ca.pem"}, true, true, HTTP_ERROR_SERVER_CERTIFICATE, nullptr},
        {"checks off by request", "untrusted", {}, false, false, HTTP_ERROR_NONE,
         "the server's certificate is not checked, as the caller asked"},
        {"checks off, wrong name", "wrong", {"ca.pem"}, false, true, HTTP_ERROR_NONE, nullptr},
        // An empty trust list means the system's CA certificates, which do
        // not know the test's CA: never "any server".
        {"empty list, system CAs", "server", {}, true, true, HTTP_ERROR_SERVER_CERTIFICATE,
         "no trusted certificates; the system's CA certificates are used"},
        {"empty list not allowed", "server", {}, true, false, HTTP_ERROR_INTERFACE,
         "StoreCertChainCallBack(): No trust certificate"},
    };
    std::map<std::string, std::unique_ptr<CHttpServer>> servers;
    for (const char* cert : {"server", "wrong", "untrusted"}) {
        std::string error;
        servers[cert] = std::make_unique<CHttpServer>(HTTPTestLogs::Folder());
        if (!servers[cert]->Start(error, File(std::string(cert) + ".pem"), File(std::string(cert) + ".key")))
            QELTO_PEER_MISSING() << "fixture server not available: " << error;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CHttpServer& server = *servers[c.serverCert];
        CScopedSettings settings;
        for (const std::string& file : c.trusted)
            settings->trustedPemFiles.push_back(File(file));
        LogCapture log;
        CHTTPInterface client;
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(client.RequestURL(TestText::Wide(server.Url("/utf8", "https")), request, response, c.verifyServer,
                                    c.allowEmptyTrustStore),
                  c.result);
        EXPECT_EQ(response.GetStatusCode(), c.result == HTTP_ERROR_NONE ? 200 : 0);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(HTTPTlsTest, ThroughAProxyTunnel)
{
    CHttpServer trusted(HTTPTestLogs::Folder());
    CHttpServer untrusted(HTTPTestLogs::Folder());
    std::string error;
    if (!trusted.Start(error, File("server.pem"), File("server.key")) ||
        !untrusted.Start(error, File("untrusted.pem"), File("untrusted.key")))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    TestPeers::CTinyproxy proxy(HTTPTestLogs::Folder());
    if (!proxy.Start(error))
        QELTO_PEER_MISSING() << "tinyproxy not available: " << error;
    CScopedSettings settings;
    settings->trustedPemFiles = {File("ca.pem")};
    struct Case {
        const CHttpServer* server;
        int result;
    } cases[] = {
        {&trusted, HTTP_ERROR_NONE},
        // The chain is checked end to end, not by the proxy.
        {&untrusted, HTTP_ERROR_SERVER_CERTIFICATE},
    };
    for (const Case& c : cases) {
        CHTTPInterface client;
        client.SetProxy(true, TestText::Wide("127.0.0.1:" + std::to_string(proxy.Port())));
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(client.RequestURL(TestText::Wide(c.server->Url("/utf8", "https")), request, response, true, true), c.result);
    }
}

TEST_F(HTTPTlsTest, ClientIdentityFromPkcs12)
{
    struct Case {
        const char* name;
        int32_t type;
        std::string path;
        const char* password;
        int result;
    } cases[] = {
        {"named file", IHTTPSettings::IDENTITY_FILE, File("client.p12"), kP12Password, HTTP_ERROR_NONE},
        {"file in the data folder", 2, "", kP12Password, HTTP_ERROR_NONE},
        {"wrong password", IHTTPSettings::IDENTITY_FILE, File("client.p12"), "wrong", HTTP_ERROR_CLIENT_CERTIFICATE},
        {"no identity", IHTTPSettings::IDENTITY_NONE, "", "", kRefusedAfterHandshake},
        {"missing file: none presented", IHTTPSettings::IDENTITY_FILE, File("absent.p12"), "", kRefusedAfterHandshake},
    };
    CHttpServer server(HTTPTestLogs::Folder());
    std::string error;
    if (!server.Start(error, File("server.pem"), File("server.key"), File("ca.pem")))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedSettings settings;
        settings->trustedPemFiles = {File("ca.pem")};
        settings->identityType = c.type;
        settings->identityPath = TestText::Wide(c.path);
        settings->identityPassword = TestText::Wide(c.password);
        settings->dataDirectory = TestText::Wide(File("data/"));
        CHTTPInterface client;
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        const int result = client.RequestURL(TestText::Wide(server.Url("/utf8", "https")), request, response, true, true);
        if (c.result == kRefusedAfterHandshake)
            EXPECT_TRUE(result == HTTP_ERROR_SEND || result == HTTP_ERROR_RECEIVE) << result;
        else
            EXPECT_EQ(result, c.result);
    }
}

} // namespace
