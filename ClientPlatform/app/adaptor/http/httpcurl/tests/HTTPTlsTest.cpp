// HTTPS against the fixture server with certificates made by the test: the
// server's chain against the trust list (or the system's CA certificates
// while the list is empty), its name, checking turned off, and the client's
// own identity from a PKCS#12 file; a request's own trust list, the one
// certificate it pins, and the certificate the server presented.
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
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using TestHttp::CScopedSettings;
using TestPeers::CHttpServer;
using Utils::CStringW;

namespace {

// SetUpTestSuite registers this password as a secret, so the run fails if it reaches any log in
// the folder.
const char kP12Password[] = "P12-pw-6612-secret";
// A server that demands a certificate the client did not present ends the
// connection after the handshake; the client sees that on its next send or
// receive, whichever comes first.
const int kRefusedAfterHandshake = -100;

// The DER form of a PEM certificate file, and its SHA-256 digest.
std::string DerOf(const std::string& pemFile)
{
    const std::string pem = TestFiles::ReadFileText(pemFile);
    // The BIO reads straight from pem without copying it, so pem must stay unchanged until the BIO
    // is freed.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself and leaves it to the caller,
    // hence the OPENSSL_free below. A certificate that could not be parsed gives length 0 and so
    // an empty result.
    const int length = cert ? i2d_X509(cert, &der) : 0;
    std::string bytes(reinterpret_cast<char*>(der), size_t(length > 0 ? length : 0));
    OPENSSL_free(der);
    X509_free(cert);
    return bytes;
}

std::string Sha256Of(const std::string& der)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(der.data(), der.size(), digest, &length, EVP_sha256(), nullptr);
    // The result is the 32 raw bytes of the digest, not hexadecimal text; the request's pin is
    // given in that form.
    return std::string(reinterpret_cast<char*>(digest), length);
}

// All tests share one folder of certificates, made once for the suite because generating keys is
// slow. The tests only read it and start their own servers from it.
class HTTPTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HTTPTestLogs::AddSecret(kP12Password);
        s_dir = new TempDir();
        TestCa::CFolder certs(s_dir->Path());
        certs.Ca("ca", "HttpTestCA");
        certs.Ca("other", "OtherCA");
        // The two bad certificates each fail one check only. "wrong" comes from the trusted CA but
        // names another host, and "untrusted" names the right address but comes from the other CA,
        // so a failing case shows which check caught it.
        certs.Leaf("server", {"server", "IP:127.0.0.1"}, "ca");
        certs.Leaf("wrong", {"wrong", "DNS:wrong.test"}, "ca");
        certs.Leaf("untrusted", {"untrusted", "IP:127.0.0.1"}, "other");
        certs.Leaf("client", {"client", "DNS:station.test"}, "ca");
        certs.Pkcs12("client", kP12Password);
        s_error = certs.Error();
        // A failure to create the folder is not tested here: the copy below then fails too, and
        // its message ends up in s_error.
        std::error_code failed;
        std::filesystem::create_directories(File("data/certs"), failed);
        // The copy is skipped after an earlier error, so the first reason is the one reported. The
        // identity case without a path relies on this file.
        if (s_error.empty() &&
            !std::filesystem::copy_file(File("client.p12"), File("data/certs/mycert-01.p12"), failed))
            s_error = "data/certs/mycert-01.p12: " + failed.message();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // An assertion in SetUp keeps the test body from running, so each test fails with the reason
    // the certificates could not be made.
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }
    // Valid only between SetUpTestSuite and TearDownTestSuite, as s_dir is null outside them. The
    // case tables call it inside the test bodies for that reason.
    static std::string File(const std::string& name) { return s_dir->Path() + "/" + name; }
    // An HTTPS server for each of the certificates "server", "wrong" and
    // "untrusted"; false with the reason when one does not start.
    static bool StartServers(std::map<std::string, std::unique_ptr<CHttpServer>>& servers, std::string& error)
    {
        // The certificate's name is also the key in the map, which is how the case tables pick
        // their server. Servers started before a failure stay in the map and are released with it.
        for (const char* cert : {"server", "wrong", "untrusted"}) {
            servers[cert] = std::make_unique<CHttpServer>(HTTPTestLogs::Folder());
            if (!servers[cert]->Start(error, File(std::string(cert) + ".pem"), File(std::string(cert) + ".key")))
                return false;
        }
        return true;
    }

    static TempDir* s_dir;
    static std::string s_error;
};

