#pragma once
// QPR::CQPRSOAPMessage: a profile-manager operation body as the SOAP
// client's message. The SOAP interface writes the body inside the
// operation element of the envelope and reads the reply's operation
// element into it; the body itself knows nothing of envelopes.
#include "adaptor/data/qpr/SOAPBody.h"
#include "adaptor/http/httpcurl/SOAPMessage.h"

namespace QPR {

class CQPRSOAPMessage : public CSOAPMessage {
public:
    // A request: named after its operation. An answer: named by the caller
    // (the operation and "Response"), for the envelope a cache file holds.
    CQPRSOAPMessage(CQPRSOAPBody& body, const Utils::CStringW& name, const Utils::CStringW& nameSpace)
        : CSOAPMessage(name, nameSpace), m_body(body)
    {
    }

    void WriteBody(XML::CMarkup& markup) override;
    void ReadBody(XML::CMarkup& markup) override;

private:
    CQPRSOAPBody& m_body;
};

} // namespace QPR
