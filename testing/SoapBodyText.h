#pragma once
// A profile-manager SOAP body as the text of its operation element, and
// read back from such a text, without the envelope around it. Shared by the
// body tests and the reply fuzz target.
#include "adaptor/data/qpr/SOAPBody.h"
#include "core/xml/Markup.h"

#include <initializer_list>
#include <string>

namespace SoapBodyText {

// The operation element `element` holding what the body writes.
inline Utils::CStringW Written(const QPR::CQPRSOAPBody& body, const wchar_t* element = L"ns1:operation")
{
    XML::CMarkup xml;
    xml.AddElem(element);
    xml.IntoElem();
    body.SerializeBody(xml);
    return xml.GetDoc();
}

// Reads the body from the first element of the text, as the envelope
// reader hands it over; false when the text holds no element.
inline bool Read(const Utils::CStringW& text, QPR::CQPRSOAPBody& body)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindElem())
        return false;
    xml.IntoElem();
    body.DeserializeBody(xml);
    return true;
}

// The lines of a written document, each ended with CR LF as the writer ends them.
inline std::wstring Lines(std::initializer_list<const wchar_t*> lines)
{
    std::wstring text;
    for (const wchar_t* line : lines)
        text.append(line).append(L"\r\n");
    return text;
}

} // namespace SoapBodyText