TempDir* HTTPTlsTest::s_dir = nullptr;
std::string HTTPTlsTest::s_error;

// Each case sets a server certificate, the trusted files and the two switches of RequestURL. The
// last two cases differ only in allowEmptyTrustStore: with true the request gets as far as the
// certificate check and fails there, with false it ends in HTTP_ERROR_INTERFACE.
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
    if (std::string error; !StartServers(servers, error))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CHttpServer& server = *servers[c.serverCert];
        CScopedSettings settings;
        for (const std::string& file : c.trusted)
            settings->trustedPemFiles.push_back(File(file));
        // Made anew for each case, so a line logged by an earlier case cannot satisfy the check
        // below.
        LogCapture log;
        CHTTPInterface client;
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(client.RequestURL(TestText::Wide(server.Url("/utf8", "https")), request, response, c.verifyServer,
                                    c.allowEmptyTrustStore),
                  c.result);
        // A request that fails on the certificate must not carry a status from the server, so 0 is
        // expected instead of 200.
        EXPECT_EQ(response.GetStatusCode(), c.result == HTTP_ERROR_NONE ? 200 : 0);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// A request's own trust list stands in for the settings' list, with the
// system's CA certificates; a pinned certificate passes whatever its chain
// and name, and only it; the certificate presented is there either way.
TEST_F(HTTPTlsTest, OwnTrustAndThePinnedCertificate)
{
    // The field chainFailed tells a chain error from other refusals. "own trust, wrong name" is
    // refused although its chain is good, so it expects no verify error. "another than the pinned
    // one" expects an error although ca.pem issued the server's certificate, because the pin
    // decides.
    struct Case {
        const char* name;
        const char* serverCert;
        std::vector<std::string> ownTrust;
        const char* pinned;
        int result;
        bool chainFailed;
    } cases[] = {
        {"own trust", "server", {"ca.pem"}, nullptr, HTTP_ERROR_NONE, false},
        {"own trust without the issuer", "untrusted", {"ca.pem"}, nullptr, HTTP_ERROR_SERVER_CERTIFICATE, true},
        {"own trust, wrong name", "wrong", {"ca.pem"}, nullptr, HTTP_ERROR_SERVER_CERTIFICATE, false},
        {"pinned, unknown issuer", "untrusted", {}, "untrusted.pem", HTTP_ERROR_NONE, false},
        {"pinned, wrong name", "wrong", {"ca.pem"}, "wrong.pem", HTTP_ERROR_NONE, false},
        {"another than the pinned one", "server", {"ca.pem"}, "untrusted.pem", HTTP_ERROR_SERVER_CERTIFICATE, true},
    };
    std::map<std::string, std::unique_ptr<CHttpServer>> servers;
    if (std::string error; !StartServers(servers, error))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    // Not the settings' list: an empty one that is not allowed would fail.
    CScopedSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHTTPInterface client;
        CHTTPRequest request;
        request.m_sAction = L"GET";
        request.m_bOwnTrust = true;
        for (const std::string& file : c.ownTrust)
            request.m_trustedCertsPEM.push_back(TestFiles::ReadFileText(File(file)));
        // The pin is the digest of the DER bytes, not of the PEM file, whose text would give
        // another value. Without a pin the field keeps its default and the chain and name are
        // checked.
        if (c.pinned)
            request.m_pinnedCertSha256 = Sha256Of(DerOf(File(c.pinned)));
        CHTTPResponse response;
        // Verification is on and an empty trust list is not allowed. The settings hold no
        // certificates, so a case can only succeed through the request's own list or its pin.
        EXPECT_EQ(client.RequestURL(TestText::Wide(servers[c.serverCert]->Url("/utf8", "https")), request, response,
                                    true, false),
                  c.result);
        // Checked for refused servers as well: the caller must be able to see the certificate that
        // was turned down.
        EXPECT_EQ(response.m_peerCertificateDer, DerOf(File(std::string(c.serverCert) + ".pem")));
        EXPECT_EQ(response.m_nPeerVerifyError != 0, c.chainFailed) << response.m_nPeerVerifyError;
    }
}

