// The SOAP client against the kit's SOAP service over HTTP and HTTPS: the
// service description (namespace, address, operations, the 503 repeats with
// a time seam), calls and their result codes, faults with their details,
// time-outs, and calls stopped from another thread. The run's log check
// (HTTPTestLogs) covers the message log these tests write.
#include "HTTPTestLogs.h"
#include "SOAPTestMessages.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "adaptor/http/httpcurl/SOAPInterface.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SoapServicePeer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using SOAPTest::CParamsRequest;
using SOAPTest::CRecordingReply;
using TestText::Str;
using TestText::Utf8;
using TestText::Wide;
using Utils::CStringW;

const char kNamespace[] = "urn:qpr-test";
const char kSipPassword[] = "Soap-pw-4471-secret";
const char kAccountPin[] = "Pin-9034-secret";

// Calls of getContactList that the service leaves unanswered for 30 s end
// well before: by the call's time-out, by Cancel and by CloseConnection from
// another thread.
void CheckStalledCallsEnd(CSOAPInterface& soap, const TestPeers::CSoapService& service)
{
    service.Script("getContactList", {"stall", "stall", "stall"});
    CSOAPMessage request(L"getContactList");
    SOAPCallInfo info;

    soap.SetCallTimeouts(5, 1);
    EXPECT_EQ(SOAP_RESULT_HTTP_FAILED, soap.Call(request, nullptr, &info));
    EXPECT_EQ(HTTP_ERROR_TIMEOUT, info.httpResult);
    soap.SetCallTimeouts(CSOAPInterface::kCallConnectTimeout, CSOAPInterface::kCallTimeout);

    struct Stop {
        const char* name;
        void (CSOAPInterface::*stop)();
    };
    for (const Stop& s :
         {Stop{"Cancel", &CSOAPInterface::Cancel}, Stop{"CloseConnection", &CSOAPInterface::CloseConnection}}) {
        const size_t before = service.Envelopes("getContactList").size();
        int result = -1;
        std::thread call([&] { result = soap.Call(request, nullptr, &info); });
        // The service holds the envelope: the call waits for its answer.
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return service.Envelopes("getContactList").size() > before; }))
            << s.name;
        (soap.*s.stop)();
        call.join();
        EXPECT_EQ(SOAP_RESULT_HTTP_FAILED, result) << s.name;
        EXPECT_TRUE(info.httpResult == HTTP_ERROR_CANCELED || info.httpResult == HTTP_ERROR_INTERFACE)
            << s.name << ": " << info.httpResult;
    }
}

class SOAPInterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HTTPTestLogs::AddSecret(kSipPassword);
        HTTPTestLogs::AddSecret(kAccountPin);
    }
    void SetUp() override
    {
        m_service.Describe(kNamespace, {"getHomeServer", "getContactList", "setTerminalInfo"});
        m_service.Reply("getHomeServer", "<address>10.1.2.3</address><port>80</port>", kNamespace);
        std::string error;
        if (!m_service.Start(error))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
    }
    // Loads the description over plain HTTP; its result.
    int Load(CSOAPInterface& soap, SOAPCallInfo* info = nullptr)
    {
        CStringW password = Wide(kSipPassword);
        Utils::ScrambleText(password);
        return soap.LoadServiceDescription(Wide(m_service.DescriptionUrl()), L"agent", password, L"", L"", info);
    }

    TestPeers::CSoapService m_service{HTTPTestLogs::Folder()};
};

