#pragma once
// CSOAPMessage: the base of every SOAP operation message. A message names its
// operation and the namespace of the operation element; a subclass writes its
// parameters (WriteBody) and reads its reply (ReadBody). BuildEnvelope wraps
// the parameters in a SOAP 1.1 envelope with SOAP encoding; ParseResponse
// finds the reply's operation element in a SOAP reply and hands it to
// ReadBody.
#include "core/base/StringW.h"
#include "core/xml/Markup.h"

// The namespaces the envelope declares, as the SOAP 1.1 and XML Schema
// standards name them.
extern const wchar_t kSoapEnvelopeNamespace[];
extern const wchar_t kSoapEncodingNamespace[];
extern const wchar_t kXmlSchemaNamespace[];
extern const wchar_t kXmlSchemaInstanceNamespace[];

class CSOAPMessage {
public:
    explicit CSOAPMessage(const Utils::CStringW& name, const Utils::CStringW& nameSpace = Utils::CStringW())
        : m_sName(name), m_sNamespace(nameSpace)
    {
    }
    virtual ~CSOAPMessage() = default;

    // Writes the parameters into the operation element, which is the current
    // element of the markup; the base writes nothing.
    virtual void WriteBody(XML::CMarkup& markup);
    // Reads the reply; the markup stands inside the reply's operation
    // element. The base reads nothing.
    virtual void ReadBody(XML::CMarkup& markup);

    Utils::CStringW GetName() const { return m_sName; }
    Utils::CStringW GetNamespace() const { return m_sNamespace; }
    void SetNamespace(const Utils::CStringW& nameSpace) { m_sNamespace = nameSpace; }

    // The envelope text: "soapenv:Envelope" declaring the four namespaces,
    // "soapenv:Body", and in it "ns1:<name>" with "xmlns:ns1" = the message's
    // namespace and the parameters WriteBody writes. No XML declaration.
    Utils::CStringW BuildEnvelope();
    // From the top of the document: the first element if its tag holds
    // "Envelope", its first child if that holds "Body", and that child's
    // first child, into which ReadBody is called. A mismatch ends silently,
    // apart from an envelope without any child (an info line).
    void ParseResponse(XML::CMarkup& markup);
    // The same on a stored reply text.
    void ParseResponseText(const Utils::CStringW& text);

private:
    Utils::CStringW m_sName;
    Utils::CStringW m_sNamespace;
};

// Moves the markup from its top into the first element of a SOAP reply's
// Body: true when the first element's tag holds "Envelope", its first child's
// "Body", and the Body has a child element, which is then the current
// element. Tags are matched by these words alone, so any prefix is accepted.
bool FindSOAPBodyElement(XML::CMarkup& markup);
