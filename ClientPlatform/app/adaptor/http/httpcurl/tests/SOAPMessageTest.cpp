// SOAP operation messages: the envelope text, and finding the reply's
// operation element whatever prefix the envelope uses.
#include "SOAPTestMessages.h"

#include <gtest/gtest.h>

namespace {

using SOAPTest::CParamsRequest;
using SOAPTest::CRecordingReply;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

TEST(SOAPMessageTest, EnvelopeText)
{
    CParamsRequest request(L"getHomeServer", {{L"user", L"a&b"}, {L"model", L"12x1"}}, L"urn:qpr");
    EXPECT_EQ(std::wstring(L"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           L"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                           L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           L"xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
                           L"<soapenv:Body>\r\n"
                           L"<ns1:getHomeServer xmlns:ns1=\"urn:qpr\">\r\n"
                           L"<user>a&amp;b</user>\r\n"
                           L"<model>12x1</model>\r\n"
                           L"</ns1:getHomeServer>\r\n"
                           L"</soapenv:Body>\r\n"
                           L"</soapenv:Envelope>\r\n"),
              request.BuildEnvelope().GetString());
    // A message without parameters still has its operation element.
    CSOAPMessage bare(L"ping", L"urn:qpr");
    EXPECT_NE(-1, bare.BuildEnvelope().Find(L"<ns1:ping xmlns:ns1=\"urn:qpr\"/>"));
}

TEST(SOAPMessageTest, ReplyFoundUnderAnyPrefix)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        bool read;
        Pairs children;
    };
    const std::vector<Case> cases = {
        {"soapenv",
         L"<soapenv:Envelope xmlns:soapenv='x'><soapenv:Body><r><a>1</a><b>2</b></r></soapenv:Body>"
         L"</soapenv:Envelope>",
         true,
         {{L"a", L"1"}, {L"b", L"2"}}},
        {"env",
         L"<env:Envelope xmlns:env='x'><env:Header/><env:Body><r><a>1</a></r></env:Body></env:Envelope>",
         false,
         {}},
        {"SOAP-ENV",
         L"<SOAP-ENV:Envelope xmlns:SOAP-ENV='x'><SOAP-ENV:Body><r><a>1</a></r></SOAP-ENV:Body>"
         L"</SOAP-ENV:Envelope>",
         true,
         {{L"a", L"1"}}},
        {"no prefix", L"<Envelope><Body><r/></Body></Envelope>", true, {}},
        {"not an envelope", L"<Reply><Body><r><a>1</a></r></Body></Reply>", false, {}},
        {"empty envelope", L"<Envelope/>", false, {}},
        {"empty body", L"<Envelope><Body/></Envelope>", false, {}},
        {"not XML", L"status 503", false, {}},
    };
    for (const Case& c : cases) {
        CRecordingReply reply;
        reply.ParseResponseText(c.text);
        EXPECT_EQ(c.read, reply.read) << c.name;
        EXPECT_EQ(c.children, reply.children) << c.name;
    }
}

} // namespace