TEST_F(SOAPInterfaceTest, DescriptionGivesNamespaceAddressAndOperations)
{
    CSOAPInterface soap;
    SOAPCallInfo info;
    ASSERT_EQ(SOAP_RESULT_OK, Load(soap, &info));
    EXPECT_EQ(200, info.GetStatusCode());
    EXPECT_EQ(std::wstring(L"urn:qpr-test"), soap.GetTargetNamespace().GetString());
    EXPECT_EQ(Wide(m_service.ServiceUrl()), soap.GetEndpointURL());

    struct Case {
        const wchar_t* name;
        bool listed;
    };
    for (const Case& c : {Case{L"getContactList", true}, Case{L"getcontactlist", false}, Case{L"getContact", false},
                          Case{L"getContactListResponse", true}})
        EXPECT_EQ(c.listed, soap.HasOperation(c.name)) << Utf8(c.name);

    // A message without a namespace goes out in the target namespace, which
    // the service checks.
    CParamsRequest request(L"getHomeServer", {{L"user", L"agent"}});
    CRecordingReply reply;
    ASSERT_EQ(SOAP_RESULT_OK, soap.Call(request, &reply, &info));
    EXPECT_EQ(std::wstring(L"urn:qpr-test"), request.GetNamespace().GetString());
    const std::vector<std::pair<std::wstring, std::wstring>> children = {{L"address", L"10.1.2.3"}, {L"port", L"80"}};
    EXPECT_EQ(children, reply.children);
    ASSERT_EQ(1u, m_service.Envelopes("getHomeServer").size());
    EXPECT_EQ(Utf8(request.BuildEnvelope()), m_service.Envelopes("getHomeServer")[0]);
}

TEST_F(SOAPInterfaceTest, DescriptionWithoutAddressIsUnusable)
{
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::string wsdl;
        const char* targetNamespace;
    };
    const std::vector<Case> cases = {
        {"no address", {}, "<definitions targetNamespace=\"urn:other\"/>", "urn:other"},
        {"address without closing quote",
         {},
         "<x targetNamespace=\"urn:t\"><soap:address location=\"http://h/",
         "urn:t"},
        {"no body", {"204"}, "", ""},
        {"404 page", {"404"}, "", ""},
    };
    for (const Case& c : cases) {
        m_service.Script("wsdl", c.answers);
        if (!c.wsdl.empty())
            m_service.DescribeRaw(c.wsdl);
        CSOAPInterface soap;
        EXPECT_EQ(SOAP_RESULT_BAD_DESCRIPTION, Load(soap)) << c.name;
        EXPECT_EQ(CStringW(), soap.GetEndpointURL()) << c.name;
        EXPECT_EQ(Wide(c.targetNamespace), soap.GetTargetNamespace()) << c.name;
    }
}

TEST_F(SOAPInterfaceTest, ServiceUnavailableIsAskedAgainAsRetryAfterSays)
{
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::vector<int32_t> waits; // what the client waited, in seconds
        int result;
        int32_t status;
    };
    const std::vector<std::string> many(12, "503 1");
    const std::vector<Case> cases = {
        {"retry after 1", {"503 1"}, {1}, SOAP_RESULT_OK, 200},
        {"retry after 100", {"503 100", "503 2"}, {100, 2}, SOAP_RESULT_OK, 200},
        {"retry after 300 waits 5 s", {"503 300"}, {5}, SOAP_RESULT_OK, 200},
        {"no retry after", {"503"}, {}, SOAP_RESULT_BAD_DESCRIPTION, 503},
        {"retry after 0", {"503 0"}, {}, SOAP_RESULT_BAD_DESCRIPTION, 503},
        {"at most 9 repeats", many, std::vector<int32_t>(9, 1), SOAP_RESULT_BAD_DESCRIPTION, 503},
    };
    for (const Case& c : cases) {
        m_service.Script("wsdl", c.answers);
        CSOAPInterface soap;
        std::vector<int32_t> waits;
        soap.SetRetryWait([&waits](int32_t seconds) {
            waits.push_back(seconds);
            return true;
        });
        SOAPCallInfo info;
        EXPECT_EQ(c.result, Load(soap, &info)) << c.name;
        EXPECT_EQ(c.waits, waits) << c.name;
        EXPECT_EQ(c.status, info.GetStatusCode()) << c.name;
    }
}

TEST_F(SOAPInterfaceTest, CancelEndsTheWaitBetweenRepeats)
{
    // The client would wait 60 s before asking again.
    m_service.Script("wsdl", {"503 60"});
    CSOAPInterface soap;
    int result = -1;
    const auto start = std::chrono::steady_clock::now();
    std::thread load([&] { result = Load(soap); });
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_service.DescriptionRequests() == 1; }));
    soap.Cancel();
    load.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45));
    EXPECT_EQ(SOAP_RESULT_BAD_DESCRIPTION, result);
    EXPECT_EQ(1, m_service.DescriptionRequests());
}

