// The SOAP service peer: its description with the address of the port asked,
// replies and faults from its table, its envelope checks, scripted answers,
// and the envelopes it keeps. Spoken to with libcurl directly.
#include "testing/SoapServicePeer.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>
#include <vector>

namespace {

struct PeerAnswer {
    long status = 0;
    std::string retryAfter;
    std::string body;
};

size_t KeepBody(char* data, size_t size, size_t count, void* answer)
{
    static_cast<PeerAnswer*>(answer)->body.append(data, size * count);
    return size * count;
}

size_t KeepRetryAfter(char* data, size_t size, size_t count, void* answer)
{
    const std::string line(data, size * count);
    const std::string name = "Retry-After: ";
    if (line.compare(0, name.size(), name) == 0)
        static_cast<PeerAnswer*>(answer)->retryAfter = line.substr(name.size(), line.find('\r') - name.size());
    return size * count;
}

// A GET, or a POST of the envelope with the headers a SOAP client sends
// (without SOAPAction when soapAction is false).
PeerAnswer Ask(const std::string& url, const std::string* envelope = nullptr, bool soapAction = true)
{
    PeerAnswer answer;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepRetryAfter);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    if (envelope) {
        headers = curl_slist_append(headers, "Content-Type: text/xml; charset=\"UTF-8\"");
        if (soapAction)
            headers = curl_slist_append(headers, "SOAPAction: \"\"");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope->c_str());
    }
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

std::string Call(const std::string& operation, const std::string& nameSpace, const std::string& inner = "")
{
    return TestPeers::CSoapService::Envelope("<ns1:" + operation + " xmlns:ns1=\"" + nameSpace + "\">" + inner +
                                             "</ns1:" + operation + ">");
}

class SoapServicePeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service.Describe("urn:peer-test", {"getHomeServer", "getContactList"});
        m_service.Reply("getHomeServer", "<address>10.1.2.3</address>", "urn:peer-test");
        std::string error;
        if (!m_service.Start(error))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
    }

    TestPeers::CSoapService m_service;
};

TEST_F(SoapServicePeerTest, DescriptionNamesTheAddressOfThePortAsked)
{
    const PeerAnswer answer = Ask(m_service.DescriptionUrl());
    EXPECT_EQ(200, answer.status);
    EXPECT_NE(std::string::npos, answer.body.find("targetNamespace=\"urn:peer-test\""));
    EXPECT_NE(std::string::npos, answer.body.find("message name=\"getContactList\""));
    EXPECT_NE(std::string::npos, answer.body.find("soap:address location=\"" + m_service.ServiceUrl() + "\""));
}

TEST_F(SoapServicePeerTest, AnswersFromItsTableAndKeepsTheEnvelopes)
{
    const std::string good = Call("getHomeServer", "urn:peer-test", "<user>u1</user>");
    PeerAnswer answer = Ask(m_service.ServiceUrl(), &good);
    EXPECT_EQ(200, answer.status);
    EXPECT_NE(std::string::npos, answer.body.find("<address>10.1.2.3</address>"));

    m_service.Fault("getHomeServer", "soapenv:Server", "busy", "<detail><code>7</code></detail>");
    answer = Ask(m_service.ServiceUrl(), &good);
    EXPECT_EQ(500, answer.status);
    EXPECT_NE(std::string::npos, answer.body.find("<faultstring>busy</faultstring>"));

    EXPECT_EQ((std::vector<std::string>{good, good}), m_service.Envelopes("getHomeServer"));
}

TEST_F(SoapServicePeerTest, EnvelopeChecksAnswerWithAFault)
{
    m_service.Expect("getHomeServer", {"<user>u1</user>"});
    struct Case {
        const char* name;
        std::string envelope;
        bool soapAction;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no SOAPAction", Call("getHomeServer", "urn:peer-test"), false, "no SOAPAction header"},
        {"not XML", "<soapenv:Envelope", true, "not well formed"},
        {"not an envelope", "<Envelope/>", true, "not a SOAP 1.1 Envelope"},
        {"other namespace", Call("getHomeServer", "urn:other"), true, "not the target namespace"},
        {"unknown operation", Call("getNothing", "urn:peer-test"), true, "no such operation: getNothing"},
        {"expected text missing", Call("getHomeServer", "urn:peer-test", "<user>u2</user>"), true,
         "envelope check failed: &lt;user&gt;u1&lt;/user&gt; not found"},
    };
    for (const Case& c : cases) {
        const PeerAnswer answer = Ask(m_service.ServiceUrl(), &c.envelope, c.soapAction);
        EXPECT_EQ(500, answer.status) << c.name;
        EXPECT_NE(std::string::npos, answer.body.find("<faultcode>soapenv:Client</faultcode>")) << c.name;
        EXPECT_NE(std::string::npos, answer.body.find(c.reason)) << c.name << ": " << answer.body;
    }
}

TEST_F(SoapServicePeerTest, ScriptedAnswersComeFirstInOrder)
{
    m_service.Script("wsdl", {"503 7", "503"});
    PeerAnswer answer = Ask(m_service.DescriptionUrl());
    EXPECT_EQ(503, answer.status);
    EXPECT_EQ("7", answer.retryAfter);
    answer = Ask(m_service.DescriptionUrl());
    EXPECT_EQ(503, answer.status);
    EXPECT_EQ("", answer.retryAfter);
    EXPECT_EQ(200, Ask(m_service.DescriptionUrl()).status);

    m_service.Script("getHomeServer", {"404"});
    const std::string good = Call("getHomeServer", "urn:peer-test");
    EXPECT_EQ(404, Ask(m_service.ServiceUrl(), &good).status);
    EXPECT_EQ(200, Ask(m_service.ServiceUrl(), &good).status);
}

} // namespace
