#pragma once
// The profile-manager SOAP service of the tests (peers/soap_peer.py), on free
// loopback ports: plain HTTP, and HTTPS with a certificate. The test fills
// its table: the service description (target namespace, operations, and the
// service address of the port it is asked on), the reply or fault of each
// operation, texts a request envelope must contain, and scripted answers
// (503 with or without Retry-After, a stall, any status) used up before the
// table's own. The peer keeps every envelope it receives.
//
//   TestPeers::CSoapService service(logFolder);
//   service.Describe("urn:test", {"getHomeServer"});
//   service.Reply("getHomeServer", "<address>10.0.0.1</address>");
//   ASSERT_TRUE(service.Start(error)) << error;
//   ... service.DescriptionUrl(), service.Envelopes("getHomeServer")
#include "testing/HttpPeers.h"
#include "testing/TestFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CSoapService : public CScriptedHttpPeer {
public:
    explicit CSoapService(const std::string& logFolder = "") : CScriptedHttpPeer("soap_peer.py", "soap", logFolder) {}

    bool Start(std::string& error) { return StartWith({}, false, error); }
    // Also HTTPS, with the certificate and key (PEM files).
    bool Start(std::string& error, const std::string& cert, const std::string& key)
    {
        return StartWith(TlsOptions(cert, key), true, error);
    }

    // The description's URL and the service address on the scheme's port.
    std::string DescriptionUrl(const std::string& scheme = "http") const { return Url("/service?wsdl", scheme); }
    std::string ServiceUrl(const std::string& scheme = "http") const { return Url("/service", scheme); }

    // A service description in the target namespace listing the operations
    // (a request message named as the operation, a reply message with
    // "Response" added) and the service address.
    void Describe(const std::string& targetNamespace, const std::vector<std::string>& operations) const
    {
        std::string wsdl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wsdl:definitions targetNamespace=\"" +
                           targetNamespace +
                           "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
                           " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">\n";
        for (const std::string& operation : operations)
            wsdl += "<wsdl:message name=\"" + operation + "\"/>\n<wsdl:message name=\"" + operation + "Response\"/>\n";
        wsdl += "<wsdl:service name=\"TestService\"><wsdl:port name=\"TestPort\">"
                "<soap:address location=\"@SERVICE@\"/></wsdl:port></wsdl:service>\n</wsdl:definitions>\n";
        DescribeRaw(wsdl);
    }
    // The description as it stands ("@SERVICE@" becomes the service address).
    void DescribeRaw(const std::string& wsdl) const { Put("service.wsdl", wsdl); }

    // The operation's reply: its inner markup in "ns1:<operation>Response"
    // of the namespace, in a SOAP envelope.
    void Reply(const std::string& operation, const std::string& inner, const std::string& nameSpace = "urn:test") const
    {
        ReplyRaw(operation, Envelope("<ns1:" + operation + "Response xmlns:ns1=\"" + nameSpace + "\">" + inner +
                                     "</ns1:" + operation + "Response>"));
    }
    // The body answered with 200, whatever it holds.
    void ReplyRaw(const std::string& operation, const std::string& body) const
    {
        Remove(operation + ".fault");
        Put(operation + ".reply", body);
    }
    // A SOAP fault answered with 500; detailMarkup (may be empty) is the
    // whole "detail" element.
    void Fault(const std::string& operation, const std::string& code, const std::string& text,
               const std::string& detailMarkup) const
    {
        Put(operation + ".fault", Envelope("<soapenv:Fault><faultcode>" + code + "</faultcode><faultstring>" + text +
                                           "</faultstring>" + detailMarkup + "</soapenv:Fault>"));
    }
    // Texts the operation's request envelope must contain; a miss is
    // answered with a fault naming it.
    void Expect(const std::string& operation, const std::vector<std::string>& texts) const
    {
        std::string lines;
        for (const std::string& text : texts)
            lines += text + "\n";
        Put(operation + ".expect", lines);
    }
    // Answers used up in order before the table's own, for the description
    // ("wsdl") or an operation: "503", "503 <seconds>", "stall", a status,
    // or "chunked" (the table's own answer without a Content-Length, in
    // chunks).
    void Script(const std::string& name, const std::vector<std::string>& answers) const
    {
        std::string lines;
        for (const std::string& answer : answers)
            lines += answer + "\n";
        Put(name + ".answers", lines);
    }

    // The envelopes received for the operation ("unknown" for those that
    // failed the peer's checks), in arrival order.
    std::vector<std::string> Envelopes(const std::string& operation) const
    {
        std::vector<std::string> envelopes;
        for (auto& file : NumberedFiles("received")) {
            const size_t dash = file.first.find('-');
            if (dash != std::string::npos && file.first.substr(dash + 1) == operation + ".xml")
                envelopes.push_back(std::move(file.second));
        }
        return envelopes;
    }
    // The operations of every envelope received ("unknown" for those that
    // failed the peer's checks), in arrival order.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const auto& file : NumberedFiles("received")) {
            const std::string& name = file.first;
            const size_t dash = name.find('-');
            const size_t dot = name.rfind(".xml");
            if (dash != std::string::npos && dot != std::string::npos && dot > dash)
                calls.push_back(name.substr(dash + 1, dot - dash - 1));
        }
        return calls;
    }
    // How many times the description was asked for, on either port.
    int DescriptionRequests() const
    {
        int count = 0;
        for (const std::string& line : Requests())
            count += line.find(" GET /service") != std::string::npos ? 1 : 0;
        return count;
    }

    static std::string Envelope(const std::string& bodyContent)
    {
        return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>" +
               bodyContent + "</soapenv:Body></soapenv:Envelope>";
    }

private:
    void Remove(const std::string& name) const
    {
        std::error_code ignored;
        std::filesystem::remove(Root() + "/" + name, ignored);
    }
};

} // namespace TestPeers