TEST_F(SOAPInterfaceTest, ResultCodes)
{
    CSOAPInterface soap;
    ASSERT_EQ(SOAP_RESULT_OK, Load(soap));
    const std::string envelopeNs = "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"";
    struct Case {
        const char* name;
        std::string body; // the reply of getContactList
        int result;
        bool replyRead;
    };
    const std::vector<Case> cases = {
        {"reply", TestPeers::CSoapService::Envelope("<r><n>1</n></r>"), SOAP_RESULT_OK, true},
        {"env prefix", "<env:Envelope " + envelopeNs + "><env:Body><r/></env:Body></env:Envelope>", SOAP_RESULT_OK,
         true},
        {"fault in a 200", TestPeers::CSoapService::Envelope("<soapenv:Fault><faultcode>c</faultcode></soapenv:Fault>"),
         SOAP_RESULT_FAULT, false},
        {"not an envelope", "<html>busy</html>", SOAP_RESULT_BAD_REPLY, false},
        {"empty body", TestPeers::CSoapService::Envelope(""), SOAP_RESULT_BAD_REPLY, false},
        {"no body element", "<soapenv:Envelope " + envelopeNs + "/>", SOAP_RESULT_BAD_REPLY, false},
        {"nothing", "", SOAP_RESULT_BAD_REPLY, false},
    };
    for (const Case& c : cases) {
        m_service.ReplyRaw("getContactList", c.body);
        CSOAPMessage request(L"getContactList");
        CRecordingReply reply;
        SOAPCallInfo info;
        EXPECT_EQ(c.result, soap.Call(request, &reply, &info)) << c.name;
        EXPECT_EQ(c.replyRead, reply.read) << c.name;
        EXPECT_EQ(HTTP_ERROR_NONE, info.httpResult) << c.name;
    }

    // A call's own 503 is the caller's to handle, from the copied answer.
    m_service.Script("getContactList", {"503 30"});
    CSOAPMessage request(L"getContactList");
    SOAPCallInfo info;
    EXPECT_EQ(SOAP_RESULT_BAD_REPLY, soap.Call(request, nullptr, &info));
    EXPECT_EQ(503, info.GetStatusCode());
    EXPECT_EQ(30, info.GetRetryAfter());

    // No address: nothing is sent.
    CSOAPInterface unconfigured;
    EXPECT_EQ(SOAP_RESULT_NO_ENDPOINT, unconfigured.Call(request, nullptr, &info));

    // The HTTP request fails: its code is in the info.
    CSOAPInterface refused;
    refused.Configure(L"urn:x", Wide("http://127.0.0.1:" + std::to_string(TestPeers::FreePort()) + "/service"), L"",
                      L"", L"", L"");
    EXPECT_EQ(SOAP_RESULT_HTTP_FAILED, refused.Call(request, nullptr, &info));
    EXPECT_EQ(HTTP_ERROR_CONNECT, info.httpResult);
    EXPECT_FALSE(refused.GetErrorText(info.httpResult).IsEmpty());
}

