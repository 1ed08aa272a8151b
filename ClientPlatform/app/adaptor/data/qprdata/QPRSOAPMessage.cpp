#include "adaptor/data/qprdata/QPRSOAPMessage.h"

#include "core/xml/Markup.h"

namespace QPR {

void CQPRSOAPMessage::WriteBody(XML::CMarkup& markup)
{
    // The envelope writer stands on the operation element; the body adds its
    // elements inside it.
    markup.IntoElem();
    m_body.SerializeBody(markup);
    markup.OutOfElem();
}

void CQPRSOAPMessage::ReadBody(XML::CMarkup& markup)
{
    m_body.DeserializeBody(markup);
}

} // namespace QPR