// Both servers are reached through the same proxy and differ only in who issued their certificate,
// so the different results must come from the client's own check of the server behind the tunnel.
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
        // A new client is made for each case, so the proxy has to be set each time before the
        // request.
        client.SetProxy(true, TestText::Wide("127.0.0.1:" + std::to_string(proxy.Port())));
        CHTTPRequest request;
        request.m_sAction = L"GET";
        CHTTPResponse response;
        EXPECT_EQ(client.RequestURL(TestText::Wide(c.server->Url("/utf8", "https")), request, response, true, true), c.result);
    }
}

TEST_F(HTTPTlsTest, ClientIdentityFromPkcs12)
{
    // The field present defaults to true, so only the last case, which sets it to false, holds
    // back an identity that the settings do offer.
    struct Case {
        const char* name;
        int32_t type;
        std::string path;
        const char* password;
        int result;
        bool present = true;
    } cases[] = {
        {"named file", IHTTPSettings::IDENTITY_FILE, File("client.p12"), kP12Password, HTTP_ERROR_NONE},
        {"file in the data folder", 2, "", kP12Password, HTTP_ERROR_NONE},
        {"wrong password", IHTTPSettings::IDENTITY_FILE, File("client.p12"), "wrong", HTTP_ERROR_CLIENT_CERTIFICATE},
        {"no identity", IHTTPSettings::IDENTITY_NONE, "", "", kRefusedAfterHandshake},
        {"missing file: none presented", IHTTPSettings::IDENTITY_FILE, File("absent.p12"), "", kRefusedAfterHandshake},
        {"a request that presents none", IHTTPSettings::IDENTITY_FILE, File("client.p12"), kP12Password,
         kRefusedAfterHandshake, false},
    };
    CHttpServer server(HTTPTestLogs::Folder());
    std::string error;
    // The fourth argument makes the server demand a client certificate issued by ca.pem, the CA
    // that also signed "client". Without it the cases with no identity would succeed.
    if (!server.Start(error, File("server.pem"), File("server.key"), File("ca.pem")))
        QELTO_PEER_MISSING() << "fixture server not available: " << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedSettings settings;
        settings->trustedPemFiles = {File("ca.pem")};
        settings->identityType = c.type;
        settings->identityPath = TestText::Wide(c.path);
        settings->identityPassword = TestText::Wide(c.password);
        // Set in every case, but needed by the one with type 2: its path is empty, so the client
        // has to find the copy under data/certs.
        settings->dataDirectory = TestText::Wide(File("data/"));
        CHTTPInterface client;
        CHTTPRequest request;
        request.m_sAction = L"GET";
        request.m_bPresentIdentity = c.present;
        CHTTPResponse response;
        const int result = client.RequestURL(TestText::Wide(server.Url("/utf8", "https")), request, response, true, true);
        // kRefusedAfterHandshake only marks such cases in the table and is never compared with the
        // result; either the send or the receive error passes. The wrong password is different: it
        // is expected to give exactly HTTP_ERROR_CLIENT_CERTIFICATE.
        if (c.result == kRefusedAfterHandshake)
            EXPECT_TRUE(result == HTTP_ERROR_SEND || result == HTTP_ERROR_RECEIVE) << result;
        else
            EXPECT_EQ(result, c.result);
    }
}

} // namespace