// A reply is read up to the client's bound, whether its length is declared
// or it comes in chunks: a larger one is a failed request with a log line,
// and nothing of it is read. Without a bound of its own a client holds
// replies to the default.
TEST_F(SOAPInterfaceTest, RepliesBeyondTheBoundAreFailedRequests)
{
    using TestPeers::CSoapService;
    const std::string within = CSoapService::Envelope("<r>" + std::string(3000, 'w') + "</r>");
    const std::string beyond = CSoapService::Envelope("<r>" + std::string(5000, 'b') + "</r>");
    const std::string beyondDefault =
        CSoapService::Envelope("<r>" + std::string(CHTTPResponse::kDefaultMaxReplySize, 'd') + "</r>");
    const int32_t kDefault = -1;
    struct Case {
        const char* name;
        const std::string& body;
        bool chunked;
        int32_t bound;
        int result;
    };
    const std::vector<Case> cases = {
        {"within, declared", within, false, 4096, SOAP_RESULT_OK},
        {"within, chunked", within, true, 4096, SOAP_RESULT_OK},
        {"beyond, declared", beyond, false, 4096, SOAP_RESULT_HTTP_FAILED},
        {"beyond, chunked", beyond, true, 4096, SOAP_RESULT_HTTP_FAILED},
        {"beyond the default", beyondDefault, false, kDefault, SOAP_RESULT_HTTP_FAILED},
    };
    for (const Case& c : cases) {
        CSOAPInterface soap;
        ASSERT_EQ(SOAP_RESULT_OK, Load(soap)) << c.name;
        if (c.bound != kDefault)
            soap.SetMaxReplySize(c.bound);
        m_service.ReplyRaw("getContactList", c.body);
        m_service.Script("getContactList",
                         c.chunked ? std::vector<std::string>{"chunked"} : std::vector<std::string>{});
        LogCapture log;
        CSOAPMessage request(L"getContactList");
        CRecordingReply reply;
        SOAPCallInfo info;
        EXPECT_EQ(c.result, soap.Call(request, &reply, &info)) << c.name;
        EXPECT_EQ(c.result == SOAP_RESULT_OK, reply.read) << c.name;
        EXPECT_EQ(c.result != SOAP_RESULT_OK, log.Contains("Call(): the reply is larger than")) << c.name;
    }

    // The description is held to the same bound.
    m_service.Script("wsdl", {"chunked"});
    CSOAPInterface soap;
    soap.SetMaxReplySize(64);
    LogCapture log;
    EXPECT_EQ(SOAP_RESULT_BAD_DESCRIPTION, Load(soap));
    EXPECT_TRUE(log.Contains("LoadServiceDescription(): the reply is larger than 64 bytes; refused"));
    EXPECT_EQ(CStringW(), soap.GetEndpointURL());
}

TEST_F(SOAPInterfaceTest, FaultDetails)
{
    CSOAPInterface soap;
    ASSERT_EQ(SOAP_RESULT_OK, Load(soap));
    struct Case {
        const char* name;
        std::string detail;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        {"text", "<detail>quota exceeded</detail>", L"quota exceeded"},
        {"child elements", "<detail>\r\n  <ns2:error xmlns:ns2=\"urn:e\"><code>7</code></ns2:error>\r\n</detail>",
         L"<ns2:error xmlns:ns2=\"urn:e\"><code>7</code></ns2:error>"},
        {"start tag with attributes", "<detail a=\"1\"><code>7</code></detail>", L"before"},
        {"no detail", "", L"before"},
    };
    for (const Case& c : cases) {
        m_service.Fault("setTerminalInfo", "soapenv:Server", "Terminal unknown", c.detail);
        CSOAPMessage request(L"setTerminalInfo");
        SOAPCallInfo info;
        info.detail = L"before";
        EXPECT_EQ(SOAP_RESULT_FAULT, soap.Call(request, nullptr, &info)) << c.name;
        EXPECT_EQ(500, info.GetStatusCode()) << c.name;
        EXPECT_EQ(std::wstring(L"soapenv:Server"), info.faultcode.GetString()) << c.name;
        EXPECT_EQ(std::wstring(L"Terminal unknown"), info.faultstring.GetString()) << c.name;
        EXPECT_EQ(std::wstring(c.expected), info.detail.GetString()) << c.name;
    }
    // Without an info the fault is still reported.
    CSOAPMessage request(L"setTerminalInfo");
    EXPECT_EQ(SOAP_RESULT_FAULT, soap.Call(request, nullptr, nullptr));
}

TEST_F(SOAPInterfaceTest, HttpsAddressKeepsItsPort)
{
    CSOAPInterface soap;
    soap.SetUseHttps(true);
    soap.Configure(L"urn:x", L"http://host:8080/path", L"", L"", L"", L"");
    EXPECT_EQ(std::wstring(L"https://host:8080/path"), soap.GetEndpointURL().GetString());
    soap.SetUseHttps(false);
    soap.Configure(L"urn:x", L"http://host:8080/path", L"", L"", L"", L"");
    EXPECT_EQ(std::wstring(L"http://host:8080/path"), soap.GetEndpointURL().GetString());
}

