/*
 * Builds the envelope of a SOAP request and finds the way into the envelope of a reply. Both
 * directions leave the operation's own data to the virtual WriteBody and ReadBody, which are
 * called once the markup stands at the operation element or inside it. A reply without the
 * expected structure never reaches ReadBody, so a subclass keeps the values it had before.
 */
#include "adaptor/http/httpcurl/SOAPMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

const wchar_t kSoapEnvelopeNamespace[] = L"http://schemas.xmlsoap.org/soap/envelope/";
const wchar_t kSoapEncodingNamespace[] = L"http://schemas.xmlsoap.org/soap/encoding/";
const wchar_t kXmlSchemaNamespace[] = L"http://www.w3.org/2001/XMLSchema";
const wchar_t kXmlSchemaInstanceNamespace[] = L"http://www.w3.org/2001/XMLSchema-instance";

void CSOAPMessage::WriteBody(XML::CMarkup& /*markup*/) {}

void CSOAPMessage::ReadBody(XML::CMarkup& /*markup*/) {}

Utils::CStringW CSOAPMessage::BuildEnvelope()
{
    XML::CMarkup markup;
    markup.AddElem(L"soapenv:Envelope");
    markup.SetElemAttrib(L"xmlns:soapenv", kSoapEnvelopeNamespace);
    markup.SetElemAttrib(L"xmlns:xsd", kXmlSchemaNamespace);
    markup.SetElemAttrib(L"xmlns:xsi", kXmlSchemaInstanceNamespace);
    markup.SetElemAttrib(L"xmlns:soapenc", kSoapEncodingNamespace);
    markup.IntoElem();
    markup.AddElem(L"soapenv:Body");
    markup.IntoElem();
    markup.AddElem((L"ns1:" + m_sName).GetString());
    markup.SetElemAttrib(L"xmlns:ns1", m_sNamespace.GetString());
    WriteBody(markup);
    return markup.GetDoc();
}

bool FindSOAPBodyElement(XML::CMarkup& markup)
{
    // Starting from the top makes the search repeatable: CSOAPInterface::Call runs it to look for
    // a fault, and ParseResponse runs it again on the same markup.
    markup.ResetPos();
    if (!markup.FindElem() || !markup.GetTagName().Contains(L"Envelope"))
        return false;
    markup.IntoElem();
    if (!markup.FindElem()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_QPRMESSAGE, L"ParseResponse(): the SOAP envelope holds no element");
        return false;
    }
    if (!markup.GetTagName().Contains(L"Body"))
        return false;
    markup.IntoElem();
    return markup.FindElem();
}

void CSOAPMessage::ParseResponse(XML::CMarkup& markup)
{
    if (!FindSOAPBodyElement(markup))
        return;
    markup.IntoElem();
    ReadBody(markup);
}

void CSOAPMessage::ParseResponseText(const Utils::CStringW& text)
{
    XML::CMarkup markup;
    markup.SetDoc(text);
    ParseResponse(markup);
}
