#pragma once
// SipEvents::CSIPBaseEvent: what every reader of a SIP event body shares:
// building and reading the body, and the text of the last reading error.
#include "core/base/StringW.h"

namespace SipEvents {

class CSIPBaseEvent {
public:
    virtual ~CSIPBaseEvent() = default;

    // The body as a document; readers that never build one answer empty.
    virtual Utils::CStringW build() = 0;
    // Reads the body; false (with the error text set) when it does not read.
    virtual bool parseXML(const Utils::CStringW& body) = 0;

    const Utils::CStringW& GetError() const { return m_error; }

protected:
    // The error text, from a wide printf format.
    void SetError(const wchar_t* format, ...);

private:
    Utils::CStringW m_error;
};

} // namespace SipEvents