TEST_F(SOAPInterfaceTest, TimeOutAndStopsFromAnotherThread)
{
    CSOAPInterface soap;
    ASSERT_EQ(SOAP_RESULT_OK, Load(soap));
    CheckStalledCallsEnd(soap, m_service);
}

TEST_F(SOAPInterfaceTest, MessageLogMasksSecrets)
{
    LogCapture coreLog;
    Utils::ILogAdaptor& messageLog = HTTPTestLogs::FileLog("QPRMessages.txt");
    m_service.Reply("getHomeServer",
                    std::string("<address>10.1.2.3</address><pin>x</pin><password>") + kAccountPin + "</password>",
                    kNamespace);
    CSOAPInterface soap;
    soap.SetMessageLog(&messageLog);
    ASSERT_EQ(SOAP_RESULT_OK, Load(soap));
    CParamsRequest request(L"getHomeServer", {{L"user", L"agent"}, {L"password", Wide(kSipPassword).GetString()}});
    ASSERT_EQ(SOAP_RESULT_OK, soap.Call(request, nullptr, nullptr));
    // The service got the password; the traces went to the message log alone.
    EXPECT_NE(std::string::npos, m_service.Envelopes("getHomeServer").at(0).find(kSipPassword));
    const std::string traces = TestFiles::ReadFileText(HTTPTestLogs::Folder() + "/QPRMessages.txt");
    EXPECT_NE(std::string::npos, traces.find("Sending getHomeServer: {")) << traces;
    EXPECT_NE(std::string::npos, traces.find("Received: {")) << traces;
    EXPECT_NE(std::string::npos, traces.find("<password>****</password>")) << traces;
    EXPECT_FALSE(coreLog.Contains("Sending getHomeServer"));
}

class SOAPHttpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestCa::CFolder certs(m_dir.Path());
        certs.Ca("ca", "SoapTestCA");
        certs.Leaf("server", {"server", "IP:127.0.0.1"}, "ca");
        ASSERT_TRUE(certs.Ok()) << certs.Error();
        m_settings->trustedPemFiles = {certs.Path("ca.pem")};
        m_service.Describe(kNamespace, {"getHomeServer", "getContactList"});
        m_service.Reply("getHomeServer", "<address>10.1.2.3</address>", kNamespace);
        std::string error;
        if (!m_service.Start(error, certs.Path("server.pem"), certs.Path("server.key")))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
    }

    TempDir m_dir;
    TestHttp::CScopedSettings m_settings;
    TestPeers::CSoapService m_service{HTTPTestLogs::Folder()};
};

TEST_F(SOAPHttpsTest, CallsOverHttpsWithTheTestCa)
{
    CSOAPInterface soap;
    ASSERT_EQ(SOAP_RESULT_OK,
              soap.LoadServiceDescription(Wide(m_service.DescriptionUrl("https")), L"", L"", L"", L"", nullptr));
    EXPECT_EQ(Wide(m_service.ServiceUrl("https")), soap.GetEndpointURL());
    CSOAPMessage request(L"getHomeServer");
    CRecordingReply reply;
    EXPECT_EQ(SOAP_RESULT_OK, soap.Call(request, &reply, nullptr));
    EXPECT_TRUE(reply.read);
    m_service.Fault("getContactList", "soapenv:Server", "Busy", "<detail>later</detail>");
    CSOAPMessage faulted(L"getContactList");
    SOAPCallInfo faultInfo;
    EXPECT_EQ(SOAP_RESULT_FAULT, soap.Call(faulted, nullptr, &faultInfo));
    EXPECT_EQ(std::wstring(L"later"), Str(faultInfo.detail));
    CheckStalledCallsEnd(soap, m_service);

    // Not trusted: the call fails in TLS.
    m_settings->trustedPemFiles.clear();
    TestCa::CFolder other(m_dir.Path() + "/other");
    other.Ca("other", "OtherCA");
    m_settings->trustedPemFiles = {other.Path("other.pem")};
    SOAPCallInfo info;
    EXPECT_EQ(SOAP_RESULT_HTTP_FAILED, soap.Call(request, nullptr, &info));
    EXPECT_NE(HTTP_ERROR_NONE, info.httpResult);
}

} // namespace
